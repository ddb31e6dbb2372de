/*
 * Makes a list's site icons anew from the browsers' databases, doing no more of the work than has
 * changed. RefreshSiteIcons first compares the databases' stamps and a hash of the sites with
 * those old carries, and stops there when they agree. Otherwise it gathers one browser icon for
 * each site, takes over old's drawing where the hash of the source pictures matches, and leaves
 * the rest to DrawInParts. Its threads share the vector of pointers but write only to the sites of
 * their own part, so they need no lock. What was drawn is then packed by CSiteIcons::Make.
 */
#include "siteicons/SiteIconRefresh.h"

#include "external/ExternalError.h"
#include "external/Favicons.h"
#include "os/FileSignature.h"
#include "threads/Parallel.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace {

namespace fs = std::filesystem;

// Sites are drawn in parts of at least this many on each thread.
constexpr std::size_t kLeastSitesPerPart = 64;

// A file of 4096 bytes with time 17 gives "4096@17", and one whose size cannot be read gives "-",
// so a file that appears or goes changes the stamp too.
std::string FileStamp(const fs::path& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error)
        return "-";
    const auto time = fs::last_write_time(path, error).time_since_epoch().count();
    return std::to_string(size) + "@" + std::to_string(error ? 0 : time);
}

// Sorted first, as the caller's set gives its sites in no fixed order and the same sites must give
// the same hash. The byte added to each size takes in the ending NUL: without it "ab", "c" and
// "a", "bc" would feed the hash the same bytes.
std::uint64_t SitesHash(std::vector<std::string> sites) {
    std::sort(sites.begin(), sites.end());
    CContentHash hash;
    for (const std::string& site : sites)
        hash.Add(site.c_str(), site.size() + 1);
    return hash.Value();
}

// Both pictures must be there. Each one's size goes in before its bytes, so that 3 and 5 bytes do
// not hash as 4 and 4 bytes with the same joined content.
std::uint64_t SourceHash(const CFavicon& icon) {
    CContentHash hash;
    for (const auto& bytes : {icon.m_pSmall, icon.m_pLarge}) {
        const std::uint64_t nSize = bytes->size();
        hash.Add(reinterpret_cast<const char*>(&nSize), sizeof nSize);
        hash.Add(bytes->data(), bytes->size());
    }
    return hash.Value();
}

// A site's icon as found, and as drawn.
struct CFound {
    std::string m_strSite;
    CFavicon m_favicon;
    std::uint64_t m_nSourceHash = 0;
    std::optional<CDrawnPicture> m_drawn;
};

// Each on one of a few threads of its own at the lowest priority, which take no core from a
// keystroke typed meanwhile.
void DrawInParts(const std::vector<CFound*>& toDraw, CProgress* pProgress) {
    const size_t nParts = PartsFor(toDraw.size(), kLeastSitesPerPart);
    std::vector<std::thread> threads;
    for (size_t k = 0; k < nParts; ++k) {
        threads.emplace_back([&, k] {
            // Linux keeps a nice value for each thread, so the thread's own id lowers this one
            // alone.
            setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
            // The parts meet without gap or overlap: 200 sites in 3 parts are 0 to 65, 66 to 132
            // and 133 to 199.
            for (size_t i = toDraw.size() * k / nParts;
                 i < toDraw.size() * (k + 1) / nParts && !(pProgress && pProgress->IsCancelled());
                 ++i) {
                CFound& site = *toDraw[i];
                site.m_drawn = DrawPicture(*site.m_favicon.m_pSmall, *site.m_favicon.m_pLarge);
                site.m_favicon = {}; // the browser's pictures, not needed any more
            }
        });
    }
    // All are joined before anything is thrown: they use this function's locals by reference, and
    // destroying a thread still joinable ends the program.
    for (std::thread& thread : threads)
        thread.join();
    // A cancelled run leaves sites undrawn, so it must not return as if it were done.
    if (pProgress)
        pProgress->ThrowIfCancelled();
}

} // namespace

std::string IconsStamp(const CBrowserProfile& profile) {
    const fs::path database = fs::path(profile.m_strFolder) / FaviconsFileName(profile.m_kind);
    // The log is stamped too, as SQLite may put a change there and leave the database file as it
    // was until later. += lengthens the file name, where / would add a folder level.
    return FileStamp(database) + " " + FileStamp(fs::path(database) += "-wal");
}

std::shared_ptr<const CSiteIcons> RefreshSiteIcons(const std::vector<CBrowserProfile>& profiles,
                                                   const std::vector<std::string_view>& pages,
                                                   const CSiteIcons& old, CProgress* pProgress) {
    // Taken before the databases are read: a write during the read then leaves an older stamp in
    // the result, and the next refresh looks again.
    std::vector<std::pair<std::string, std::string>> stamps;
    for (const CBrowserProfile& profile : profiles)
        stamps.emplace_back(profile.m_strFolder, IconsStamp(profile));
    std::vector<std::string> sites; // of each page
    // Needed for more than speed: distinct holds views into these strings, and a vector that grew
    // would move them.
    sites.reserve(pages.size());
    std::unordered_set<std::string_view> distinct;
    for (const std::string_view page : pages) {
        if (distinct.insert(sites.emplace_back(RootPage(page))).second && pProgress)
            pProgress->ThrowIfCancelled();
    }
    // Pages without a site count for nothing, here as in the search below.
    distinct.erase(std::string_view());
    const std::uint64_t nSitesHash = SitesHash({distinct.begin(), distinct.end()});
    if (stamps == old.Stamps() && nSitesHash == old.SitesHash() && !old.Bytes().empty())
        return nullptr;

    std::vector<CFound> found;
    std::unordered_map<std::string_view, size_t> foundBySite;
    for (const CBrowserProfile& profile : profiles) {
        std::vector<CFavicon> favicons;
        try {
            favicons = ReadFavicons(profile, pages, pProgress);
        } catch (const CExternalError&) {
            continue;
        }
        for (size_t i = 0; i < pages.size(); ++i) {
            // favicons[i] belongs to pages[i]. A site already found is passed over, so an earlier
            // profile wins over a later one, and within a profile an earlier page.
            if (favicons[i].m_pSmall && !sites[i].empty() && !foundBySite.contains(sites[i])) {
                foundBySite.emplace(sites[i], found.size());
                found.push_back({sites[i], std::move(favicons[i]), 0, std::nullopt});
            }
        }
    }

    // Pointers into found, taken only now that it has stopped growing.
    std::vector<CFound*> toDraw;
    for (CFound& site : found) {
        site.m_nSourceHash = SourceHash(site.m_favicon);
        const CSiteIcon* kept = old.FindSite(site.m_strSite);
        if (kept && kept->m_nSourceHash == site.m_nSourceHash) {
            site.m_drawn = CDrawnPicture{std::string(kept->m_picture.m_small),
                                         std::string(kept->m_picture.m_large)};
            site.m_favicon = {};
        } else
            toDraw.push_back(&site);
    }
    DrawInParts(toDraw, pProgress);

    // These hold views into found, which must outlive the call to Make that copies their bytes.
    std::vector<CSiteIcon> icons;
    for (const CFound& site : found) {
        if (site.m_drawn)
            icons.push_back({site.m_strSite,
                             site.m_nSourceHash,
                             {site.m_drawn->m_strSmall, site.m_drawn->m_strLarge}});
    }
    return CSiteIcons::Make(stamps, nSitesHash, icons);
}
