#include "search/BookmarkSearch.h"

#include "store/UrlStore.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return lower;
}

// The typed text's words, split at blanks.
std::vector<std::string> Words(const std::string& typed) {
    std::vector<std::string> words;
    std::string word;
    for (char ch : typed) {
        if (ch == ' ' || ch == '\t') {
            if (!word.empty())
                words.push_back(Lower(word));
            word.clear();
        } else {
            word += ch;
        }
    }
    if (!word.empty())
        words.push_back(Lower(word));
    return words;
}

} // namespace

struct CBookmarkSearch::Impl {
    const CUrlStore& store;
};

CBookmarkSearch::CBookmarkSearch(const CUrlStore& store)
    : m_pImpl(std::make_unique<Impl>(Impl{store})) {}

CBookmarkSearch::~CBookmarkSearch() = default;

void CBookmarkSearch::ListChanged() {}

// A first form: ASCII case folded, words found as they are, the titles that begin with the
// whole text first.
CSearchResult CBookmarkSearch::Find(const CString& typed, std::size_t nMaxHits) const {
    const std::vector<std::string> words = Words(typed.str());
    CSearchResult result;
    if (words.empty())
        return result;
    const CUrlStore& store = m_pImpl->store;
    std::vector<CSearchHit> first;
    std::vector<CSearchHit> rest;
    for (int i = 1; i <= store.GetCount(); ++i) {
        const std::string title = Lower(store.TitleAt(i).str());
        const std::string url = Lower(store.UrlAt(i).str());
        CSearchHit hit{i, {}, {}};
        bool bAll = true;
        for (const std::string& word : words) {
            if (const size_t at = title.find(word); at != std::string::npos)
                hit.m_titleMarks.push_back({at, at + word.size()});
            else if (const size_t at = url.find(word); at != std::string::npos)
                hit.m_urlMarks.push_back({at, at + word.size()});
            else
                bAll = false;
        }
        if (!bAll)
            continue;
        ++result.m_nMatches;
        (title.starts_with(Lower(typed.str())) ? first : rest).push_back(std::move(hit));
    }
    first.insert(first.end(), std::make_move_iterator(rest.begin()),
                 std::make_move_iterator(rest.end()));
    first.resize(std::min(first.size(), nMaxHits));
    result.m_hits = std::move(first);
    return result;
}
