/*
 * Keeps use counts that fade with time and finds the strongest choices for a typed prefix. A count
 * is stored as of its last pick, and SetRank turns the two into a rank that stays valid as time
 * passes, so Age and Offer compare ranks instead of fading every count. The methods that change
 * m_texts also clear m_bIndexed, because the index holds views and pointers into the map; the next
 * Offer builds it again. That happens inside a const method, so calls on one object must not
 * overlap, even const ones.
 */
#include "learn/ChoiceHistory.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kDaySeconds = 86'400;
constexpr double kFadePerDay = 0.975;
constexpr double kFaded = 0.1;
constexpr std::int64_t kAged = 90 * 86'400;

bool IsOf(const CChoice& choice, std::string_view title, std::string_view url) {
    return choice.title == title && choice.url == url;
}

// A choice's strength on a scale that time does not change: of two choices, the one with the
// higher rank has the higher count at any time, since every count fades at the same pace.
void SetRank(CChoice& choice) {
    // This is the logarithm of the count carried back to the epoch, where a day is worth about
    // 0.0253. A count of 1 picked on day 28 ranks 0.709, above a count of 2 picked on day 0 with
    // 0.693; on day 28 the latter has indeed faded to 0.98.
    choice.rank = std::log(choice.count) -
                  static_cast<double>(choice.stamp) / kDaySeconds * std::log(kFadePerDay);
}

// The rank below which a choice has faded by now.
double FadedRank(std::int64_t now) {
    return std::log(kFaded) - static_cast<double>(now) / kDaySeconds * std::log(kFadePerDay);
}

// A count of 1 is still about 0.102 after 90 days, so a picked choice, whose count is at least 1,
// reaches the age limit first. The rank test matters for the smaller counts that Add may bring.
bool IsAlive(double rank, std::int64_t stamp, std::int64_t now, double fadedRank) {
    return now - stamp <= kAged && rank >= fadedRank;
}

} // namespace

double CChoiceHistory::CountAt(const CChoice& choice, std::int64_t now) {
    // A stamp later than now counts as no time gone by, so a clock set back does not make the
    // count grow.
    const double days =
        static_cast<double>(std::max<std::int64_t>(now - choice.stamp, 0)) / kDaySeconds;
    return choice.count * std::pow(kFadePerDay, days);
}

void CChoiceHistory::Add(std::string_view text, CChoice choice) {
    m_bIndexed = false;
    std::vector<CChoice>& choices = m_texts.try_emplace(std::string(text)).first->second;
    const auto same = std::ranges::find_if(
        choices, [&](const CChoice& kept) { return IsOf(kept, choice.title, choice.url); });
    // The rank that came with the choice means nothing yet and must be set before the comparison.
    // On equal ranks the one already kept stays.
    SetRank(choice);
    if (same == choices.end())
        choices.push_back(std::move(choice));
    else if (choice.rank > same->rank)
        *same = std::move(choice);
}

void CChoiceHistory::Pick(std::string_view text, std::string_view title, std::string_view url,
                          std::int64_t now) {
    m_bIndexed = false;
    std::vector<CChoice>& choices = m_texts.try_emplace(std::string(text)).first->second;
    auto choice =
        std::ranges::find_if(choices, [&](const CChoice& kept) { return IsOf(kept, title, url); });
    if (choice == choices.end())
        choice =
            choices.insert(choices.end(), CChoice{std::string(title), std::string(url), 0, now});
    // The old stamp is needed to fade the count, so it is replaced only afterwards. A new choice
    // starts from 0, and picks at the same moment give 1, 1.9, 2.71.
    choice->count = CountAt(*choice, now) * 0.9 + 1;
    choice->stamp = now;
    SetRank(*choice);
}

