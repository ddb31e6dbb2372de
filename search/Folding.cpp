#include "search/Folding.h"

#include "os/String.h"

#include <unicode/bytestream.h>
#include <unicode/edits.h>
#include <unicode/normalizer2.h>
#include <unicode/ucnv.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr std::uint64_t kEachByte = 0x0101010101010101;

bool IsAscii(std::string_view text) {
    std::uint64_t bits = 0;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, text.data() + at, 8);
        bits |= eight;
    }
    for (; at < text.size(); ++at)
        bits |= static_cast<unsigned char>(text[at]);
    return (bits & 0x80 * kEachByte) == 0;
}

// The high bit of each byte of eight that is from 'A' to 'Z', of ASCII bytes.
std::uint64_t UpperBits(std::uint64_t eight) {
    const std::uint64_t fromA = eight + (0x80 - 'A') * kEachByte;
    const std::uint64_t pastZ = eight + (0x80 - 'Z' - 1) * kEachByte;
    return (fromA ^ pastZ) & 0x80 * kEachByte;
}

// Whether a text is ASCII, and then whether it holds a letter from 'A' to 'Z'; in one pass,
// eight bytes at a time.
enum class CAscii { None, Lower, Upper };
CAscii AsciiOf(std::string_view text) {
    std::uint64_t high = 0;
    std::uint64_t upper = 0;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, text.data() + at, 8);
        high |= eight;
        upper |= UpperBits(eight);
    }
    for (; at < text.size(); ++at) {
        high |= static_cast<unsigned char>(text[at]);
        upper |= text[at] >= 'A' && text[at] <= 'Z';
    }
    if ((high & 0x80 * kEachByte) != 0)
        return CAscii::None;
    return upper != 0 ? CAscii::Upper : CAscii::Lower;
}

// ASCII with A-Z made a-z, eight bytes at a time: titles and URLs are mostly ASCII, and a
// million of them are folded while the program starts.
void AppendLowerAscii(std::string_view ascii, std::string& folded) {
    const std::size_t nBefore = folded.size();
    folded.resize(nBefore + ascii.size());
    char* const out = folded.data() + nBefore;
    std::size_t at = 0;
    for (; at + 8 <= ascii.size(); at += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, ascii.data() + at, 8);
        eight |= UpperBits(eight) >> 2;
        std::memcpy(out + at, &eight, 8);
    }
    for (; at < ascii.size(); ++at)
        out[at] = ascii[at] >= 'A' && ascii[at] <= 'Z' ? ascii[at] - 'A' + 'a' : ascii[at];
}

const icu::Normalizer2& CaseFolding() {
    static const icu::Normalizer2* const normalizer = [] {
        UErrorCode error = U_ZERO_ERROR;
        return icu::Normalizer2::getNFKCCasefoldInstance(error);
    }();
    return *normalizer;
}

constexpr unsigned kLongVowelMark = 0x30FC; // ー

// The code point of the three-byte character at text[i], or 0 where none begins.
unsigned ThreeByteAt(const std::string& text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    if (i + 2 >= text.size() || (byte(i) & 0xF0) != 0xE0 || (byte(i + 1) & 0xC0) != 0x80 ||
        (byte(i + 2) & 0xC0) != 0x80)
        return 0;
    return (byte(i) & 0x0F) << 12 | (byte(i + 1) & 0x3F) << 6 | (byte(i + 2) & 0x3F);
}

void PutThreeByte(std::string& text, std::size_t i, unsigned code) {
    text[i] = static_cast<char>(0xE0 | code >> 12);
    text[i + 1] = static_cast<char>(0x80 | (code >> 6 & 0x3F));
    text[i + 2] = static_cast<char>(0x80 | (code & 0x3F));
}

// Hiragana are the katakana 0x60 code points above them.
unsigned AsKatakana(unsigned code) {
    return (code >= 0x3041 && code <= 0x3096) || code == 0x309D || code == 0x309E ? code + 0x60
                                                                                  : code;
}

