#include "external/ChromiumBookmarks.h"
#include "external/ExternalError.h"
#include "tests/TempFolder.h"
#include "tests/external/Bookmarks.h"

namespace {

using ChromiumBookmarksTest = TempFolderTest;

// As Chromium writes it, keys in order, with its ids, dates and meta data; the roots stand
// in the file in another order than they are taken.
const char* const kBookmarks = R"json({
   "checksum": "0123456789abcdef0123456789abcdef",
   "roots": {
      "synced": {
         "children": [ {
            "date_added": "13300000000000000", "guid": "s1", "id": "20", "name": "Synced",
            "type": "url", "url": "https://synced.example/"
         } ],
         "date_added": "13300000000000000", "guid": "s0", "id": "3", "name": "Mobile bookmarks",
         "type": "folder"
      },
      "bookmark_bar": {
         "children": [ {
            "children": [ {
               "children": [ {
                  "date_added": "13300000000000000", "guid": "b3", "id": "7",
                  "meta_info": { "name": "not a bookmark", "url": "https://meta.example/" },
                  "name": "Deep \"quoted\" \u00e9", "type": "url", "url": "https://deep.example/"
               } ],
               "date_added": "13300000000000000", "guid": "b2", "id": "6", "name": "Inner",
               "type": "folder"
            }, {
               "date_added": "13300000000000000", "guid": "b4", "id": "8", "name": "",
               "type": "url", "url": "https://untitled.example/"
            } ],
            "date_added": "13300000000000000", "guid": "b1", "id": "5", "name": "Folder",
            "type": "folder"
         }, {
            "date_added": "13300000000000000", "guid": "b5", "id": "9", "name": "ブックマーク",
            "type": "url", "url": "https://bar.example/"
         } ],
         "date_added": "13300000000000000", "guid": "b0", "id": "1", "name": "Bookmarks bar",
         "type": "folder"
      },
      "other": {
         "children": [ {
            "children": [ {
               "date_added": "13300000000000000", "guid": "o2", "id": "11", "name": "Other deep",
               "type": "url", "url": "javascript:void(0)"
            } ],
            "date_added": "13300000000000000", "guid": "o1", "id": "10", "name": "Other folder",
            "type": "folder"
         }, {
            "date_added": "13300000000000000", "guid": "o3", "id": "12", "name": "Other",
            "type": "url", "url": "https://other.example/"
         } ],
         "date_added": "13300000000000000", "guid": "o0", "id": "2", "name": "Other bookmarks",
         "type": "folder"
      }
   },
   "sync_metadata": "AAAA",
   "version": 1
}
)json";

TEST_F(ChromiumBookmarksTest, TakesBarOtherAndSyncedDepthFirstInTheirOrder) {
    writeFile("Bookmarks", kBookmarks);
    const Pairs expected = {
        {"Deep \"quoted\" é", "https://deep.example/"},
        {"", "https://untitled.example/"},
        {"ブックマーク", "https://bar.example/"},
        {"Other deep", "javascript:void(0)"},
        {"Other", "https://other.example/"},
        {"Synced", "https://synced.example/"},
    };
    EXPECT_EQ(pairsOf(ReadChromiumBookmarks("Bookmarks")), expected);
}

// Chromium writes a folder's name after its children; the roots are named as its Japanese
// menus name them.
TEST_F(ChromiumBookmarksTest, EachBookmarkHasTheFoldersItIsIn) {
    writeFile("Bookmarks", kBookmarks);
    std::vector<std::string> folders;
    for (const CBookmark& bookmark : ReadChromiumBookmarks("Bookmarks"))
        folders.push_back(bookmark.m_strFolder);
    const std::vector<std::string> expected = {
        "ブックマーク バー › Folder › Inner",
        "ブックマーク バー › Folder",
        "ブックマーク バー",
        "その他のブックマーク › Other folder",
        "その他のブックマーク",
        "モバイルのブックマーク",
    };
    EXPECT_EQ(folders, expected);
}

TEST_F(ChromiumBookmarksTest, AFileThatIsNotABookmarksFileIsReported) {
    for (const char* bytes : {"", "{\"roots\": {\"other\": {\"children\": [", "[1, 2]", "{}",
                              "{\"roots\": {}, \"x\": \"\xff\"}"}) {
        writeFile("Bookmarks", bytes);
        EXPECT_THROW(ReadChromiumBookmarks("Bookmarks"), CExternalError) << bytes;
    }
    EXPECT_THROW(ReadChromiumBookmarks("missing"), CExternalError);
}

// Each level of a file is held while it is read: one of megabytes of "[" took gigabytes. A
// file nested deeper than a thousand levels, five times what Chromium itself reads, is no
// Bookmarks file.
TEST_F(ChromiumBookmarksTest, AFileNestedTooDeeplyIsRefused) {
    // A folder holding a folder, n deep, the last one a bookmark.
    const auto nested = [](int n) {
        std::string folders;
        for (int i = 0; i < n; ++i)
            folders += R"({"type": "folder", "name": "F", "children": [)";
        folders += R"({"type": "url", "name": "Deep", "url": "https://deep.example/"})";
        for (int i = 0; i < n; ++i)
            folders += "]}";
        return R"({"roots": {"bookmark_bar": {"type": "folder", "children": [)" + folders + "]}}}";
    };
    // Two levels a folder, under the file's object, its roots and the bar.
    writeFile("Bookmarks", nested(497));
    EXPECT_EQ(pairsOf(ReadChromiumBookmarks("Bookmarks")),
              (Pairs{{"Deep", "https://deep.example/"}}));
    for (const std::string& bytes : {nested(498), std::string(16 * 1024 * 1024, '[')}) {
        writeFile("Bookmarks", bytes);
        try {
            ReadChromiumBookmarks("Bookmarks");
            ADD_FAILURE() << "read";
        } catch (const CExternalError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "ブックマーク（Bookmarks）を読み込めません。\n"
                      "JSON の入れ子が深すぎます。読み込めるのは 1000 段までです。");
        }
    }
}

} // namespace
