#include "store/UrlEntry.h"

#include <algorithm>
#include <utility>

// Both texts in one block: an entry given its texts by an edit, an add or an import holds one
// allocation, as the list's other entries hold none.
CUrlEntry::CUrlEntry(std::string_view title, std::string_view url) {
    if (title.empty() && url.empty())
        return;
    m_own = std::make_unique_for_overwrite<char[]>(title.size() + url.size());
    char* const pTitle = m_own.get();
    char* const pUrl = std::copy(title.begin(), title.end(), pTitle);
    std::copy(url.begin(), url.end(), pUrl);
    m_title = {pTitle, title.size()};
    m_url = {pUrl, url.size()};
}

CUrlEntry::CUrlEntry(const CUrlEntry& other) : CUrlEntry(other.m_title, other.m_url) {}

CUrlEntry& CUrlEntry::operator=(const CUrlEntry& other) {
    if (this != &other)
        *this = CUrlEntry(other);
    return *this;
}

// An owned text's bytes stay where they are: the views go with them, none is left behind.
CUrlEntry::CUrlEntry(CUrlEntry&& other) noexcept
    : m_title(std::exchange(other.m_title, {})), m_url(std::exchange(other.m_url, {})),
      m_own(std::move(other.m_own)) {}

CUrlEntry& CUrlEntry::operator=(CUrlEntry&& other) noexcept {
    m_title = std::exchange(other.m_title, {});
    m_url = std::exchange(other.m_url, {});
    m_own = std::move(other.m_own);
    return *this;
}
