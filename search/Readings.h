#pragma once

#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct _migemo;

// What a word of Latin letters may be read as in Japanese, through C/Migemo: "tenki" as
// "てんき", "テンキ", "天気" and the other words its dictionary reads so. Its dictionary takes a
// good part of a second to read, and is read on a thread of its own; without it a word is read
// as kana only, and without C/Migemo's tables beside it not at all.
class CReadings {
public:
    // dictionary: C/Migemo's UTF-8 dictionary, its other tables in the same folder.
    explicit CReadings(const std::string& dictionary);
    ~CReadings();
    CReadings(const CReadings&) = delete;
    CReadings& operator=(const CReadings&) = delete;

    // The system's dictionary, read from the first call on.
    static const CReadings& System();

    // word: folded Latin letters. The folded texts it may be read as, the word itself left
    // out. Words as short as a kana or two ("ka", "shi") are read as kana only: the dictionary
    // holds thousands of words for each, and the typist has hardly begun. A word of more than
    // 64 letters is read as nothing.
    std::vector<std::string> Of(const std::string& word) const;

private:
    std::vector<std::string> Query(_migemo* pMigemo, const std::string& word) const;

    _migemo* m_pKana = nullptr;  // the tables without the dictionary
    _migemo* m_pWords = nullptr; // with it, once read; null when it cannot be
    std::latch m_wordsRead{1};
    mutable std::mutex m_mutex; // a C/Migemo object answers one query at a time
    std::jthread m_loader;      // reads the dictionary
};
