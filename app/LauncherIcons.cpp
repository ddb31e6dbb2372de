#include "app/LauncherDlg.h"

#include "external/BrowserProfiles.h"
#include "external/Favicons.h"
#include "res/Resource.h"

#include <algorithm>
#include <filesystem>

namespace {

// The profiles found that keep icons at all.
std::vector<CBrowserProfile> ProfilesWithIcons() {
    // A file of the search that cannot be read is told in the list editor's menu.
    std::vector<std::string> problems;
    std::vector<CBrowserProfile> profiles = FindBrowserProfiles(problems);
    std::erase_if(profiles, [](const CBrowserProfile& profile) {
        std::error_code error;
        return !std::filesystem::exists(
            std::filesystem::path(profile.m_strFolder) / FaviconsFileName(profile.m_kind), error);
    });
    return profiles;
}

} // namespace

// Each bookmark's site's icon, in the title box's list, the search list and the list editor,
// as the browsers keep it; the page symbol for one whose site has none. Read once the window
// has shown, never while a key waits; not at all while the settings turn icons off, or where
// no browser keeps any.
void CLauncherDlg::ShowIcons() {
    const std::vector<CBrowserProfile> profiles =
        m_prefs.Get(prefs::kIcons) ? ProfilesWithIcons() : std::vector<CBrowserProfile>();
    m_bIcons = !profiles.empty();
    const HICON hPage = m_bIcons ? AfxLoadIcon(IDI_PAGE) : nullptr;
    m_cbTitle.SetPictures(
        m_bIcons ? PictureSource([this](int i) { return IconOf(i + 1); }) : PictureSource(), hPage);
    m_searchList.ShowPictures(hPage);
    m_searchList.ShowAgain();
    m_icons.OnChanged([this] { OnIconsChanged(); });
    if (!m_bIcons) {
        m_icons.Stop();
        return;
    }
    // The list's own pages, then those of the browsers' bookmarks the search list finds.
    m_icons.Start(m_pStore->GetListPath().str(), profiles, [this](size_t nFrom, size_t nMost) {
        const size_t nEnd = nFrom + nMost;
        size_t nBefore = static_cast<size_t>(m_pStore->GetCount());
        std::vector<std::string_view> pages;
        size_t i = nFrom;
        for (; i < std::min(nEnd, nBefore); ++i)
            pages.emplace_back(m_pStore->UrlAt(static_cast<int>(i) + 1));
        for (const std::shared_ptr<const CBrowserList>& list : m_browsers.Lists()) {
            for (; i < nEnd && i - nBefore < list->GetCount(); ++i)
                pages.emplace_back(list->At(i - nBefore).m_strUrl);
            nBefore += list->GetCount();
        }
        return pages;
    });
    m_browsers.OnChanged([this] { m_icons.ListChanged(); });
}

void CLauncherDlg::OnIconsChanged() {
    if (!m_bIcons)
        return;
    m_cbTitle.SetPictures([this](int i) { return IconOf(i + 1); }, AfxLoadIcon(IDI_PAGE));
    m_searchList.ShowAgain();
}

// Entries the store no longer has, while a dialog over the window changes it, have none.
PicturePtr CLauncherDlg::IconOf(int nEntry) const {
    return nEntry >= 1 && nEntry <= m_pStore->GetCount() ? m_icons.Find(m_pStore->UrlAt(nEntry))
                                                         : nullptr;
}
