#include "search/Finder.h"

#include "search/SearchQuery.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

namespace {

// Entries of the sample where the words are counted: enough to tell a rare word from a common
// one.
constexpr std::size_t kSampled = 1024;
// Once fewer than one entry of a part in this many is still in question, the next word is looked
// for in each of them, not in the whole part.
constexpr std::size_t kFewInQuestion = 16;

} // namespace

CFinder::CFinder(const CSearchQuery& query, const CUrlStore& store, const Part& sample,
                 std::size_t nKeptMatches)
    : m_query(query), m_store(store), m_titleWordStarts(query), m_needles(CWordNeedles::Of(query)),
      m_nKeptMatches(nKeptMatches) {
    std::vector<std::pair<std::size_t, std::size_t>> counts; // holders in sample, word
    const std::size_t nSampled = std::min(sample.size(), kSampled);
    for (std::size_t w = 0; w < m_needles.size(); ++w) {
        const CWordNeedles& word = m_needles[w];
        std::size_t nHolders = 0;
        for (std::size_t k = 0; k < nSampled; ++k) {
            const Texts entry = sample.TextsOf(k, store, static_cast<int>(k) + 1);
            nHolders += word.literal.In(entry.title) || word.literal.In(entry.url) ||
                        word.ReadIn(entry.title) || word.ReadIn(entry.url);
        }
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
    const std::size_t nEntries = part.size();
    const std::size_t nWords64 = (nEntries + 63) / 64;
    thread_local std::vector<std::uint64_t> matched, read, inTitle;
    thread_local CWordNeedles::Holders holders;
    matched.assign(nWords64, ~std::uint64_t{0});
    if (nEntries % 64)
        matched.back() = (std::uint64_t{1} << nEntries % 64) - 1;
    read.assign(nWords64, 0);
    inTitle = matched;
    std::size_t nInQuestion = nEntries;
    for (const CWordNeedles& word : m_needles) {
        holders.literally.assign(nWords64, 0);
        holders.inTitle.assign(nWords64, 0);
        holders.read.assign(nWords64, 0);
        if (nInQuestion * kFewInQuestion < nEntries)
            word.MarkAmong(part, m_store, first, matched, holders);
        else
            word.MarkAll(part, m_store, first, matched, holders);
        nInQuestion = 0;
        for (std::size_t i = 0; i < nWords64; ++i) {
            read[i] |= holders.read[i] & ~holders.literally[i];
            matched[i] &= holders.literally[i] | holders.read[i];
            inTitle[i] &= holders.inTitle[i];
            nInQuestion += static_cast<std::size_t>(std::popcount(matched[i]));
        }
        if (nInQuestion == 0)
            return;
    }
    for (std::size_t i = 0; i < nWords64; ++i) {
        for (std::uint64_t bits = matched[i]; bits != 0; bits &= bits - 1) {
            const std::size_t k = i * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            const int pos = first + static_cast<int>(k);
            const CHeld held = (read[i] >> (k % 64)) & 1      ? CHeld::AsRead
                               : (inTitle[i] >> (k % 64)) & 1 ? CHeld::InTitle
                                                              : CHeld::AsTyped;
            Found(part, k, pos, part.TitleOf(k, m_store, pos), held, share);
        }
    }
}

void CFinder::SearchEntry(const Part& part, std::size_t k, int pos, CShare& share) const {
    const Texts entry = part.TextsOf(k, m_store, pos);
    if (const std::optional<CHeld> held = HowHeld(entry))
        Found(part, k, pos, entry.title, *held, share);
}

// Each word, the rarest first, in the title, in the URL, then as read: the first word that
// none holds ends the look.
std::optional<CHeld> CFinder::HowHeld(const Texts& entry) const {
    CHeld held = CHeld::InTitle;
    for (const CWordNeedles& word : m_needles) {
        if (word.literal.In(entry.title))
            continue;
        if (word.literal.In(entry.url)) {
            held = std::max(held, CHeld::AsTyped);
            continue;
        }
        if (!word.ReadIn(entry.title) && !word.ReadIn(entry.url))
            return std::nullopt;
        held = CHeld::AsRead;
    }
    return held;
}

// Of a million matches most cannot pass the bar: their URLs are not read. Above every word in
// the title ranks only a bookmark that holds them all there, or whose title begins with the
// first, which RankOf tells at its first byte.
void CFinder::Found(const Part& part, std::size_t k, int pos, std::string_view title, CHeld held,
                    CShare& share) const {
    share.best.Count();
    if (share.matches.size() <= m_nKeptMatches)
        share.matches.push_back(pos);
    const CRank bar = share.best.Bar();
    if (bar == CRank::WholeBeginsTitle ||
        (bar <= CRank::WordsInTitle &&
         (held == CHeld::InTitle ? !m_titleWordStarts.MayRankAbove(title) : held == CHeld::AsRead)))
        return;
    const std::string_view host = bar > CRank::WordBeginsHost
                                      ? part.HostIn(k, part.UrlOf(k, m_store, pos))
                                      : std::string_view();
    const CRank rank = RankOf(m_query, title, host, held, bar);
    if (rank < bar)
        share.best.Add(pos, rank);
}
