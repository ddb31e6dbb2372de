// A list read from its file holds its texts as views into the file's blocks: the blocks go
// with the list, and an entry taken out of it as a copy owns its texts. Run under the
// sanitizers, a view that outlived its block fails here.
#include "store/UrlEntries.h"
#include "store/ListFormat.h"
#include "tests/ListFile.h"
#include "tests/TempFolder.h"

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using UrlEntriesTest = TempFolderTest;
using Texts = std::vector<std::pair<std::string, std::string>>;

Texts TextsOf(const auto& entries) {
    Texts texts;
    for (const CUrlEntry& entry : entries)
        texts.emplace_back(entry.Title(), entry.Url());
    return texts;
}

// Enough entries for the file to be read in several blocks, so that some lines are cut by a
// block's end; the last line has no line end.
Texts WriteList() {
    Texts texts;
    std::string bytes = listFile({});
    for (int i = 0; i < 20'000; ++i) {
        texts.emplace_back("title " + std::to_string(i),
                           "https://example.com/" + std::to_string(i));
        bytes += texts.back().first + "\r\n" + texts.back().second + "\r\n";
    }
    texts.emplace_back("last", "no line end");
    bytes += "last\r\nno line end";
    writeFile("url.qvl", bytes);
    return texts;
}

CUrlEntries ReadList() {
    CStdioFile file;
    EXPECT_TRUE(file.Open("url.qvl", CStdioFile::modeRead | CStdioFile::typeText));
    CString header;
    EXPECT_TRUE(file.ReadString(header));
    return ReadListEntries(file).m_entries;
}

TEST_F(UrlEntriesTest, TextsLastAsLongAsTheListOrTheCopiesTakenOfIt) {
    const Texts expected = WriteList();
    CUrlEntries list = ReadList(); // the file is closed and gone
    ASSERT_EQ(TextsOf(list), expected);

    CUrlEntries moved = std::move(list);
    list = CUrlEntries();
    EXPECT_EQ(TextsOf(moved), expected);

    const std::vector<CUrlEntry> copies(moved.begin(), moved.end());
    CUrlEntry assigned;
    assigned = moved[1];
    moved = CUrlEntries(); // its blocks freed
    EXPECT_EQ(TextsOf(copies), expected);
    EXPECT_EQ(TextsOf(std::vector{assigned}), Texts{expected[1]});
}

// An entry that the list gives texts of its own keeps them through the list's moves.
TEST_F(UrlEntriesTest, OwnTextsMoveWithTheirEntry) {
    CUrlEntries list;
    list.Append(CUrlEntry("b", "https://b.example/"));
    list.Insert(0, CUrlEntry("a", std::string(100, 'u')));
    for (int i = 0; i < 1000; ++i) // the array moves several times
        list.Append(CUrlEntry(std::to_string(i), ""));
    list.Erase(1);
    EXPECT_EQ(list[0].Title(), "a");
    EXPECT_EQ(list[0].Url(), std::string(100, 'u'));
    EXPECT_EQ(list[1].Title(), "0");
    EXPECT_EQ(list.size(), 1001u);
}

} // namespace
