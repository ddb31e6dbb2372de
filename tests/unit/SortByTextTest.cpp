// The index's sort must give exactly what a stable sort by the texts' bytes gives, whatever the
// texts share, however long, and wherever they end.
#include "store/SortByText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

std::vector<std::uint32_t> StableSorted(const std::vector<std::string>& texts) {
    std::vector<std::uint32_t> positions(texts.size());
    std::iota(positions.begin(), positions.end(), 1u);
    std::stable_sort(positions.begin(), positions.end(), [&](std::uint32_t a, std::uint32_t b) {
        return std::string_view(texts[a - 1]) < std::string_view(texts[b - 1]);
    });
    return positions;
}

std::vector<std::uint32_t> Sorted(const std::vector<std::string>& texts, std::stop_token stop) {
    const CSortedPositions sorted = SortByText(
        static_cast<std::uint32_t>(texts.size()),
        [&](std::uint32_t pos) { return std::string_view(texts[pos - 1]); }, stop);
    return {sorted.begin(), sorted.end()};
}

// Texts made of a few pieces each, so that they share first bytes and repeat.
std::vector<std::string> TextsOf(const std::vector<std::string>& pieces, int nMostPieces,
                                 size_t count) {
    std::mt19937 random(static_cast<unsigned>(count));
    std::vector<std::string> texts(count);
    for (std::string& text : texts) {
        for (int n = std::uniform_int_distribution<int>(0, nMostPieces)(random); n > 0; --n)
            text += pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(random)];
    }
    return texts;
}

TEST(SortByTextTest, SortsAsAStableSortByTheBytes) {
    const std::string stretch(300, 'a');
    struct Case {
        const char* what;
        std::vector<std::string> pieces;
        int nMostPieces;
    };
    const Case cases[] = {
        // Zero bytes in the text against a text's end, at and around the 7 and 8 bytes
        // the sort reads of a text at a time.
        {"zero bytes and ends", {"\0"s, "\0\0\0\0\0\0\0"s, "\x01"s, "a"}, 12},
        {"high bytes", {"\x7f", "\x80", "\xfe", "\xff", "\x82\xa0", "日本", "語"}, 5},
        {"long shared stretches", {stretch, stretch + "b", "a", "b", "http://www.example.com/"}, 3},
        {"few texts, each many times", {"same", "other", ""}, 1},
        {"nothing but empty texts", {""}, 0},
    };
    for (const Case& c : cases) {
        // Fewer than are sorted by comparison, a few groups' worth, and enough for several
        // threads with many buckets each.
        for (const size_t count : {size_t{1}, size_t{40}, size_t{3'000}, size_t{120'000}}) {
            const std::vector<std::string> texts = TextsOf(c.pieces, c.nMostPieces, count);
            EXPECT_EQ(Sorted(texts, {}), StableSorted(texts)) << c.what << ", " << count;
        }
    }
    EXPECT_TRUE(Sorted({}, {}).empty());
}

// A list replaced while it is being sorted: the sort gives up soon, before it reads the texts
// a second time.
TEST(SortByTextTest, AStopEndsTheSortEarly) {
    const std::vector<std::string> texts = TextsOf({"a", "b", "ab"}, 8, 200'000);
    std::stop_source stop;
    std::atomic<size_t> nRead = 0;
    SortByText(
        static_cast<std::uint32_t>(texts.size()),
        [&](std::uint32_t pos) {
            if (++nRead == 1'000)
                stop.request_stop();
            return std::string_view(texts[pos - 1]);
        },
        stop.get_token());
    EXPECT_LT(nRead, 2 * texts.size());
}

} // namespace
