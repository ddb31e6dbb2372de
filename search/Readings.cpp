#include "search/Readings.h"

#include "search/Folding.h"

#include <migemo.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <utility>

namespace {

// Debian's cmigemo-common makes it from skkdic's dictionary.
constexpr char kSystemDictionary[] = "/usr/share/cmigemo/utf-8/migemo-dict";
// Latin words shorter than this, and words of one kana ("shi"), are read as kana only: the
// dictionary holds thousands of words for each. A word of kana is read from two kana on, as
// "ten" is read as てん.
constexpr std::size_t kDictionaryFrom = 3;
constexpr std::size_t kKanaDictionaryFrom = 2;
// Words of more letters or kana than this are not read: C/Migemo builds its pattern by
// recursion, a level a letter, and a pasted word of 100,000 letters overflows the stack.
constexpr std::size_t kLongestRead = 64;
// A word read as more texts than this is read as the first of them only: a guard against a
// dictionary that reads one syllable as everything.
constexpr std::size_t kMostReadings = 20'000;

// Latin letters, where a hyphen after the first stands for a long vowel ("ra-men").
bool IsLatinWord(const std::string& word) {
    const auto isLetter = [](char ch) { return ch >= 'a' && ch <= 'z'; };
    return !word.empty() && isLetter(word[0]) &&
           std::all_of(word.begin(), word.end(),
                       [&](char ch) { return isLetter(ch) || ch == '-'; });
}

// A word of hiragana, katakana and long vowel marks, in hiragana, as the dictionary is keyed,
// and its number of characters; an empty text for any other word.
std::pair<std::string, std::size_t> AsHiragana(const std::string& utf8) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto nBytes = static_cast<int32_t>(utf8.size());
    std::string hiragana;
    std::size_t nChars = 0;
    for (int32_t at = 0; at < nBytes; ++nChars) {
        UChar32 code;
        U8_NEXT(bytes, at, nBytes, code);
        if ((code >= 0x30A1 && code <= 0x30F6) || code == 0x30FD || code == 0x30FE)
            code -= 0x60;
        else if (!(code >= 0x3041 && code <= 0x3096) && code != 0x309D && code != 0x309E &&
                 code != 0x30FC)
            return {};
        char text[U8_MAX_LENGTH];
        int32_t n = 0;
        U8_APPEND_UNSAFE(text, n, code);
        hiragana.append(text, static_cast<std::size_t>(n));
    }
    return {std::move(hiragana), nChars};
}

// One hiragana or katakana, full-width or half-width, as C/Migemo reads "shi": three bytes of
// UTF-8.
bool IsOneKana(const std::string& text) {
    if (text.size() != 3)
        return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int32_t at = 0;
    UChar32 code;
    U8_NEXT(bytes, at, 3, code);
    return at == 3 && ((code >= 0x3041 && code <= 0x30FF) || (code >= 0xFF66 && code <= 0xFF9D));
}

// A text with no letter or digit: the dictionary reads "kan" (かんかく) as a full-width blank
// and "tou" as "=", which as readings would find nearly every bookmark.
bool HasNoLetterOrDigit(const std::string& utf8) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto nBytes = static_cast<int32_t>(utf8.size());
    for (int32_t at = 0; at < nBytes;) {
        UChar32 code;
        U8_NEXT(bytes, at, nBytes, code);
        if (code >= 0 && u_isalnum(code))
            return false;
    }
    return true;
}

// C/Migemo's pattern is written with these in place of a regular expression's ( ) [ ] |, so that
// no character of a dictionary word is taken for one.
constexpr char kOr = '\x01';
constexpr char kNestIn = '\x02';
constexpr char kNestOut = '\x03';
constexpr char kSelectIn = '\x04';
constexpr char kSelectOut = '\x05';

// C/Migemo's unit of text is a UTF-8 character, whichever of its tables are loaded.
int Utf8ToCode(const unsigned char* text, unsigned int* code) {
    int nBytes = 1;
    if (text[0] >= 0xC0) {
        while (nBytes < 4 && (text[nBytes] & 0xC0) == 0x80)
            ++nBytes;
    }
    unsigned value = nBytes == 1 ? text[0] : text[0] & (0x7F >> nBytes);
    for (int i = 1; i < nBytes; ++i)
        value = value << 6 | (text[i] & 0x3F);
    *code = value;
    return nBytes;
}

int CodeToUtf8(unsigned int code, unsigned char* text) {
    if (code < 0x80) {
        if (text)
            text[0] = static_cast<unsigned char>(code);
        return 1;
    }
    const int nBytes = code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    if (text) {
        for (int i = nBytes - 1; i > 0; --i, code >>= 6)
            text[i] = static_cast<unsigned char>(0x80 | (code & 0x3F));
        text[0] = static_cast<unsigned char>((0xF00 >> nBytes) | code);
    }
    return nBytes;
}

void SetUp(migemo* pMigemo) {
    migemo_setproc_char2int(pMigemo, Utf8ToCode);
    migemo_setproc_int2char(pMigemo, CodeToUtf8);
    const std::pair<int, char> operators[] = {{MIGEMO_OPINDEX_OR, kOr},
                                              {MIGEMO_OPINDEX_NEST_IN, kNestIn},
                                              {MIGEMO_OPINDEX_NEST_OUT, kNestOut},
                                              {MIGEMO_OPINDEX_SELECT_IN, kSelectIn},
                                              {MIGEMO_OPINDEX_SELECT_OUT, kSelectOut}};
    for (const auto& [index, op] : operators) {
        const unsigned char text[] = {static_cast<unsigned char>(op), 0};
        migemo_set_operator(pMigemo, index, text);
    }
}

