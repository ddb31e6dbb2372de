#include "search/Ranking.h"

#include "search/SearchQuery.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// A word of the title begins after a character that is no letter or digit, or that is of
// another script: "天気" in "東京ノ天気" as in "東京 天気".
bool BeginsWordAt(std::string_view text, std::size_t at) {
    if (at == 0)
        return true;
    const auto before = static_cast<unsigned char>(text[at - 1]);
    if (before < 0x80 && static_cast<unsigned char>(text[at]) < 0x80)
        return !std::isalnum(before);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int32_t previousAt = static_cast<int32_t>(at);
    UChar32 previous;
    U8_PREV(bytes, 0, previousAt, previous);
    if (previous < 0 || !u_isalnum(previous))
        return true;
    int32_t after = static_cast<int32_t>(at);
    UChar32 first;
    U8_NEXT(bytes, after, static_cast<int32_t>(text.size()), first);
    UErrorCode error = U_ZERO_ERROR;
    const UScriptCode a = uscript_getScript(previous, &error);
    const UScriptCode b = uscript_getScript(first, &error);
    return a != b && a > USCRIPT_INHERITED && b > USCRIPT_INHERITED;
}

// Whether text begins with word: the first byte compared here, as it mostly differs.
bool Begins(std::string_view text, std::string_view word) {
    return !text.empty() && text[0] == word[0] && text.starts_with(word);
}

bool BeginsWordIn(std::string_view text, const std::string& word) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        const void* const pFirst = std::memchr(text.data() + at, word[0], text.size() - at);
        if (!pFirst)
            return false;
        at = static_cast<const char*>(pFirst) - text.data();
        if (Begins(text.substr(at), word) && BeginsWordAt(text, at))
            return true;
    }
    return false;
}

// The URL's host: after "scheme://" and any "user@", up to its port or path, or the line of
// a browser's bookmark's place; "www." left out.
std::string_view HostOf(std::string_view url) {
    url = url.substr(0, url.find('\n'));
    const std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos)
        return {};
    url.remove_prefix(scheme + 3);
    url = url.substr(0, url.find_first_of("/?#"));
    if (const std::size_t user = url.rfind('@'); user != std::string_view::npos)
        url.remove_prefix(user + 1);
    url = url.substr(0, url.find(':'));
    if (url.starts_with("www."))
        url.remove_prefix(4);
    return url;
}

// A bookmark that matches, found as typed, the rank's test.
struct CEntry {
    const CSearchQuery& query;
    std::string_view title;
    std::string_view url;
};

bool WholeBeginsTitle(const CEntry& entry) {
    return Begins(entry.title, entry.query.Whole());
}

// A single word is the whole text, tested before.
bool FirstBeginsTitle(const CEntry& entry) {
    const std::vector<CSearchWord>& words = entry.query.Words();
    return words.size() > 1 && Begins(entry.title, words.front().Text());
}

bool WordsBeginInTitle(const CEntry& entry) {
    const std::vector<CSearchWord>& words = entry.query.Words();
    return std::all_of(words.begin(), words.end(), [&](const CSearchWord& word) {
        return BeginsWordIn(entry.title, word.Text());
    });
}

bool WordsInTitle(const CEntry& entry) {
    const std::vector<CSearchWord>& words = entry.query.Words();
    return std::all_of(words.begin(), words.end(),
                       [&](const CSearchWord& word) { return word.LiterallyIn(entry.title); });
}

bool WordBeginsHost(const CEntry& entry) {
    const std::vector<CSearchWord>& words = entry.query.Words();
    const std::string_view host = HostOf(entry.url);
    return std::any_of(words.begin(), words.end(),
                       [&](const CSearchWord& word) { return host.starts_with(word.Text()); });
}

// By rank, best first; a bookmark that passes none is found in its URL.
constexpr bool (*const kTests[])(const CEntry&) = {WholeBeginsTitle, FirstBeginsTitle,
                                                   WordsBeginInTitle, WordsInTitle, WordBeginsHost};

} // namespace

CRank RankOf(const CSearchQuery& query, std::string_view title, std::string_view url, bool bRead,
             CRank bar) {
    if (bRead)
        return std::min(bar, CRank::Read);
    const CEntry entry{query, title, url};
    for (int rank = 0; rank < static_cast<int>(std::size(kTests)); ++rank) {
        if (rank >= static_cast<int>(bar))
            return bar;
        if (kTests[rank](entry))
            return static_cast<CRank>(rank);
    }
    return std::min(bar, CRank::InUrl);
}
