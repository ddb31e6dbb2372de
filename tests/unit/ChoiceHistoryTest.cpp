// What the user opened for each text typed: counts that grow with each pick and fade by day.
#include "learn/ChoiceHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::int64_t kDay = 86'400;
constexpr std::int64_t kStart = 1'700'000'000;

std::int64_t Day(double n) {
    return kStart + static_cast<std::int64_t>(n * kDay);
}

// The bookmarks offered for prefix on day, with their counts.
std::vector<std::pair<std::string, double>> Offered(const CChoiceHistory& history,
                                                    const std::string& prefix, double day,
                                                    std::size_t nMost = 10) {
    std::vector<std::pair<std::string, double>> offered;
    history.Offer(prefix, Day(day), nMost, [&](const CChoice& choice, double count) {
        offered.emplace_back(choice.title, count);
        return true;
    });
    return offered;
}

struct CountCase {
    const char* name;
    std::vector<double> picks; // the days "g" was picked for Gmail
    double seen;               // the day the count is looked at
    double count;              // 0: gone
};

TEST(ChoiceHistory, EachPickRaisesTheCountAndEachDayFadesIt) {
    const CountCase cases[] = {
        {"one pick", {0}, 0, 1},
        {"two the same day", {0, 0}, 0, 1.9},
        {"ten tend to ten", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 10 * (1 - 0.34867844)},
        {"ten days on", {0}, 10, 0.77632962},
        {"picked again ten days on", {0, 10}, 10, 0.77632962 * 0.9 + 1},
        {"faded below a tenth on the 91st day", {0}, 91, 0},
        {"still there on the 89th", {0}, 89, 0.10505},
        {"strong but older than 90 days", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 90.01, 0},
    };
    for (const CountCase& c : cases) {
        CChoiceHistory history;
        for (const double day : c.picks)
            history.Pick("g", "Gmail", "https://mail.example/", Day(day));
        const auto offered = Offered(history, "g", c.seen);
        if (c.count == 0) {
            EXPECT_TRUE(offered.empty()) << c.name;
            history.Age(Day(c.seen));
            EXPECT_TRUE(history.GetTexts().empty()) << c.name;
            continue;
        }
        ASSERT_EQ(offered.size(), 1u) << c.name;
        EXPECT_NEAR(offered[0].second, c.count, 1e-4) << c.name;
    }
}

// Every text that begins with what is typed; each bookmark once, by its strongest choice; the
// strongest first; only as many as asked that take accepts.
TEST(ChoiceHistory, OffersTheStrongestChoicesOfEveryTextThatBeginsWithThePrefix) {
    CChoiceHistory history;
    for (int i = 0; i < 3; ++i)
        history.Pick("gm", "Gmail", "https://mail.example/", Day(0));
    history.Pick("gi", "GitHub", "https://github.example/", Day(0));
    history.Pick("gi", "GitHub", "https://github.example/", Day(0));
    history.Pick("g", "Gmail", "https://mail.example/", Day(0));
    history.Pick("g", "Google", "https://google.example/", Day(-20));
    history.Pick("x", "X", "https://x.example/", Day(0));
    // The same title with another URL is another bookmark.
    history.Pick("gi", "GitHub", "https://other.example/", Day(-30));

    const auto titles = [&](const std::string& prefix, std::size_t nMost) {
        std::vector<std::string> offered;
        for (const auto& [title, count] : Offered(history, prefix, 0, nMost))
            offered.push_back(title);
        return offered;
    };
    EXPECT_EQ(titles("g", 10), (std::vector<std::string>{"Gmail", "GitHub", "Google", "GitHub"}));
    EXPECT_NEAR(Offered(history, "g", 0)[0].second, 2.71, 1e-9);
    EXPECT_EQ(titles("gi", 10), (std::vector<std::string>{"GitHub", "GitHub"}));
    EXPECT_EQ(titles("g", 2), (std::vector<std::string>{"Gmail", "GitHub"}));
    EXPECT_EQ(titles("gmail", 10), std::vector<std::string>{});
    EXPECT_EQ(titles("", 10).size(), 5u);

    std::vector<std::string> offered;
    history.Offer("g", Day(0), 2, [&](const CChoice& choice, double) {
        offered.push_back(choice.title);
        return choice.title != "GitHub";
    });
    EXPECT_EQ(offered, (std::vector<std::string>{"Gmail", "GitHub", "Google"}));

    EXPECT_TRUE(history.Forget("Gmail", "https://mail.example/"));
    EXPECT_FALSE(history.Forget("Gmail", "https://mail.example/"));
    EXPECT_EQ(titles("g", 10), (std::vector<std::string>{"GitHub", "Google", "GitHub"}));
    EXPECT_FALSE(history.GetTexts().contains("gm"));
}

// Of more texts than are kept, the weakest go: here those picked longest ago.
TEST(ChoiceHistory, KeepsTheStrongestTextsPastTheMost) {
    CChoiceHistory history;
    const std::size_t nTexts = CChoiceHistory::kMostTexts + 5;
    for (std::size_t i = 0; i < nTexts; ++i)
        history.Pick("t" + std::to_string(i), "T", "https://t.example/",
                     kStart + static_cast<std::int64_t>(i));
    history.Pick("t0", "T", "https://t.example/", kStart); // twice: stronger than the newest
    history.Age(kStart + static_cast<std::int64_t>(nTexts));
    const CChoiceHistory::Texts& texts = history.GetTexts();
    EXPECT_EQ(texts.size(), CChoiceHistory::kMostTexts);
    EXPECT_TRUE(texts.contains("t0"));
    for (const char* gone : {"t1", "t2", "t3", "t4", "t5"})
        EXPECT_FALSE(texts.contains(gone)) << gone;
    EXPECT_TRUE(texts.contains("t6"));
}

// Read twice, one text's choice of one bookmark is the stronger of the two.
TEST(ChoiceHistory, AddKeepsTheStrongerOfTwoForOneBookmark) {
    CChoiceHistory history;
    history.Add("g", {"Gmail", "https://mail.example/", 1.8, Day(-10)}); // 1.40 now
    history.Add("g", {"Gmail", "https://mail.example/", 1.5, Day(0)});
    history.Add("g", {"Gmail", "https://mail.example/", 1, Day(0)});
    const auto offered = Offered(history, "g", 0);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_DOUBLE_EQ(offered[0].second, 1.5);
}

} // namespace
