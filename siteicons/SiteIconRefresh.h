#pragma once

#include "external/BrowserProfiles.h"
#include "siteicons/SiteIcons.h"
#include "threads/Progress.h"

#include <memory>
#include <string>
#include <vector>

// The stamp of a profile's icon database as it stands: the size and time of the file and of
// its log. Another one means the browser wrote to it.
std::string IconsStamp(const CBrowserProfile& profile);

// The icons of the sites of pages (a list's URLs): a site's icon is the one the first profile
// that knows an icon for a page of the site keeps for the first such page, in list order, or
// for its root page. Each is drawn at 16 and 32 pixels, on several threads; a site whose
// browser pictures are those old was drawn from keeps old's drawing. Null when old was made
// from the same profiles' databases, as they stand, for the same sites: nothing to do. A
// profile that cannot be read gives no icons. Raises CProgress::CCancelled.
std::shared_ptr<const CSiteIcons> RefreshSiteIcons(const std::vector<CBrowserProfile>& profiles,
                                                   const std::vector<std::string_view>& pages,
                                                   const CSiteIcons& old,
                                                   CProgress* pProgress = nullptr);
