#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// One bookmark opened for a text: its title and URL as the list held them, and its use count as
// of its last pick.
struct CChoice {
    std::string title;
    std::string url;
    double count = 0;
    std::int64_t stamp = 0; // the last pick, in seconds since the epoch
    // Not kept in the file: its strength on a scale that time does not change, set by the
    // history, and where the list held it when it was last looked for (0: not yet).
    double rank = 0;
    mutable int nWhere = 0;
};

// What the user opened for each text typed: a use count for each bookmark opened for it, raised
// at each pick as count × 0.9 + 1 (it tends to 10) and fading by 0.975 for each day gone by.
// A choice that faded below 0.1, or was last picked more than 90 days ago, is gone; of more
// than kMostTexts texts, the weakest go. Times are seconds since the epoch, given by the caller.
class CChoiceHistory {
public:
    using Texts = std::map<std::string, std::vector<CChoice>, std::less<>>;
    static constexpr std::size_t kMostTexts = 10'000;
    // The most a count reaches, for a reader of stored counts.
    static constexpr double kMostCount = 10;

    // A choice as kept: the stronger of two for the same text and bookmark stays.
    void Add(std::string_view text, CChoice choice);
    void Pick(std::string_view text, std::string_view title, std::string_view url,
              std::int64_t now);
    // Every choice of that bookmark; whether there was one.
    bool Forget(std::string_view title, std::string_view url);
    void Clear();
    // Drops what has faded or aged by now, then the weakest texts past kMostTexts.
    void Age(std::int64_t now);

    // Hands take the choices of every text that begins with prefix, with their counts as of
    // now, the strongest first, each bookmark once (its strongest), leaving out what has faded
    // or aged by now, until take has taken nMost of them (returned true) or none is left.
    using Take = std::function<bool(const CChoice& choice, double count)>;
    void Offer(std::string_view prefix, std::int64_t now, std::size_t nMost,
               const Take& take) const;

    const Texts& GetTexts() const { return m_texts; }
    // The count as of now.
    static double CountAt(const CChoice& choice, std::int64_t now);

private:
    // Every choice in the order of its text, for the offers of a prefix to read in one run.
    struct Indexed {
        std::string_view text;
        double rank;
        std::int64_t stamp;
        const CChoice* choice;
    };
    const std::vector<Indexed>& Index() const; // made again after every change

    Texts m_texts;
    mutable std::vector<Indexed> m_index;
    mutable bool m_bIndexed = false;
};
