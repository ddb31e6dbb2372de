/*
 * Exercises the bookmark list in memory and through its files. Positions count from 1, and a
 * search that matches nothing gives 0. The tests change a store, then compare its titles, or
 * titles joined with URLs, in order. A newly made store already holds the list found on disk, so
 * the two tests that go through files put the list there before making the store they check.
 */
#include "store/UrlStore.h"
#include "tests/TempFolder.h"

#include <functional>
#include <vector>

namespace {

using UrlStoreTest = TempFolderTest;

std::vector<std::string> Titles(const CUrlStore& store) {
    std::vector<std::string> titles;
    for (int i = 1; i <= store.GetCount(); ++i)
        titles.push_back(store.GetTitle(i).str());
    return titles;
}

TEST_F(UrlStoreTest, AnEmptyListFindsNothing) {
    CUrlStore store;
    EXPECT_EQ(store.GetCount(), 0);
    // The empty text must give 0 too: no entry exists whose empty title or URL it could match.
    for (const char* text : {"", "a", "http://example.com/"}) {
        EXPECT_EQ(store.FindTitle(text), 0);
        EXPECT_EQ(store.FindUrl(text), 0);
    }
}

TEST_F(UrlStoreTest, FindMatchesExactBytesAndGivesTheFirstPosition) {
    CUrlStore store;
    store.Append("Example", "http://example.com/");
    store.Append("", "");
    store.Append("Example", "http://example.com/");
    struct Case {
        const char* text;
        int title;
        int url;
    };
    // Entries 1 and 3 are equal, so "Example" must give 1, and the empty text finds the empty
    // entry at 2. The rows expecting 0 twice differ from the title by case, a space at either end,
    // full-width letters or a missing last letter.
    const Case cases[] = {
        {"Example", 1, 0},
        {"http://example.com/", 0, 1},
        {"", 2, 2},
        {"example", 0, 0},
        {" Example", 0, 0},
        {"Example ", 0, 0},
        {"Ｅｘａｍｐｌｅ", 0, 0},
        {"Exampl", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store.FindTitle(c.text), c.title) << c.text;
        EXPECT_EQ(store.FindUrl(c.text), c.url) << c.text;
    }
}

TEST_F(UrlStoreTest, AppendAndPrependPlaceEntriesByPosition) {
    CUrlStore store;
    store.Append("b", "url-b");
    EXPECT_EQ(store.GetTitle(1), CString("b"));
    store.Append("c", "url-c");
    store.Prepend("a", "url-a");
    EXPECT_EQ(Titles(store), (std::vector<std::string>{"a", "b", "c"}));
    // The prepended entry moved "b" from position 1 to 2, and its URL must have moved with it.
    EXPECT_EQ(store.GetUrl(2), CString("url-b"));
}

TEST_F(UrlStoreTest, DeleteClosesTheGapAndAppendFollowsTheNewLast) {
    CUrlStore store;
    for (const char* title : {"1", "2", "3", "4"})
        store.Append(title, CString("u") + title);
    store.Delete(1);
    EXPECT_EQ(Titles(store), (std::vector<std::string>{"2", "3", "4"}));
    // Deleting at 2 twice removes "3" and then "4", which has moved up into its place. Only "2" is
    // left, so the appended "5" lands at position 2.
    store.Delete(2);
    store.Delete(2);
    store.Append("5", "u5");
    EXPECT_EQ(Titles(store), (std::vector<std::string>{"2", "5"}));
    EXPECT_EQ(store.GetUrl(2), CString("u5"));
    store.Delete(1);
    store.Delete(1);
    EXPECT_EQ(store.GetCount(), 0);
    EXPECT_EQ(store.FindTitle("2"), 0);
}

TEST_F(UrlStoreTest, SwapAndModifyChangeOnlyTheEntriesNamed) {
    CUrlStore store;
    for (const char* title : {"a", "b", "c"})
        store.Append(title, CString("u") + title);
    store.SwapEntries(2, 3);
    // Swapping an entry with itself must leave it whole.
    store.SwapEntries(1, 1);
    EXPECT_EQ(Titles(store), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(store.GetUrl(2), CString("uc"));
    EXPECT_EQ(store.GetUrl(3), CString("ub"));

    store.Modify("new", "u-new", 2);
    EXPECT_EQ(Titles(store), (std::vector<std::string>{"a", "new", "b"}));
    EXPECT_EQ(store.GetUrl(2), CString("u-new"));
    EXPECT_EQ(store.GetUrl(1), CString("ua"));
}

// A pasted line feed or a 0x1A would split a line of the file and shift the entries after it,
// and a NUL would make it a file that is no list.
TEST_F(UrlStoreTest, TextsThatWouldBreakTheirLineKeepTheListWhole) {
    CUrlStore store;
    store.Append("first\nline", "http://a/\x1a");
    // The lengths are given because a string built from the bare literal would end at the NUL and
    // the test would lose the byte it is about.
    store.Append(CString(std::string("nul\0byte", 8)), CString(std::string("http://n/\0", 10)));
    store.Prepend("x\ny", "u");
    store.Append("last", "http://z/");
    // After the Prepend, position 4 is the entry titled "last", which this replaces.
    store.Modify("m\n", "\nhttp://b/", 4);
    store.SetBrowser("/usr/bin/web\nbrowser");
    store.Save(CUrlStore::FILE_LIST);
    store.Save(CUrlStore::FILE_SETTINGS);

    CUrlStore reloaded;
    // Each offending byte comes back as one space, so the entries keep their number and order.
    EXPECT_EQ(Titles(reloaded), (std::vector<std::string>{"x y", "first line", "nul byte", "m "}));
    EXPECT_EQ(reloaded.GetUrl(2).str(), "http://a/ ");
    EXPECT_EQ(reloaded.GetUrl(3).str(), "http://n/ ");
    EXPECT_EQ(reloaded.GetUrl(4).str(), " http://b/");
    EXPECT_EQ(reloaded.GetBrowser().str(), "/usr/bin/web browser");
}

// Each entry keeps its URL wherever it goes.
std::vector<std::string> Entries(const CUrlStore& store) {
    std::vector<std::string> entries;
    for (int i = 1; i <= store.GetCount(); ++i)
        entries.push_back(store.GetTitle(i).str() + "=" + store.GetUrl(i).str());
    return entries;
}

TEST_F(UrlStoreTest, SeveralEntriesChangeInOneStep) {
    struct Case {
        const char* name;
        std::function<void(CUrlStore&)> change;
        const char* after; // the titles, one letter each
    };
    // Each position is the one the entry has in the finished list, counting those inserted before
    // it: Z at 10 comes after X, Y and a to g, and h ends at 11.
    const std::vector<std::pair<int, CUrlEntry>> inserted = {
        {1, CUrlEntry("X", "uX")}, {3, CUrlEntry("Y", "uY")}, {10, CUrlEntry("Z", "uZ")}};
    // The entries b, c and e. Moved by 3 they land at 5, 6 and 8, and the others close up around
    // them in their old order: a d f g b c h e.
    const int some[] = {2, 3, 5};
    const Case cases[] = {
        {"delete first, middle, last",
         [](CUrlStore& s) {
             // Positions refer to the list before the call, so 8 still means h although two
             // entries ahead of it go as well.
             s.DeleteEntries(std::vector{1, 3, 8});
         },
         "bdefg"},
        {"delete all",
         [](CUrlStore& s) {
             s.DeleteEntries(std::vector{1, 2, 3, 4, 5, 6, 7, 8});
         },
         ""},
        {"insert at the head, between, next to last",
         [&](CUrlStore& s) { s.InsertEntries(inserted); }, "XaYbcdefgZh"},
        {"insert after the last",
         [](CUrlStore& s) {
             s.InsertEntries(std::vector{std::pair{9, CUrlEntry("Z", "uZ")}});
         },
         "abcdefghZ"},
        {"move a broken block up", [&](CUrlStore& s) { s.MoveEntries(some, -1); }, "bcaedfgh"},
        {"move it down to the end", [&](CUrlStore& s) { s.MoveEntries(some, 3); }, "adfgbche"},
        {"move the first two to the end",
         [](CUrlStore& s) {
             s.MoveEntries(std::vector{1, 2}, 6);
         },
         "cdefghab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUrlStore store;
        // Loops over a std::string because the literal itself would also yield its closing NUL,
        // making a ninth entry.
        for (const char title : std::string("abcdefgh"))
            store.Append(CString(std::string(1, title)), CString("u" + std::string(1, title)));
        c.change(store);
        std::vector<std::string> expected;
        // Rebuilds the pairs from the letters: "X" stands for "X=uX", so a title parted from its
        // URL fails the comparison.
        for (const char* title = c.after; *title; ++title)
            expected.push_back(std::string(1, *title) + "=u" + *title);
        EXPECT_EQ(Entries(store), expected);
        EXPECT_TRUE(store.HasUnsavedEntries());
    }
}

TEST_F(UrlStoreTest, ChangesAreNotWrittenUntilSaved) {
    CopyFixture("three-entries.qvl", "url.qvl");
    const std::string before = readFile("url.qvl");
    {
        // The inner scope destroys the store before the file is compared, so a write made by its
        // destructor would be noticed too.
        CUrlStore store;
        store.Delete(1);
        store.Modify("x", "y", 1);
        store.Append("z", "w");
    }
    EXPECT_EQ(readFile("url.qvl"), before);

    CUrlStore store;
    store.Delete(1);
    // Reloading drops the unsaved deletion: the three entries of the file are back, the first
    // included.
    store.Reload(CUrlStore::FILE_LIST);
    EXPECT_EQ(store.GetCount(), 3);
    EXPECT_EQ(store.GetTitle(1), CString("Example"));
}

} // namespace
