#include "app/SearchKeyword.h"

#include "address/AddressRules.h"
#include "os/CodePage.h"
#include "store/UrlStore.h"

#include <string>
#include <vector>

namespace {

bool IsSearchUrl(std::string_view url) {
    return url.find("%s") != std::string_view::npos || url.find("%S") != std::string_view::npos;
}

// Every byte but the unreserved ones as %XX: what a query takes whatever the site.
std::string PercentEncoded(const std::string& utf8) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char ch : utf8) {
        const auto byte = static_cast<unsigned char>(ch);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
            byte == '~') {
            encoded += ch;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0xF];
        }
    }
    return encoded;
}

// The end of the blank, of either width, that begins at byte nAt; nAt when none does.
int BlankEnd(const CString& text, int nAt, const CString& wideBlank) {
    if (text.str()[nAt] == ' ')
        return nAt + 1;
    if (text.str()[nAt] != wideBlank.str()[0])
        return nAt;
    const int next = text.NextChar(nAt);
    return text.str().compare(nAt, next - nAt, wideBlank.str()) == 0 ? next : nAt;
}

// The end of the run of blanks that begins at byte nAt; nAt when none does.
int BlanksEnd(const CString& text, int nAt, const CString& wideBlank) {
    int end = nAt;
    while (end < text.GetLength() && BlankEnd(text, end, wideBlank) != end)
        end = BlankEnd(text, end, wideBlank);
    return end;
}

// Where the blanks that end text begin, looked for from byte nFrom; its length when it ends in
// none.
int TrailingBlanks(const CString& text, int nFrom, const CString& wideBlank) {
    for (int at = nFrom; at < text.GetLength();) {
        const int end = BlanksEnd(text, at, wideBlank);
        if (end == text.GetLength())
            return at;
        at = end != at ? end : text.NextChar(at);
    }
    return text.GetLength();
}

// A search bookmark's title has no more words than this.
constexpr std::size_t kMostTitleWords = 16;

} // namespace

CSearchKeyword::CSearchKeyword(const CUrlStore& store, const CString& text) {
    // Jump opens an address, or a title, as it stands.
    if (CAddressRules().IsAddress(text) || store.FindTitle(text) != 0)
        return;
    CString wideBlank;
    FromUtf8("\u3000", wideBlank);
    // The runs of blanks that may follow a title, as [begin, end) byte positions: the first
    // kMostTitleWords + 1, so that a pasted text is read no further than a title can reach.
    std::vector<std::pair<int, int>> blanks;
    for (int at = 0; at < text.GetLength() && blanks.size() <= kMostTitleWords;) {
        const int end = BlanksEnd(text, at, wideBlank);
        if (end != at) {
            blanks.emplace_back(at, end);
            at = end;
        } else {
            at = text.NextChar(at);
        }
    }
    // Blanks that end the text follow no title.
    if (!blanks.empty() && blanks.back().second == text.GetLength())
        blanks.pop_back();
    for (auto blank = blanks.rbegin(); blank != blanks.rend(); ++blank) {
        if (blank->first == 0)
            continue;
        const int i = store.FindTitle(text.Left(blank->first));
        if (i == 0 || !IsSearchUrl(store.UrlAt(i)))
            continue;
        m_nEntry = i;
        // Trailing blanks are no part of the words.
        const int wordsEnd = TrailingBlanks(text, blank->second, wideBlank);
        m_strWords = CString(text.str().substr(blank->second, wordsEnd - blank->second));
        m_strUrl = FillIn(store.UrlAt(i), m_strWords);
        return;
    }
}

CString CSearchKeyword::FillIn(std::string_view url, const CString& words) {
    const std::string encoded = PercentEncoded(ToUtf8(words));
    std::string filled;
    for (size_t i = 0; i < url.size(); ++i) {
        if (url[i] == '%' && i + 1 < url.size() && (url[i + 1] == 's' || url[i + 1] == 'S')) {
            filled += url[i + 1] == 's' ? encoded : words.str();
            ++i;
        } else {
            filled += url[i];
        }
    }
    return CString(std::move(filled));
}
