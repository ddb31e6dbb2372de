#pragma once

#include "platform/Picture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One site's icon as drawn: its root page ("https://host/"), a hash of the browser's pictures
// it was drawn from, and its pictures, 16 and 32 pixels, as PNG.
struct CSiteIcon {
    std::string_view m_site;
    std::uint64_t m_nSourceHash = 0;
    CPicture m_picture;
};

// The icons of the sites of a list, as one block of bytes: the form they are kept in on disk,
// and the one shown from. Also what they were made from: each browser profile's database as
// it stood (a stamp of its files), and a hash of the sites that were looked for.
class CSiteIcons {
public:
    // Read from a cache file's bytes: none at all when they are not whole.
    static std::shared_ptr<const CSiteIcons> FromBytes(std::string bytes);
    static std::shared_ptr<const CSiteIcons>
    Make(const std::vector<std::pair<std::string, std::string>>& stamps, std::uint64_t nSitesHash,
         const std::vector<CSiteIcon>& icons);

    // The icon of the site of url; null when there is none. Shares the block.
    PicturePtr Find(std::string_view url) const;
    const CSiteIcon* FindSite(std::string_view site) const;
    std::size_t GetCount() const { return m_icons.size(); }

    const std::string& Bytes() const { return m_bytes; }
    // Each profile's folder and the stamp of its database then.
    const std::vector<std::pair<std::string, std::string>>& Stamps() const { return m_stamps; }
    std::uint64_t SitesHash() const { return m_nSitesHash; }

private:
    bool Parse();

    std::string m_bytes;
    std::vector<std::pair<std::string, std::string>> m_stamps;
    std::uint64_t m_nSitesHash = 0;
    std::unordered_map<std::string_view, CSiteIcon> m_icons; // by site, views into m_bytes
    std::weak_ptr<const CSiteIcons> m_self;
};
