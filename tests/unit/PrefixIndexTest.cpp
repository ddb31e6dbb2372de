// The store answers type-ahead and exact finds from its indexes; the answers must be those of
// a walk over the list in order, whatever the list went through.
#include "store/UrlStore.h"
#include "tests/TempFolder.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using PrefixIndexTest = TempFolderTest;

// Pieces that share first bytes, so that texts share prefixes and repeat: ASCII, UTF-8
// Japanese, CP932 double-byte characters (one with the trail byte 0x5C, "\"), lone lead
// bytes, the highest bytes and a blank.
const char* const kPieces[] = {"a", "ab",   "b",        "日本",     "日",   "語",
                               " ", "\x7f", "\x82\xa0", "\x83\x5c", "\x83", "\xff"};

class RandomTexts {
public:
    explicit RandomTexts(unsigned seed) : m_random(seed) {}

    std::string Text() {
        std::string text;
        for (int n = Below(5); n > 0; --n)
            text += kPieces[Below(std::size(kPieces))];
        return text;
    }
    // What a user might type: a new text, or the first bytes of a stored one, cut anywhere.
    std::string Typed(const CUrlStore& store, bool bUrl) {
        if (store.GetCount() == 0 || Below(3) == 0)
            return Text();
        const int i = 1 + Below(store.GetCount());
        const std::string_view text = bUrl ? store.UrlAt(i) : store.TitleAt(i);
        return std::string(text.substr(0, Below(static_cast<int>(text.size()) + 1)));
    }
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    // A few, now and then more than the store tells one by one; at most nMost.
    int HowMany(int nMost) { return std::min(nMost, Below(8) == 0 ? 1500 : 1 + Below(5)); }
    // nWanted of the positions 1 to nLast, ascending.
    std::vector<int> Positions(int nWanted, int nLast) {
        std::vector<int> all(static_cast<size_t>(nLast));
        std::iota(all.begin(), all.end(), 1);
        std::vector<int> chosen;
        std::sample(all.begin(), all.end(), std::back_inserter(chosen), nWanted, m_random);
        return chosen;
    }

private:
    std::mt19937 m_random;
};

int WalkPrefix(const CUrlStore& store, bool bUrl, const std::string& prefix) {
    for (int i = 1; i <= store.GetCount(); ++i) {
        const std::string_view text = bUrl ? store.UrlAt(i) : store.TitleAt(i);
        if (!text.empty() && text.starts_with(prefix))
            return i;
    }
    return 0;
}

int WalkEqual(const CUrlStore& store, bool bUrl, const std::string& wanted) {
    for (int i = 1; i <= store.GetCount(); ++i) {
        if ((bUrl ? store.UrlAt(i) : store.TitleAt(i)) == wanted)
            return i;
    }
    return 0;
}

void ExpectAnswersOfTheWalk(const CUrlStore& store, RandomTexts& random, int nTries) {
    for (int n = 0; n < nTries; ++n) {
        for (const bool bUrl : {false, true}) {
            const std::string typed = random.Typed(store, bUrl);
            ASSERT_EQ(store.FindPrefix(bUrl, CString(typed)), WalkPrefix(store, bUrl, typed))
                << (bUrl ? "URL " : "title ") << '"' << typed << '"';
            const int equal = WalkEqual(store, bUrl, typed);
            ASSERT_EQ(bUrl ? store.FindUrl(CString(typed)) : store.FindTitle(CString(typed)), equal)
                << (bUrl ? "URL " : "title ") << '"' << typed << '"';
        }
    }
}

// Each round changes the list as the dialogs do, then types and looks up at random. The lists
// start just short of the length from which the store keeps an index, and grow past it.
TEST_F(PrefixIndexTest, AnswersAsTheWalkDoesThroughEveryChange) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        RandomTexts random(seed);
        CUrlStore store;
        for (int n = 49'990 + random.Below(10); n > 0; --n)
            store.Append(CString(random.Text()), CString(random.Text()));
        ExpectAnswersOfTheWalk(store, random, 50);
        for (int round = 0; round < 200; ++round) {
            const int count = store.GetCount();
            const int i = count > 0 ? 1 + random.Below(count) : 0;
            switch (count > 0 ? random.Below(9) : random.Below(2)) {
            case 0:
                store.Append(CString(random.Text()), CString(random.Text()));
                break;
            case 1:
                store.Prepend(CString(random.Text()), CString(random.Text()));
                break;
            case 2:
                store.Modify(CString(random.Text()), CString(random.Text()), i);
                break;
            case 3:
                store.Delete(i);
                break;
            case 4:
                store.SwapEntries(i, i < count ? i + 1 : i - (count > 1));
                break;
            case 5:
                store.SwapEntries(i, 1 + random.Below(count));
                break;
            case 6:
                store.DeleteEntries(random.Positions(random.HowMany(count), count));
                break;
            case 7: {
                std::vector<std::pair<int, CUrlEntry>> entries;
                const int nAdded = random.HowMany(1500);
                for (const int p : random.Positions(nAdded, count + nAdded))
                    entries.emplace_back(p, CUrlEntry(random.Text(), random.Text()));
                store.InsertEntries(entries);
                break;
            }
            default: {
                // Together as far as one of them can go.
                const std::vector<int> moving = random.Positions(random.HowMany(count), count);
                const int delta = random.Below(2) ? std::min(10, count - moving.back())
                                                  : -std::min(10, moving.front() - 1);
                store.MoveEntries(moving, delta);
                break;
            }
            }
            ExpectAnswersOfTheWalk(store, random, 3);
        }
        // Loaded from the file it was saved to, and reloaded.
        store.Save(CUrlStore::FILE_LIST);
        CUrlStore loaded;
        ExpectAnswersOfTheWalk(loaded, random, 20);
        loaded.WaitForIndexes();
        ExpectAnswersOfTheWalk(loaded, random, 50);
    }
}