bool IsKatakana(unsigned code) {
    return code >= 0x30A1 && code <= 0x30FA;
}

// The vowel a katakana ends in, or '-' for ッ and ン; by code point from ァ on.
constexpr std::string_view kVowels = "aaiiuueeoo"
                                     "aaiiuueeoo"
                                     "aaiiuueeoo"
                                     "aaii-uueeoo"
                                     "aiueo"
                                     "aaaiiiuuueeeooo"
                                     "aiueo"
                                     "aauuoo"
                                     "aiueo"
                                     "aaieo-uaeaieo";
static_assert(kVowels.size() == 0x30FA - 0x30A1 + 1);

// ァ to オ: a vowel standing alone.
bool IsVowel(unsigned code) {
    return code >= 0x30A1 && code <= 0x30AA;
}

// Kana are characters whose first byte is 0xE3: the bytes before the first stay as they are.
// A dropped long vowel's bytes are the kana's before it, for the marks.
void FoldKanaIn(std::string& text, std::size_t from, std::vector<std::uint32_t>* pBegins,
                std::vector<std::uint32_t>* pEnds) {
    const void* const pFirst = std::memchr(text.data() + from, 0xE3, text.size() - from);
    if (!pFirst)
        return;
    std::size_t kept = static_cast<const char*>(pFirst) - text.data();
    char vowel = 0; // of the kana kept last; 0 when the character before is none
    for (std::size_t i = kept; i < text.size();) {
        const unsigned original = ThreeByteAt(text, i);
        const unsigned code = AsKatakana(original);
        const std::size_t nBytes = original != 0 ? 3 : 1;
        if (vowel != 0 &&
            (code == kLongVowelMark || (IsVowel(code) && kVowels[code - 0x30A1] == vowel))) {
            if (pEnds)
                std::fill(pEnds->begin() + static_cast<std::ptrdiff_t>(kept - 3),
                          pEnds->begin() + static_cast<std::ptrdiff_t>(kept),
                          (*pEnds)[i + nBytes - 1]);
            i += nBytes;
            continue;
        }
        vowel = IsKatakana(code) ? kVowels[code - 0x30A1] : 0;
        for (std::size_t k = 0; k < nBytes && kept != i; ++k) {
            text[kept + k] = text[i + k];
            if (pBegins) {
                (*pBegins)[kept + k] = (*pBegins)[i + k];
                (*pEnds)[kept + k] = (*pEnds)[i + k];
            }
        }
        kept += nBytes;
        i += nBytes;
        if (code != original)
            PutThreeByte(text, kept - 3, code);
    }
    text.resize(kept);
    if (pBegins) {
        pBegins->resize(kept);
        pEnds->resize(kept);
    }
}

// NFKC with case folded, appended to folded.
void CaseFoldUtf8(std::string_view utf8, std::string& folded, icu::Edits* edits) {
    icu::StringByteSink<std::string> sink(&folded);
    UErrorCode error = U_ZERO_ERROR;
    CaseFolding().normalizeUTF8(0, icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())),
                                sink, edits, error);
}

