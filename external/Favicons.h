#pragma once

#include "external/BrowserProfiles.h"
#include "threads/Progress.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A page's icon as its browser keeps it: the picture nearest above 16 pixels and the one
// nearest above 32 (the same when it keeps one), each as stored (PNG, ICO, SVG, ...) with a
// gzip-packed one unpacked. Pages that share an icon share its bytes. None: null.
struct CFavicon {
    std::shared_ptr<const std::string> m_pSmall;
    std::shared_ptr<const std::string> m_pLarge;
};

// For each page (a URL), the icon the profile's browser keeps for that very page, else for
// its host's root page ("https://host/"), else, in Firefox, the host's own /favicon.ico.
// Firefox's favicons.sqlite and Chromium's Favicons (both its schemas) are read from a copy
// made as the imports make theirs; a profile without the file has no icons. Raises
// CExternalError, and CProgress::CCancelled.
std::vector<CFavicon> ReadFavicons(const CBrowserProfile& profile,
                                   const std::vector<std::string_view>& pages,
                                   CProgress* pProgress = nullptr);
// The same from the database file itself.
std::vector<CFavicon> ReadFaviconsDatabase(const std::filesystem::path& database,
                                           CBrowserProfile::Kind kind,
                                           const std::vector<std::string_view>& pages,
                                           CProgress* pProgress = nullptr);
// "scheme://host/" of a URL, the page a site's icon is kept for, scheme and host in lower
// case; empty for a URL without a host.
std::string RootPage(std::string_view url);
// The database's file name in a profile of that kind.
const char* FaviconsFileName(CBrowserProfile::Kind kind);