bool CChoiceHistory::Forget(std::string_view title, std::string_view url) {
    m_bIndexed = false;
    std::size_t nForgotten = 0;
    for (auto text = m_texts.begin(); text != m_texts.end();) {
        nForgotten += std::erase_if(
            text->second, [&](const CChoice& choice) { return IsOf(choice, title, url); });
        // A text left without choices goes too, so that it does not count towards kMostTexts.
        text = text->second.empty() ? m_texts.erase(text) : std::next(text);
    }
    return nForgotten != 0;
}

void CChoiceHistory::Clear() {
    m_bIndexed = false;
    m_texts.clear();
}

void CChoiceHistory::Age(std::int64_t now) {
    m_bIndexed = false;
    const double fadedRank = FadedRank(now);
    std::vector<std::pair<double, Texts::iterator>> strongest; // each text's strongest choice
    for (auto text = m_texts.begin(); text != m_texts.end();) {
        std::erase_if(text->second, [&](const CChoice& choice) {
            return !IsAlive(choice.rank, choice.stamp, now, fadedRank);
        });
        if (text->second.empty()) {
            text = m_texts.erase(text);
            continue;
        }
        // The list is not empty here, so front exists.
        double rank = text->second.front().rank;
        for (const CChoice& choice : text->second)
            rank = std::max(rank, choice.rank);
        // The iterators kept here stay valid while other texts are erased, as a map's do.
        strongest.emplace_back(rank, text++);
    }
    if (strongest.size() <= kMostTexts)
        return;
    const auto weakestKept = strongest.end() - kMostTexts;
    // Only the split matters, not the order on either side: of 10,003 texts, the three weakest end
    // up before weakestKept and are erased.
    std::ranges::nth_element(strongest, weakestKept,
                             [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto text = strongest.begin(); text != weakestKept; ++text)
        m_texts.erase(text->second);
}

void CChoiceHistory::Offer(std::string_view prefix, std::int64_t now, std::size_t nMost,
                           const Take& take) const {
    const double fadedRank = FadedRank(now);
    const std::vector<Indexed>& index = Index();
    // The index follows the map's order, so texts with one prefix lie together: for "ab" among
    // "aa", "ab", "abc" and "b", the run is "ab" and "abc". An empty prefix takes in all.
    const auto first = std::ranges::lower_bound(index, prefix, {}, &Indexed::text);
    const auto last = std::partition_point(
        first, index.end(), [&](const Indexed& item) { return item.text.starts_with(prefix); });
    std::vector<std::pair<double, const CChoice*>> candidates;
    candidates.reserve(static_cast<std::size_t>(last - first));
    for (auto item = first; item != last; ++item) {
        if (IsAlive(item->rank, item->stamp, now, fadedRank))
            candidates.emplace_back(item->rank, item->choice);
    }
    // Only the strongest few are taken, so they are drawn from a heap rather than sorted.
    const auto weaker = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::ranges::make_heap(candidates, weaker);
    std::vector<const CChoice*> offered;
    for (std::size_t nTaken = 0; nTaken < nMost && !candidates.empty();) {
        std::ranges::pop_heap(candidates, weaker);
        const CChoice* choice = candidates.back().second;
        candidates.pop_back();
        // Choices come strongest first, so a bookmark met again under another text is the weaker
        // one and is skipped.
        if (std::ranges::any_of(offered, [&](const CChoice* before) {
                return IsOf(*before, choice->title, choice->url);
            }))
            continue;
        // It is noted before take answers, so a refused bookmark is not offered again. take must
        // not change this history, as the candidates point into it.
        offered.push_back(choice);
        if (take(*choice, CountAt(*choice, now)))
            ++nTaken;
    }
}

const std::vector<CChoiceHistory::Indexed>& CChoiceHistory::Index() const {
    if (!m_bIndexed) {
        m_index.clear();
        for (const auto& [text, choices] : m_texts) {
            for (const CChoice& choice : choices)
                m_index.push_back({text, choice.rank, choice.stamp, &choice});
        }
        m_bIndexed = true;
    }
    return m_index;
}
