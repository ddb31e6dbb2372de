#pragma once

#include "siteicons/SiteIcons.h"

#include <memory>
#include <string>

// The file a list's sites' icons are kept in: $XDG_CACHE_HOME/quivermark/icons/, named by a
// hash of the list's path, as each list has sites of its own. It is a cache that may be lost:
// written whole under another name and renamed into place, with no sync, as everything in it
// is drawn again from the browsers' databases; a file cut by a crash reads as none (its hash).
// The folders are reached as no other user may change them and made private; the file is
// read as the list is: a regular file, not a link, opened without waiting, within its limit.
class CIconCacheFile {
public:
    // No site's icons come near it: 100,000 sites take some tens of megabytes.
    static constexpr std::uint64_t kFileLimit = std::uint64_t(256) << 20;

    explicit CIconCacheFile(const std::string& listPath);

    // None at all when there is no file, or one that cannot be read or is not whole.
    std::shared_ptr<const CSiteIcons> Read() const;
    // Empty, or why it was not written, in Japanese.
    std::string Write(const CSiteIcons& icons) const;

    const std::string& Folder() const { return m_strFolder; }
    const std::string& Name() const { return m_strName; }

private:
    std::string m_strFolder;
    std::string m_strName;
};
