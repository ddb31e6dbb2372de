/*
 * Reduces a word's readings to those that hold no other, and decides whether one word implies
 * another. Both rest on HoldsOneOf, which looks up stretches of a text in a hash set, so its cost
 * grows with the text and the longest entry, not with the number of readings.
 */
#include "search/SearchWord.h"

#include <algorithm>
#include <unordered_set>

namespace {

// Whether some stretch of text is one of texts, none of which is longer than nLongest bytes.
bool HoldsOneOf(std::string_view text, const std::unordered_set<std::string_view>& texts,
                std::size_t nLongest) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        for (std::size_t n = 1; n <= nLongest && at + n <= text.size(); ++n) {
            if (texts.contains(text.substr(at, n)))
                return true;
        }
    }
    return false;
}

} // namespace

CSearchWord::CSearchWord(std::string text, std::vector<std::string> readings)
    : m_text(std::move(text)) {
    // Shortest first, so that a reading meets any shorter one it holds already in kept: "天気" is
    // kept, then "天気予報" is dropped. A duplicate holds its twin and goes too.
    std::sort(readings.begin(), readings.end(),
              [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    m_readings.reserve(readings.size()); // kept views them
    // Views the member, as the parameter text has been moved from.
    std::unordered_set<std::string_view> kept{m_text};
    std::size_t nLongest = m_text.size();
    for (std::string& reading : readings) {
        if (reading.empty() || HoldsOneOf(reading, kept, nLongest))
            continue;
        m_readings.push_back(std::move(reading));
        // The view must be of the stored string, since reading is now moved from.
        kept.insert(m_readings.back());
        nLongest = std::max(nLongest, m_readings.back().size());
    }
}

bool CSearchWord::LiterallyIn(std::string_view text) const {
    return text.find(m_text) != std::string_view::npos;
}

bool CSearchWord::ReadIn(std::string_view text) const {
    return std::any_of(m_readings.begin(), m_readings.end(), [&](const std::string& reading) {
        return text.find(reading) != std::string_view::npos;
    });
}

bool CSearchWord::Implies(const CSearchWord& other) const {
    std::unordered_set<std::string_view> others{other.m_text};
    std::size_t nLongest = other.m_text.size();
    for (const std::string& reading : other.m_readings) {
        others.insert(reading);
        nLongest = std::max(nLongest, reading.size());
    }
    // A text may match through m_text or any one reading, so each of them must hold other's text
    // or one of its readings; a single one that doesn't makes the answer false.
    return HoldsOneOf(m_text, others, nLongest) &&
           std::all_of(m_readings.begin(), m_readings.end(), [&](const std::string& reading) {
               return HoldsOneOf(reading, others, nLongest);
           });
}
