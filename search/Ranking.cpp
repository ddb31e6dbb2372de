#include "search/Ranking.h"

#include "search/SearchQuery.h"

#include "search/SixteenBytes.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <bit>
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

// A bookmark that matches, found as typed, the rank's test.
struct CEntry {
    const CSearchQuery& query;
    std::string_view title;
    std::string_view host;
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

bool WordBeginsHost(const CEntry& entry) {
    const std::vector<CSearchWord>& words = entry.query.Words();
    return std::any_of(words.begin(), words.end(),
                       [&](const CSearchWord& word) { return Begins(entry.host, word.Text()); });
}

} // namespace

// The tests of ranks better than bar, best first; a bookmark that passes none is found in its
// URL. Whether each word begins a word of the title is asked only when every one is in it.
CRank RankOf(const CSearchQuery& query, std::string_view title, std::string_view host, CHeld held,
             CRank bar) {
    if (held == CHeld::AsRead)
        return std::min(bar, CRank::Read);
    const CEntry entry{query, title, host};
    if (bar > CRank::WholeBeginsTitle && WholeBeginsTitle(entry))
        return CRank::WholeBeginsTitle;
    if (bar > CRank::FirstBeginsTitle && FirstBeginsTitle(entry))
        return CRank::FirstBeginsTitle;
    if (bar > CRank::WordsBeginInTitle && held == CHeld::InTitle)
        return WordsBeginInTitle(entry) ? CRank::WordsBeginInTitle
                                        : std::min(bar, CRank::WordsInTitle);
    if (bar > CRank::WordBeginsHost && WordBeginsHost(entry))
        return CRank::WordBeginsHost;
    return std::min(bar, CRank::InUrl);
}

// The part before the path looked at sixteen bytes at a time for its end. Most URLs begin
// "http://" or "https://", whose "://" needs no search.
std::string_view HostOf(std::string_view url) {
    url = url.substr(0, url.find('\n'));
    std::size_t begin = url.starts_with("https://") ? 8 : url.starts_with("http://") ? 7 : 0;
    if (begin == 0) {
        const std::size_t scheme = url.find("://");
        if (scheme == std::string_view::npos)
            return {};
        begin = scheme + 3;
    }
    std::size_t end = begin;
    for (; end + 16 <= url.size(); end += 16) {
        const Bytes bytes = Load(url.data() + end);
        if (const unsigned stops = BitsOf((bytes == '/') | (bytes == '?') | (bytes == '#'))) {
            end += static_cast<std::size_t>(std::countr_zero(stops));
            break;
        }
    }
    while (end < url.size() && url[end] != '/' && url[end] != '?' && url[end] != '#')
        ++end;
    std::string_view host = url.substr(begin, end - begin);
    if (const void* pUser = memrchr(host.data(), '@', host.size()))
        host.remove_prefix(static_cast<const char*>(pUser) - host.data() + 1);
    host = host.substr(0, host.find(':'));
    if (host.starts_with("www."))
        host.remove_prefix(4);
    return host;
}