// The kana tables beside the dictionary, without it.
migemo* OpenKana(const std::filesystem::path& folder) {
    migemo* const pMigemo = migemo_open(nullptr);
    const std::pair<int, const char*> tables[] = {{MIGEMO_DICTID_ROMA2HIRA, "roma2hira.dat"},
                                                  {MIGEMO_DICTID_HIRA2KATA, "hira2kata.dat"},
                                                  {MIGEMO_DICTID_HAN2ZEN, "han2zen.dat"}};
    for (const auto& [id, name] : tables)
        migemo_load(pMigemo, id, (folder / name).c_str());
    SetUp(pMigemo);
    return pMigemo;
}

migemo* OpenWords(const std::string& dictionary) {
    migemo* const pMigemo = migemo_open(dictionary.c_str());
    if (!migemo_is_enable(pMigemo)) {
        migemo_close(pMigemo);
        return nullptr;
    }
    SetUp(pMigemo);
    return pMigemo;
}

// Every text that C/Migemo's pattern matches: a tree of alternatives, sequences and
// choices of one character.
class CPatternTexts {
public:
    explicit CPatternTexts(std::string_view pattern) : m_pattern(pattern) {}

    std::vector<std::string> All() { return Alternatives(); }

private:
    // Alternatives until the end of the pattern or of the group.
    std::vector<std::string> Alternatives() {
        std::vector<std::string> texts;
        while (true) {
            std::vector<std::string> sequence = Sequence();
            texts.insert(texts.end(), std::make_move_iterator(sequence.begin()),
                         std::make_move_iterator(sequence.end()));
            if (m_at >= m_pattern.size() || m_pattern[m_at] != kOr)
                return texts;
            ++m_at;
        }
    }

    std::vector<std::string> Sequence() {
        std::vector<std::string> texts{""};
        while (m_at < m_pattern.size() && m_pattern[m_at] != kOr && m_pattern[m_at] != kNestOut) {
            std::vector<std::string> parts = Item();
            std::vector<std::string> longer;
            for (const std::string& head : texts) {
                for (const std::string& part : parts) {
                    if (longer.size() < kMostReadings)
                        longer.push_back(head + part);
                }
            }
            texts = std::move(longer);
        }
        return texts;
    }

    std::vector<std::string> Item() {
        const char ch = m_pattern[m_at++];
        if (ch == kNestIn) {
            std::vector<std::string> texts = Alternatives();
            ++m_at; // the group's end
            return texts;
        }
        if (ch == kSelectIn) {
            std::vector<std::string> texts;
            while (m_at < m_pattern.size() && m_pattern[m_at] != kSelectOut)
                texts.push_back(Character());
            ++m_at;
            return texts;
        }
        --m_at;
        return {Character()};
    }

    std::string Character() {
        const std::size_t first = m_at++;
        while (m_at < m_pattern.size() && (m_pattern[m_at] & 0xC0) == 0x80)
            ++m_at;
        return std::string(m_pattern.substr(first, m_at - first));
    }

    std::string_view m_pattern;
    std::size_t m_at = 0;
};

} // namespace

CReadings::CReadings(const std::string& dictionary)
    : m_pKana(OpenKana(std::filesystem::path(dictionary).parent_path())),
      m_loader([this, dictionary] {
          m_pWords = OpenWords(dictionary);
          m_wordsRead.count_down();
      }) {}

CReadings::~CReadings() {
    m_loader.join();
    if (m_pWords)
        migemo_close(m_pWords);
    migemo_close(m_pKana);
}

const CReadings& CReadings::System() {
    static const CReadings readings(kSystemDictionary);
    return readings;
}

std::vector<std::string> CReadings::Of(const std::string& word) const {
    if (IsLatinWord(word)) {
        if (word.size() > kLongestRead)
            return {};
        const std::vector<std::string> kana = Texts(m_pKana, word);
        if (word.size() < kDictionaryFrom || std::any_of(kana.begin(), kana.end(), IsOneKana))
            return Folded(kana, word);
        m_wordsRead.wait();
        return Folded(m_pWords ? Texts(m_pWords, word) : kana, word);
    }
    const auto [hiragana, nKana] = AsHiragana(word);
    if (nKana < kKanaDictionaryFrom || nKana > kLongestRead)
        return {};
    m_wordsRead.wait();
    return m_pWords ? Folded(Texts(m_pWords, hiragana), hiragana) : std::vector<std::string>{};
}

std::vector<std::string> CReadings::Texts(migemo* pMigemo, const std::string& word) const {
    const std::lock_guard lock(m_mutex);
    unsigned char* const pattern =
        migemo_query(pMigemo, reinterpret_cast<const unsigned char*>(word.c_str()));
    if (!pattern)
        return {};
    std::vector<std::string> texts = CPatternTexts(reinterpret_cast<const char*>(pattern)).All();
    migemo_release(pMigemo, pattern);
    return texts;
}

std::vector<std::string> CReadings::Folded(const std::vector<std::string>& texts,
                                           const std::string& word) {
    std::string foldedWord;
    AppendFoldedUtf8(word, foldedWord);
    std::vector<std::string> readings;
    for (const std::string& text : texts) {
        std::string folded;
        AppendFoldedUtf8(text, folded);
        if (folded != foldedWord && !HasNoLetterOrDigit(folded))
            readings.push_back(std::move(folded));
    }
    std::sort(readings.begin(), readings.end());
    readings.erase(std::unique(readings.begin(), readings.end()), readings.end());
    return readings;
}
