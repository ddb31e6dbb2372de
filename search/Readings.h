#pragma once

#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct _migemo;

// What a typed word may be read as in Japanese, through C/Migemo: Latin letters as kana and as
// the words of its dictionary ("tenki" as "てんき", "テンキ", "天気" and the other words it
// reads so), a word of kana as the words of the dictionary ("てんき" as "天気"). Its dictionary
// takes a good part of a second to read, and is read on a thread of its own; without it Latin
// letters are read as kana only, and without C/Migemo's tables beside it not at all.
class CReadings {
public:
    // dictionary: C/Migemo's UTF-8 dictionary, its other tables in the same folder.
    explicit CReadings(const std::string& dictionary);
    ~CReadings();
    CReadings(const CReadings&) = delete;
    CReadings& operator=(const CReadings&) = delete;

    // The system's dictionary, read from the first call on.
    static const CReadings& System();

    // word: NFKC with case folded, its kana as typed. The folded texts it may be read as, the
    // word itself left out: for Latin letters, a hyphen after them read as a long vowel
    // ("ra-men"), and for hiragana, katakana and long vowel marks; nothing for any other word.
    // Words as short as a kana or two ("ka", "shi", "て") are not read through the dictionary:
    // it holds thousands of words for each, and the typist has hardly begun. A word of more
    // than 64 letters or kana is read as nothing.
    std::vector<std::string> Of(const std::string& word) const;

private:
    // Every text C/Migemo's pattern for word matches; and those texts folded, but for the word
    // itself and texts that are no reading.
    std::vector<std::string> Texts(_migemo* pMigemo, const std::string& word) const;
    static std::vector<std::string> Folded(const std::vector<std::string>& texts,
                                           const std::string& word);

    _migemo* m_pKana = nullptr;  // the tables without the dictionary
    _migemo* m_pWords = nullptr; // with it, once read; null when it cannot be
    std::latch m_wordsRead{1};
    mutable std::mutex m_mutex; // a C/Migemo object answers one query at a time
    std::jthread m_loader;      // reads the dictionary
};
