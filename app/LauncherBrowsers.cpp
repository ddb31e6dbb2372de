#include "app/LauncherDlg.h"
#include "os/Translate.h"

#include "dialogs/SettingsDlg.h"
#include "external/BrowserProfiles.h"
#include "os/CodePage.h"
#include "os/VisibleName.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The profiles found on the machine, and of the folders chosen those that are not among them.
struct CFoundProfiles {
    std::vector<CBrowserProfile> found;
    std::vector<std::string> missing;
};

CFoundProfiles FindProfiles(const std::vector<std::string>& chosen) {
    CFoundProfiles profiles;
    // A file of the search that cannot be read is told in the list editor's menu.
    std::vector<std::string> problems;
    profiles.found = FindBrowserProfiles(problems);
    for (const std::string& folder : chosen) {
        if (std::none_of(
                profiles.found.begin(), profiles.found.end(),
                [&](const CBrowserProfile& profile) { return profile.m_strFolder == folder; }))
            profiles.missing.push_back(folder);
    }
    return profiles;
}

bool IsChosen(const std::vector<std::string>& chosen, const std::string& folder) {
    return std::find(chosen.begin(), chosen.end(), folder) != chosen.end();
}

} // namespace

// Once the window shows, and as the settings change: the profiles chosen that are found on
// the machine; none looked for while none is chosen.
void CLauncherDlg::FollowBrowsers() {
    const std::vector<std::string> chosen = m_prefs.Get(prefs::kSearchBrowsers);
    std::vector<CBrowserProfile> followed;
    if (!chosen.empty()) {
        for (CBrowserProfile& profile : FindProfiles(chosen).found) {
            if (IsChosen(chosen, profile.m_strFolder))
                followed.push_back(std::move(profile));
        }
    }
    m_browsers.Follow(std::move(followed));
}

// Every profile found, ticked when chosen, then each chosen that is no longer found, ticked
// for the user to untick; under them why a chosen one's bookmarks are not found. The folder
// of each line.
std::vector<std::string> CLauncherDlg::ShowBrowsersIn(CSettingsDlg& dlg) {
    const std::vector<std::string> chosen = m_prefs.Get(prefs::kSearchBrowsers);
    const CFoundProfiles profiles = FindProfiles(chosen);
    std::vector<std::string> folders;
    std::string problems;
    for (const CBrowserProfile& profile : profiles.found) {
        const bool bChosen = IsChosen(chosen, profile.m_strFolder);
        dlg.m_browsers.push_back({VisibleText(ShownFromUtf8(profile.m_strName)), bChosen});
        folders.push_back(profile.m_strFolder);
        if (const std::string problem = m_browsers.ProblemOf(profile.m_strFolder);
            bChosen && !problem.empty())
            problems += problem + "\n";
    }
    for (const std::string& folder : profiles.missing) {
        dlg.m_browsers.push_back(
            {CString(Format(Tr("%s（見つかりません）"), VisibleName(folder).c_str())), true});
        folders.push_back(folder);
        problems +=
            Format(Tr("プロファイル（%s）が見つかりません。\n"), VisibleName(folder).c_str());
    }
    if (!problems.empty())
        problems.pop_back();
    dlg.m_strBrowsersProblem = CString(problems);
    return folders;
}

// The ticked ones in the order shown, kept in the user's settings when they changed, and
// followed from now on.
void CLauncherDlg::TakeBrowsersFrom(const CSettingsDlg& dlg,
                                    const std::vector<std::string>& folders) {
    std::vector<std::string> chosen;
    for (std::size_t i = 0; i < dlg.m_browsers.size() && i < folders.size(); ++i) {
        if (dlg.m_browsers[i].m_bTicked)
            chosen.push_back(folders[i]);
    }
    if (chosen == m_prefs.Get(prefs::kSearchBrowsers))
        return;
    m_prefs.Set(prefs::kSearchBrowsers, chosen);
    FollowBrowsers();
}
