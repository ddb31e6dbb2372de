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
        // The high bit of each byte that is at least 'A', and of each beyond 'Z'.
        const std::uint64_t fromA = eight + (0x80 - 'A') * kEachByte;
        const std::uint64_t pastZ = eight + (0x80 - 'Z' - 1) * kEachByte;
        eight |= ((fromA ^ pastZ) & 0x80 * kEachByte) >> 2;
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

// Hiragana become the katakana 0x60 code points above them, three bytes in UTF-8 as well.
void HiraganaToKatakana(char* text, std::size_t nBytes) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    for (std::size_t i = 0; i + 2 < nBytes; ++i) {
        if (byte(i) != 0xE3 || (byte(i + 1) & 0xC0) != 0x80 || (byte(i + 2) & 0xC0) != 0x80)
            continue;
        const unsigned code = 0x3000 | (byte(i + 1) & 0x3F) << 6 | (byte(i + 2) & 0x3F);
        if ((code >= 0x3041 && code <= 0x3096) || code == 0x309D || code == 0x309E) {
            const unsigned katakana = code + 0x60;
            text[i + 1] = static_cast<char>(0x80 | (katakana >> 6 & 0x3F));
            text[i + 2] = static_cast<char>(0x80 | (katakana & 0x3F));
        }
        i += 2;
    }
}

// NFKC with case folded, then the kana; appended to folded.
void FoldUtf8(std::string_view utf8, std::string& folded, icu::Edits* edits) {
    const std::size_t nBefore = folded.size();
    icu::StringByteSink<std::string> sink(&folded);
    UErrorCode error = U_ZERO_ERROR;
    CaseFolding().normalizeUTF8(0, icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())),
                                sink, edits, error);
    HiraganaToKatakana(folded.data() + nBefore, folded.size() - nBefore);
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

void AppendFolded(std::string_view text, std::string& folded) {
    if (GetCodePage() == CodePage::Cp932 && !IsAscii(text))
        FoldUtf8(Cp932ToUtf8(text), folded, nullptr);
    else
        AppendFoldedUtf8(text, folded);
}

void AppendFoldedUtf8(std::string_view utf8, std::string& folded) {
    // Most titles and URLs: the same as NFKC with case folded, many times sooner.
    if (IsAscii(utf8)) {
        AppendLowerAscii(utf8, folded);
        return;
    }
    FoldUtf8(utf8, folded, nullptr);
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
    FoldUtf8(utf8, folded.m_text, &edits);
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
    return folded;
}
