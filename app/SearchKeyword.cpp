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
    const int next = text.NextChar(nAt);
    return text.str().compare(nAt, next - nAt, wideBlank.str()) == 0 ? next : nAt;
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
    // Runs of blanks, as [begin, end) byte positions: those after a title of at most
    // kMostTitleWords words, so that not every beginning of a pasted text is looked up; and
    // the last one.
    std::vector<std::pair<int, int>> blanks;
    std::pair<int, int> last{-1, -1};
    for (int at = 0; at < text.GetLength();) {
        int end = at;
        while (end < text.GetLength() && BlankEnd(text, end, wideBlank) != end)
            end = BlankEnd(text, end, wideBlank);
        if (end != at) {
            last = {at, end};
            if (blanks.size() <= kMostTitleWords)
                blanks.push_back(last);
            at = end;
        } else {
            at = text.NextChar(at);
        }
    }
    // Trailing blanks are no part of the words.
    int wordsEnd = text.GetLength();
    if (last.second == text.GetLength()) {
        wordsEnd = last.first;
        if (blanks.back() == last)
            blanks.pop_back();
    }
    for (auto blank = blanks.rbegin(); blank != blanks.rend(); ++blank) {
        if (blank->first == 0)
            continue;
        const int i = store.FindTitle(text.Left(blank->first));
        if (i == 0 || !IsSearchUrl(store.UrlAt(i)))
            continue;
        m_nEntry = i;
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
