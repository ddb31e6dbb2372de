#pragma once

#include <filesystem>
#include <string>
#include <utility>

// Entry i of every benchmark list: a title of about 30 bytes, every fourth in Japanese, and
// a URL of about 60 bytes. The last entry of a list of 1,000, 10,000, 100,000 or 1,000,000 is
// English and no other title begins with its title.
std::pair<std::string, std::string> MakeEntry(int i);
// Entry i of the numbered lists: "Bookmark number 0000001 of mine" and
// "http://site0000001.example.com/path/to/page/index.html" for i = 0, counted from 1.
std::pair<std::string, std::string> MakeNumberedEntry(int i);
using EntryMaker = std::pair<std::string, std::string> (*)(int i);

// A fresh folder holding url.ini (the browser: /bin/true) and a url.qvl of n entries, made
// the current directory;
// removed with everything in it when the object goes.
class ListFolder {
public:
    explicit ListFolder(int n, EntryMaker make = MakeEntry);
    ~ListFolder();
    ListFolder(const ListFolder&) = delete;
    ListFolder& operator=(const ListFolder&) = delete;

    std::filesystem::path ListFile() const { return m_path / "url.qvl"; }
    void Enter() const { std::filesystem::current_path(m_path); }

private:
    std::filesystem::path m_path;
};

// A folder of n entries kept for the whole run, for benchmarks that write nothing; entered.
const ListFolder& SharedListFolder(int n, EntryMaker make = MakeEntry);
