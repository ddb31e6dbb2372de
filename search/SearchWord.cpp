/*
 * Trims a typed word's readings to those that can find something new, then tests texts against the
 * word. Whatever holds a longer reading also holds a shorter one inside it, so the constructor
 * drops the longer without changing what ReadIn finds. Implies compares two words by the same
 * containment.
 */
#include "search/SearchWord.h"

#include <algorithm>
#include <unordered_set>

namespace {

// Texts to look for in others, and their lengths: a stretch of another length is none of them.
class CTexts {
public:
    void Insert(std::string_view text) {
        m_texts.insert(text);
        if (std::find(m_lengths.begin(), m_lengths.end(), text.size()) == m_lengths.end())
            m_lengths.push_back(text.size());
    }

    // Whether some stretch of text is one of these.
    bool HeldIn(std::string_view text) const {
        for (const std::size_t n : m_lengths) {
            for (std::size_t at = 0; at + n <= text.size(); ++at) {
                if (m_texts.contains(text.substr(at, n)))
                    return true;
            }
        }
        return false;
    }

private:
    // Views only: the strings inserted must outlive this object and stay where they are.
    std::unordered_set<std::string_view> m_texts;
    std::vector<std::size_t> m_lengths;
};

} // namespace

CSearchWord::CSearchWord(std::string text, std::vector<std::string> readings)
    : m_text(std::move(text)) {
    // Shortest first, so a reading meets all that it could hold: of "てんき" and "てん", "てん" is kept
    // and "てんき" dropped.
    std::sort(readings.begin(), readings.end(),
              [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    // Were the vector to grow, short strings, whose characters lie inside the string object, would
    // move and leave views dangling.
    m_readings.reserve(readings.size()); // kept views them
    CTexts kept;
    kept.Insert(m_text);
    for (std::string& reading : readings) {
        if (reading.empty() || kept.HeldIn(reading))
            continue;
        m_readings.push_back(std::move(reading));
        kept.Insert(m_readings.back());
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

// One text of this word holding none of the other's is enough for false: "tenki" without readings
// implies "ten", not the reverse.
bool CSearchWord::Implies(const CSearchWord& other) const {
    CTexts others;
    others.Insert(other.m_text);
    for (const std::string& reading : other.m_readings)
        others.Insert(reading);
    return others.HeldIn(m_text) &&
           std::all_of(m_readings.begin(), m_readings.end(),
                       [&](const std::string& reading) { return others.HeldIn(reading); });
}
