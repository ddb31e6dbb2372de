#include "external/Favicons.h"
#include "os/Translate.h"

#include "external/GzipData.h"
#include "external/PlacesCopy.h"
#include "external/SqliteDatabase.h"

#include <algorithm>
#include <unordered_map>

namespace {

namespace fs = std::filesystem;

// No site's icon comes near it; a picture past it, packed or not, is left out.
constexpr std::size_t kIconLimit = std::size_t(1) << 20;
constexpr long long kSmall = 16;
constexpr long long kLarge = 32;

// The queries of one schema: every page's icons, with their widths (0 where the schema has
// none), then one icon's bytes by its id.
struct CSchema {
    const char* pszPageIcons;
    const char* pszIconBytes;
};

const CSchema kFirefox = {
    "SELECT p.page_url, i.id, i.width FROM moz_pages_w_icons p "
    "JOIN moz_icons_to_pages ip ON ip.page_id = p.id JOIN moz_icons i ON i.id = ip.icon_id",
    "SELECT data FROM moz_icons WHERE id = ?"};
// Firefox keeps a site's /favicon.ico apart from the pages, once for its whole host.
const char* const kFirefoxRootIcons = "SELECT icon_url, id, width FROM moz_icons WHERE root = 1";
const CSchema kChromium = {
    "SELECT m.page_url, b.id, b.width FROM icon_mapping m "
    "JOIN favicon_bitmaps b ON b.icon_id = m.icon_id WHERE length(b.image_data) > 0",
    "SELECT image_data FROM favicon_bitmaps WHERE id = ?"};
// Before favicon_bitmaps, each icon was one picture in its row of favicons.
const CSchema kChromiumWithoutBitmaps = {
    "SELECT m.page_url, f.id, 0 FROM icon_mapping m JOIN favicons f ON f.id = m.icon_id "
    "WHERE length(f.image_data) > 0",
    "SELECT image_data FROM favicons WHERE id = ?"};

// The best icon of a page for one size so far: the narrowest at least that wide, else the
// widest.
struct CChoice {
    long long nId = 0;
    long long nWidth = -1;

    void Offer(long long nOfferedId, long long nOfferedWidth, long long nWanted) {
        const bool bEnough = nOfferedWidth >= nWanted;
        const bool bHadEnough = nWidth >= nWanted;
        if (nWidth < 0 || (bEnough && (!bHadEnough || nOfferedWidth < nWidth)) ||
            (!bEnough && !bHadEnough && nOfferedWidth > nWidth)) {
            nId = nOfferedId;
            nWidth = nOfferedWidth;
        }
    }
};

struct CChoices {
    CChoice small;
    CChoice large;

    void Offer(long long nId, long long nWidth) {
        small.Offer(nId, nWidth, kSmall);
        large.Offer(nId, nWidth, kLarge);
    }
};

// Found by a page's URL as the list holds it, without a copy.
struct CUrlHash : std::hash<std::string_view> {
    using is_transparent = void;
};
using ChoicesByUrl = std::unordered_map<std::string, CChoices, CUrlHash, std::equal_to<>>;

// Every row of the query: a URL, an icon's id and its width; keyed by the URL, or by its root
// page.
ChoicesByUrl OfferedIcons(const CSqliteDatabase& db, const char* pszQuery, bool bByRoot) {
    ChoicesByUrl byUrl;
    CSqliteStatement statement(db, pszQuery);
    while (statement.Step()) {
        const std::string_view url = statement.Bytes(0);
        byUrl[bByRoot ? RootPage(url) : std::string(url)].Offer(statement.Int(1), statement.Int(2));
    }
    return byUrl;
}

const CChoices* Find(const ChoicesByUrl& byUrl, std::string_view url) {
    const auto found = byUrl.find(url);
    return found != byUrl.end() ? &found->second : nullptr;
}

// Each icon chosen read once, for every page that shows it.
class CIconBytes {
public:
    CIconBytes(const CSqliteDatabase& db, const char* pszQuery) : m_statement(db, pszQuery) {}

    std::shared_ptr<const std::string> Of(const CChoice& choice) {
        const auto [known, bNew] = m_read.try_emplace(choice.nId);
        if (bNew) {
            m_statement.Bind(1, choice.nId);
            if (m_statement.Step()) {
                if (auto bytes = UnpackedGzip(m_statement.Bytes(0), kIconLimit);
                    bytes && !bytes->empty())
                    known->second = std::make_shared<const std::string>(std::move(*bytes));
            }
            m_statement.Reset();
        }
        return known->second;
    }

private:
    CSqliteStatement m_statement;
    std::unordered_map<long long, std::shared_ptr<const std::string>> m_read;
};

} // namespace

std::string RootPage(std::string_view url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string_view::npos || scheme == 0)
        return {};
    const std::string_view origin = url.substr(0, url.find_first_of("/?#", scheme + 3));
    if (origin.size() == scheme + 3)
        return {};
    std::string root(origin);
    std::transform(root.begin(), root.end(), root.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : char(c); });
    return root + "/";
}

const char* FaviconsFileName(CBrowserProfile::Kind kind) {
    return kind == CBrowserProfile::FIREFOX ? "favicons.sqlite" : "Favicons";
}

std::vector<CFavicon> ReadFaviconsDatabase(const fs::path& database, CBrowserProfile::Kind kind,
                                           const std::vector<std::string_view>& pages,
                                           CProgress* pProgress) {
    const CSqliteDatabase db(database,
                             Format(Tr("ブラウザのアイコン（%s）を読み込めません。"),
                                    database.filename().string().c_str()),
                             pProgress);
    const bool bFirefox = kind == CBrowserProfile::FIREFOX;
    const CSchema& schema = bFirefox                         ? kFirefox
                            : db.HasTable("favicon_bitmaps") ? kChromium
                                                             : kChromiumWithoutBitmaps;
    // Keyed by the database's pages, as a long list has more pages than the browser has
    // icons for.
    const ChoicesByUrl byPage = OfferedIcons(db, schema.pszPageIcons, false);
    const ChoicesByUrl byRootIcon =
        bFirefox ? OfferedIcons(db, kFirefoxRootIcons, true) : ChoicesByUrl();
    CIconBytes bytes(db, schema.pszIconBytes);
    std::vector<CFavicon> icons(pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        const CChoices* choices = Find(byPage, pages[i]);
        if (const std::string root = RootPage(pages[i]); !choices && !root.empty()) {
            choices = Find(byPage, root);
            if (!choices)
                choices = Find(byRootIcon, root);
        }
        if (choices) {
            // A picture that does not read gives way to the other size.
            const auto small = bytes.Of(choices->small);
            const auto large = bytes.Of(choices->large);
            icons[i] = {small ? small : large, large ? large : small};
        }
    }
    return icons;
}

std::vector<CFavicon> ReadFavicons(const CBrowserProfile& profile,
                                   const std::vector<std::string_view>& pages,
                                   CProgress* pProgress) {
    const char* pszFile = FaviconsFileName(profile.m_kind);
    std::error_code error;
    if (!fs::exists(fs::path(profile.m_strFolder) / pszFile, error))
        return std::vector<CFavicon>(pages.size());
    const CPlacesCopy copy(profile.m_strFolder, pProgress, pszFile);
    return ReadFaviconsDatabase(copy.Database(), profile.m_kind, pages, pProgress);
}