struct CConverterClose {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

// One converter for each thread: a converter keeps state between calls.
UConverter* Cp932Converter() {
    thread_local const std::unique_ptr<UConverter, CConverterClose> converter = [] {
        UErrorCode error = U_ZERO_ERROR;
        return std::unique_ptr<UConverter, CConverterClose>(ucnv_open("windows-31j", &error));
    }();
    return converter.get();
}

// A CP932 text in UTF-8; with origins, the CP932 bytes each UTF-8 byte came from.
std::string Cp932ToUtf8(std::string_view text, std::vector<std::uint32_t>* pBegins = nullptr,
                        std::vector<std::uint32_t>* pEnds = nullptr) {
    // Each character of CP932, or byte that is none, becomes one UTF-16 unit.
    std::u16string units(text.size(), u'\0');
    std::vector<int32_t> offsets(text.size());
    UConverter* const converter = Cp932Converter();
    ucnv_reset(converter);
    char16_t* target = units.data();
    const char* source = text.data();
    UErrorCode error = U_ZERO_ERROR;
    ucnv_toUnicode(converter, &target, units.data() + units.size(), &source,
                   text.data() + text.size(), offsets.data(), true, &error);
    const int32_t nUnits = static_cast<int32_t>(target - units.data());
    std::string utf8;
    utf8.reserve(text.size() * 3 / 2);
    for (int32_t i = 0; i < nUnits;) {
        const int32_t first = i;
        UChar32 code;
        U16_NEXT(units.data(), i, nUnits, code);
        char bytes[U8_MAX_LENGTH];
        int32_t nBytes = 0;
        U8_APPEND_UNSAFE(bytes, nBytes, code);
        utf8.append(bytes, nBytes);
        if (!pBegins)
            continue;
        const auto begin = static_cast<std::uint32_t>(offsets[first]);
        const auto end = static_cast<std::uint32_t>(i < nUnits ? offsets[i] : text.size());
        pBegins->insert(pBegins->end(), nBytes, begin);
        pEnds->insert(pEnds->end(), nBytes, end);
    }
    return utf8;
}

} // namespace

void FoldKana(std::string& text, std::size_t from) {
    FoldKanaIn(text, from, nullptr, nullptr);
}

void AppendCaseFolded(std::string_view text, std::string& folded) {
    if (IsAscii(text))
        AppendLowerAscii(text, folded);
    else if (GetCodePage() == CodePage::Cp932)
        CaseFoldUtf8(Cp932ToUtf8(text), folded, nullptr);
    else
        CaseFoldUtf8(text, folded, nullptr);
}

// Most titles and URLs are ASCII, with no kana to fold.
void AppendFolded(std::string_view text, std::string& folded) {
    const std::size_t nBefore = folded.size();
    AppendCaseFolded(text, folded);
    if (!IsAscii(text))
        FoldKana(folded, nBefore);
}

bool AppendFoldedIfChanged(std::string_view text, std::string& folded) {
    if (const CAscii ascii = AsciiOf(text); ascii != CAscii::None) {
        if (ascii == CAscii::Lower)
            return false;
        AppendLowerAscii(text, folded);
        return true;
    }
    const std::size_t nBefore = folded.size();
    AppendFolded(text, folded);
    if (std::string_view(folded).substr(nBefore) != text)
        return true;
    folded.resize(nBefore);
    return false;
}

void AppendFoldedUtf8(std::string_view utf8, std::string& folded) {
    const std::size_t nBefore = folded.size();
    if (IsAscii(utf8)) {
        AppendLowerAscii(utf8, folded);
        return;
    }
    CaseFoldUtf8(utf8, folded, nullptr);
    FoldKana(folded, nBefore);
}

CFoldedText FoldedWithOrigins(std::string_view text) {
    std::vector<std::uint32_t> begins;
    std::vector<std::uint32_t> ends;
    std::string utf8;
    if (GetCodePage() == CodePage::Cp932) {
        utf8 = Cp932ToUtf8(text, &begins, &ends);
    } else {
        utf8 = text;
        for (std::uint32_t i = 0; i < text.size(); ++i) {
            begins.push_back(i);
            ends.push_back(i + 1);
        }
    }
    CFoldedText folded;
    icu::Edits edits;
    CaseFoldUtf8(utf8, folded.m_text, &edits);
    // A changed stretch maps as a whole: "ｶﾞ" became one "ガ".
    UErrorCode error = U_ZERO_ERROR;
    for (icu::Edits::Iterator span = edits.getFineIterator(); span.next(error);) {
        for (int32_t k = 0; k < span.newLength(); ++k) {
            const int32_t from = span.sourceIndex() + (span.hasChange() ? 0 : k);
            const int32_t to = span.sourceIndex() + (span.hasChange() ? span.oldLength() : k + 1);
            folded.m_begins.push_back(begins[from]);
            folded.m_ends.push_back(ends[to - 1]);
        }
    }
    FoldKanaIn(folded.m_text, 0, &folded.m_begins, &folded.m_ends);
    return folded;
}
