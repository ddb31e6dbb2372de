// The list read while the program starts: a store that takes it holds, tells and refuses what
// a store that reads the file itself does, whatever the file was and whatever happened to it
// after the read.
#include "store/ListReadAhead.h"
#include "store/UrlStore.h"
#include "tests/ListFile.h"
#include "tests/TempFolder.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

const std::string kList =
    kListFileHeader + "\r\nA\r\nhttp://a.example/\r\nB\r\nhttp://b.example/\r\n";

class ListReadAheadTest : public TempFolderTest {
protected:
    // What a store shows of its list, and what the list file holds then.
    static std::string Seen(CUrlStore& store, const fs::path& folder) {
        std::string seen = std::to_string(store.GetCount()) + " entries:";
        for (int i = 1; i <= store.GetCount(); ++i)
            seen += " " + store.GetTitle(i).str() + " " + store.GetUrl(i).str();
        std::string problems = store.TakeLoadProblems().str();
        for (size_t at; (at = problems.find(folder.string())) != std::string::npos;)
            problems.replace(at, folder.string().size(), "<folder>");
        seen += "\nproblems: " + problems;
        seen += store.RefusesSave(CUrlStore::FILE_LIST) ? "\nrefuses saves" : "";
        seen += store.ReloadIfChanged(CUrlStore::FILE_LIST) ? "\nchanged on disk" : "";
        return seen + "\nfile: " + readFile("url.qvl");
    }
};

TEST_F(ListReadAheadTest, AStoreTakesWhatItWouldHaveReadItself) {
    struct Case {
        const char* label;
        std::function<void()> before; // the folder as the program starts
        std::function<void()> after;  // what another program does after the read
    };
    const auto none = [] {};
    const Case cases[] = {
        {"a list", [] { writeFile("url.qvl", kList); }, none},
        {"a list replaced after the read", [] { writeFile("url.qvl", kList); },
         [] { replaceByRename("url.qvl", kListFileHeader + "\r\nC\r\nhttp://c.example/\r\n"); }},
        {"a list written longer in place after the read", [] { writeFile("url.qvl", kList); },
         [] { writeFile("url.qvl", kList + "D\r\nhttp://d.example/\r\n"); }},
        {"a list with another name",
         [] {
             writeFile("url.qvl", kList);
             fs::create_hard_link("url.qvl", "other.qvl");
         },
         none},
        {"a file not ours", [] { writeFile("url.qvl", "not a list\r\n"); }, none},
        {"text after a 0x1A", [] { writeFile("url.qvl", kList + "\x1a" + "more\r\n"); }, none},
        {"an empty file", [] { writeFile("url.qvl", ""); }, none},
        {"no file", none, none},
        {"no file, then a list", none, [] { replaceByRename("url.qvl", kList); }},
    };
    for (const Case& c : cases) {
        std::string seen[2];
        for (const bool bAhead : {false, true}) {
            const fs::path folder = m_folder / (c.label + std::string(bAhead ? " ahead" : ""));
            fs::create_directory(folder);
            fs::current_path(folder);
            c.before();
            std::optional<CListReadAhead> readAhead;
            if (bAhead) {
                readAhead.emplace("url.qvl");
                // A file this short is read long before.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            c.after();
            CUrlStore store(readAhead ? &*readAhead : nullptr);
            seen[bAhead] = Seen(store, folder);
        }
        EXPECT_EQ(seen[true], seen[false]) << c.label;
    }
}

// The list is read from the folder the program was told of, before it enters that folder.
TEST_F(ListReadAheadTest, WhatWasReadIsTakenOnceAndOnlyForItsFile) {
    fs::create_directory("folder");
    writeFile("folder/url.qvl", kList);
    EXPECT_TRUE(CListReadAhead("folder/url.qvl").Take("folder/url.qvl"));
    {
        CListReadAhead readAhead("folder/url.qvl");
        fs::current_path("folder");
        const auto read = readAhead.Take("url.qvl");
        ASSERT_TRUE(read);
        EXPECT_EQ(read->m_entries.size(), 2u);
        EXPECT_EQ(read->m_strPath, CString((m_folder / "folder/url.qvl").c_str()));
        EXPECT_FALSE(readAhead.Take("url.qvl")) << "taken twice";
    }
    EXPECT_FALSE(CListReadAhead("url.qvl").Take("other.qvl"));
}

} // namespace
