/*
 * Reads a Chromium bookmark file, a JSON tree of folders and links, and checks that it comes out
 * as one flat list of titles and URLs. The first test fixes the order of that list and what is
 * left out of it; the second fixes that unusable input ends in a CExternalError and not in an
 * empty list. The reader only flattens the tree: whether a URL such as javascript: may enter the
 * list is decided later by the import.
 */
#include "external/ChromiumBookmarks.h"
#include "external/ExternalError.h"
#include "tests/external/Bookmarks.h"
#include "tests/unit/TempFolder.h"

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
    WriteBytes("Bookmarks", kBookmarks);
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

TEST_F(ChromiumBookmarksTest, AFileThatIsNotABookmarksFileIsReported) {
    // In turn: nothing at all, JSON cut off inside an array, valid JSON that is not an object, an
    // object without roots, and one with roots but a byte in another string that is not valid
    // UTF-8. The last shows that text outside the bookmarks is checked too.
    for (const char* bytes : {"", "{\"roots\": {\"other\": {\"children\": [", "[1, 2]", "{}",
                              "{\"roots\": {}, \"x\": \"\xff\"}"}) {
        WriteBytes("Bookmarks", bytes);
        EXPECT_THROW(ReadChromiumBookmarks("Bookmarks"), CExternalError) << bytes;
    }
    // A file that cannot be opened gives the same exception type as bad content, so a caller needs
    // one handler for both.
    EXPECT_THROW(ReadChromiumBookmarks("missing"), CExternalError);
}

} // namespace
