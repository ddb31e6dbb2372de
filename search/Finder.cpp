#include "search/Finder.h"

#include "search/Ranking.h"
#include "search/SearchQuery.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

namespace {

// Once fewer than one entry of a part in this many is still in question, the next word is looked
// for in each of them, not in the whole part.
constexpr std::size_t kFewInQuestion = 16;

} // namespace

CFinder::CFinder(const CSearchQuery& query, const Part& sample, std::size_t nKeptMatches)
    : m_query(query), m_titleWordStarts(query), m_needles(CWordNeedles::Of(query)),
      m_nKeptMatches(nKeptMatches) {
    std::vector<std::pair<std::size_t, std::size_t>> counts; // holders in sample, word
    std::vector<std::uint64_t> holders((sample.starts.size() + 63) / 64);
    for (std::size_t w = 0; w < m_needles.size(); ++w) {
        std::fill(holders.begin(), holders.end(), 0);
        m_needles[w].literal.MarkHolders(sample, holders.data());
        m_needles[w].MarkReaders(sample, holders.data());
        std::size_t nHolders = 0;
        for (const std::uint64_t bits : holders)
            nHolders += static_cast<std::size_t>(std::popcount(bits));
        counts.emplace_back(nHolders, w);
    }
    std::stable_sort(counts.begin(), counts.end());
    std::vector<CWordNeedles> rarestFirst;
    for (const auto& [nHolders, w] : counts)
        rarestFirst.push_back(std::move(m_needles[w]));
    m_needles = std::move(rarestFirst);
}

// Each word, the rarest first, marks the entries that hold it, as typed or as read, and what
// none holds as typed is found only as read. A word as typed marking every entry still in
// question leaves its readings unread; once few entries are in question, each of them is
// looked at instead of the whole part.
void CFinder::SearchPart(const Part& part, int first, CShare& share) const {
    const std::size_t nEntries = part.starts.size();
    const std::size_t nWords64 = (nEntries + 63) / 64;
    thread_local std::vector<std::uint64_t> matched, read, literal, reading;
    matched.assign(nWords64, ~std::uint64_t{0});
    if (nEntries % 64)
        matched.back() = (std::uint64_t{1} << nEntries % 64) - 1;
    read.assign(nWords64, 0);
    std::size_t nInQuestion = nEntries;
    for (const CWordNeedles& word : m_needles) {
        literal.assign(nWords64, 0);
        reading.assign(nWords64, 0);
        if (nInQuestion * kFewInQuestion < nEntries)
            word.MarkAmong(part, matched, literal, reading);
        else
            word.MarkAll(part, matched, literal, reading);
        nInQuestion = 0;
        for (std::size_t i = 0; i < nWords64; ++i) {
            read[i] |= reading[i] & ~literal[i];
            matched[i] &= literal[i] | reading[i];
            nInQuestion += static_cast<std::size_t>(std::popcount(matched[i]));
        }
        if (nInQuestion == 0)
            return;
    }
    for (std::size_t i = 0; i < nWords64; ++i) {
        for (std::uint64_t bits = matched[i]; bits != 0; bits &= bits - 1) {
            const std::size_t k = i * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            Found(part.Entry(k), first + static_cast<int>(k), (read[i] >> (k % 64)) & 1, share);
        }
    }
}

void CFinder::SearchEntry(std::string_view entry, int pos, CShare& share) const {
    bool bRead = false;
    for (const CWordNeedles& word : m_needles) {
        if (word.literal.In(entry))
            continue;
        if (!word.ReadIn(entry))
            return;
        bRead = true;
    }
    Found(entry, pos, bRead, share);
}

void CFinder::Found(std::string_view entry, int pos, bool bRead, CShare& share) const {
    share.best.Count();
    if (share.matches.size() <= m_nKeptMatches)
        share.matches.push_back(pos);
    const CRank bar = share.best.Bar();
    if (bar == CRank::WholeBeginsTitle ||
        (bar <= CRank::WordsInTitle && !m_titleWordStarts.MayRankAbove(entry)))
        return;
    const std::size_t urlAt = entry.find('\n');
    const CRank rank = RankOf(m_query, entry.substr(0, urlAt), entry.substr(urlAt + 1), bRead, bar);
    if (rank < bar)
        share.best.Add(pos, rank);
}