// A long list is indexed while the program goes on: finds meanwhile, changes that wait for
// the index, and loads that stop it, answer as the walk does.
TEST_F(PrefixIndexTest, AnswersAsTheWalkDoesWhileALongListIsIndexed) {
    RandomTexts random(99);
    {
        CUrlStore store;
        for (int n = 0; n < 120'000; ++n)
            store.Append(CString(random.Text() + random.Text()), CString(random.Text()));
        store.Save(CUrlStore::FILE_LIST);
    }
    CUrlStore store;
    // Read again at once: the indexes under way are dropped unfinished and built afresh.
    store.Reload(CUrlStore::FILE_LIST);
    ExpectAnswersOfTheWalk(store, random, 20);
    store.Modify("ab", "b", 1000);
    store.Prepend("b", "ab");
    ExpectAnswersOfTheWalk(store, random, 20);
    store.Reload(CUrlStore::FILE_LIST);
    store.Delete(60'000);
    store.SwapEntries(1, 2);
    ExpectAnswersOfTheWalk(store, random, 20);
}

// A block's smallest position stands for the whole block between the first and the last
// block that a prefix spans. Here entry 1 sits in such a middle block among the "b" titles and
// entry 2 does not begin with "b": once entry 1 leaves its block, the block must stop
// answering 1.
TEST_F(PrefixIndexTest, AnEntryLeavingAMiddleBlockNoLongerAnswersForIt) {
    struct Case {
        const char* change;
        std::function<void(CUrlStore&)> apply;
        int firstB;
    };
    const Case cases[] = {
        {"deleted", [](CUrlStore& store) { store.Delete(1); }, 2},
        {"retitled", [](CUrlStore& store) { store.Modify("z", "z", 1); }, 3},
        {"swapped with entry 2", [](CUrlStore& store) { store.SwapEntries(1, 2); }, 2},
    };
    for (const Case& c : cases) {
        CUrlStore store;
        store.Append("b30000", "");
        store.Append("a", "");
        for (int n = 3; n <= 60'000; ++n) {
            char title[8];
            std::snprintf(title, sizeof title, "b%05d", n);
            store.Append(title, "");
        }
        store.WaitForIndexes();
        c.apply(store);
        EXPECT_EQ(store.FindPrefix(false, "b"), c.firstB) << "entry 1 " << c.change;
    }
}

TEST_F(PrefixIndexTest, LongSharedStretchesAndEmptyTextsSortAsTheWalkFinds) {
    CUrlStore store;
    const std::string stretch(300, 'a');
    for (int n = 0; n < 25'000; ++n) {
        store.Append(CString(stretch + std::to_string(n % 37)), CString());
        store.Append(CString(), CString(stretch.substr(0, n % 300)));
    }
    store.Save(CUrlStore::FILE_LIST);
    store.Reload(CUrlStore::FILE_LIST);
    store.WaitForIndexes();
    for (const std::string& typed : {stretch, stretch + "3", stretch + "36", stretch.substr(0, 299),
                                     std::string("a"), std::string("b")}) {
        for (const bool bUrl : {false, true}) {
            EXPECT_EQ(store.FindPrefix(bUrl, CString(typed)), WalkPrefix(store, bUrl, typed));
            EXPECT_EQ(bUrl ? store.FindUrl(CString(typed)) : store.FindTitle(CString(typed)),
                      WalkEqual(store, bUrl, typed));
        }
    }
    EXPECT_EQ(store.FindTitle(CString()), 2);
    EXPECT_EQ(store.FindUrl(CString()), 1);
}

} // namespace
