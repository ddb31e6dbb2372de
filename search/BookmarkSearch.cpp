#include "search/BookmarkSearch.h"

#include "search/BestHits.h"
#include "search/FoldedList.h"
#include "search/Marks.h"
#include "search/Needle.h"
#include "search/NeedleSet.h"
#include "search/Readings.h"
#include "search/SearchQuery.h"
#include "search/TitleWordStarts.h"
#include "store/UrlStore.h"
#include "threads/Parallel.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <string_view>

namespace {

using Part = CFoldedList::Part;

// Fewer entries than this a thread searches sooner than another is started.
constexpr std::size_t kSearchedInParts = 20'000;
// The next keystroke looks only at this Find's matches when they are at most this share of
// the list; a larger share is read as fast by walking the whole list again.
constexpr std::size_t kNarrowedShare = 16;
// Once fewer than one entry of a part in this many is still in question, the next word is looked
// for in each of them, not in the whole part.
constexpr std::size_t kFewInQuestion = 16;

// A bit for each entry of a part, entry k at bit k % 64 of word k / 64.
using Bits = std::vector<std::uint64_t>;

// A scan for one text stops seldom and steps over bytes many times as fast as a pass for many
// (NeedleSet.h): up to this many readings are looked for one by one.
constexpr std::size_t kReadingsOneByOne = 8;

// A typed word's texts to look for: as typed, and as read, few readings one by one, many that
// begin beyond ASCII in one pass.
struct CWordNeedles {
    CNeedle literal;
    std::vector<CNeedle> oneByOne;
    CNeedleSet readings;

    bool ReadIn(std::string_view entry) const {
        return readings.In(entry) ||
               std::any_of(oneByOne.begin(), oneByOne.end(),
                           [&](const CNeedle& needle) { return needle.In(entry); });
    }
    void MarkReaders(const Part& part, std::uint64_t* bits) const {
        for (const CNeedle& needle : oneByOne)
            needle.MarkHolders(part, bits);
        if (!readings.Empty())
            readings.MarkHolders(part, bits);
    }
    // Of the entries in question, those that hold the word as typed, and those that hold it
    // only as read: a scan of the whole part, unless every one holds it as typed.
    void MarkAll(const Part& part, const Bits& inQuestion, Bits& literally, Bits& read) const {
        literal.MarkHolders(part, literally.data());
        bool bAllLiteral = true;
        for (std::size_t i = 0; i < inQuestion.size(); ++i)
            bAllLiteral = bAllLiteral && (inQuestion[i] & ~literally[i]) == 0;
        if (!bAllLiteral)
            MarkReaders(part, read.data());
    }
    // The same, looking at each entry in question.
    void MarkAmong(const Part& part, const Bits& inQuestion, Bits& literally, Bits& read) const {
        for (std::size_t i = 0; i < inQuestion.size(); ++i) {
            for (std::uint64_t bits = inQuestion[i]; bits != 0; bits &= bits - 1) {
                const int bit = std::countr_zero(bits);
                const std::string_view entry = part.Entry(i * 64 + static_cast<std::size_t>(bit));
                if (literal.In(entry))
                    literally[i] |= std::uint64_t{1} << bit;
                else if (ReadIn(entry))
                    read[i] |= std::uint64_t{1} << bit;
            }
        }
    }
};

std::vector<CWordNeedles> NeedlesOf(const CSearchQuery& query) {
    std::vector<CWordNeedles> needles;
    for (const CSearchWord& word : query.Words()) {
        const bool bOneByOne = word.Readings().size() <= kReadingsOneByOne;
        std::vector<CNeedle> oneByOne;
        std::vector<std::string_view> beyond;
        for (const std::string& reading : word.Readings()) {
            if (bOneByOne || static_cast<unsigned char>(reading[0]) < 0x80)
                oneByOne.emplace_back(reading);
            else
                beyond.push_back(reading);
        }
        needles.push_back({CNeedle(word.Text()), std::move(oneByOne), CNeedleSet(beyond)});
    }
    return needles;
}

// One thread's share of a Find: the best of what it found, and, while they are few, the
// position of every match.
struct CShare {
    CBestHits best;
    std::vector<int> matches;
};

class CFinder {
public:
    // sample: a part of the list, where the words are counted to look for the rarest first.
    CFinder(const CSearchQuery& query, const Part& sample, std::size_t nKeptMatches);

    // Every entry of part, whose first entry is at position first.
    void SearchPart(const Part& part, int first, CShare& share) const;
    // One entry, at position pos.
    void SearchEntry(std::string_view entry, int pos, CShare& share) const;

private:
    void Found(std::string_view entry, int pos, bool bRead, CShare& share) const;

    const CSearchQuery& m_query;
    const CTitleWordStarts m_titleWordStarts;
    std::vector<CWordNeedles> m_needles;
    std::size_t m_nKeptMatches;
};

CFinder::CFinder(const CSearchQuery& query, const Part& sample, std::size_t nKeptMatches)
    : m_query(query), m_titleWordStarts(query), m_needles(NeedlesOf(query)),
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

} // namespace

struct CBookmarkSearch::Impl {
    Impl(const CUrlStore& store, const CReadings& readings)
        : store(store), readings(readings), folded(store) {}

    const CUrlStore& store;
    const CReadings& readings;
    CFoldedList folded;
    // The last Find, while every match of it is kept: the next one may look at those alone.
    std::optional<CSearchQuery> last;
    std::vector<int> lastMatches;
    std::uint64_t nLastVersion = 0;
};

CBookmarkSearch::CBookmarkSearch(const CUrlStore& store)
    : CBookmarkSearch(store, CReadings::System()) {}

CBookmarkSearch::CBookmarkSearch(const CUrlStore& store, const CReadings& readings)
    : m_pImpl(std::make_unique<Impl>(store, readings)) {}

CBookmarkSearch::~CBookmarkSearch() = default;

void CBookmarkSearch::WaitUntilReady() const {
    m_pImpl->folded.Parts();
}

CSearchResult CBookmarkSearch::Find(const CString& typed, std::size_t nMaxHits) const {
    Impl& impl = *m_pImpl;
    CSearchQuery query(typed, impl.readings);
    const std::vector<Part>& parts = impl.folded.Parts();
    std::vector<int> firsts; // each part's first position
    std::size_t nEntries = 0;
    for (const Part& part : parts) {
        firsts.push_back(static_cast<int>(nEntries) + 1);
        nEntries += part.starts.size();
    }
    const bool bNarrowed =
        impl.last && impl.nLastVersion == impl.folded.Version() && query.Narrows(*impl.last);
    impl.last.reset();
    if (query.IsEmpty() || nEntries == 0)
        return {};

    const CFinder finder(query, parts.front(), nEntries / kNarrowedShare);
    const std::vector<int>& candidates = impl.lastMatches;
    const std::size_t nShares = std::min(
        PartsFor(bNarrowed ? candidates.size() : nEntries, kSearchedInParts), parts.size());
    std::vector<CShare> shares(nShares, CShare{CBestHits(nMaxHits), {}});
    RunInParts(nShares, [&](std::size_t k) {
        if (!bNarrowed) {
            for (std::size_t p = parts.size() * k / nShares; p < parts.size() * (k + 1) / nShares;
                 ++p)
                finder.SearchPart(parts[p], firsts[p], shares[k]);
            return;
        }
        std::size_t p = 0;
        for (std::size_t i = candidates.size() * k / nShares;
             i < candidates.size() * (k + 1) / nShares; ++i) {
            const int pos = candidates[i];
            while (p + 1 < parts.size() && firsts[p + 1] <= pos)
                ++p;
            finder.SearchEntry(parts[p].Entry(static_cast<std::size_t>(pos - firsts[p])), pos,
                               shares[k]);
        }
    });

    CSearchResult result;
    result.m_leftOut = query.GetLeftOut();
    std::vector<const CBestHits*> best;
    std::vector<int> matches;
    for (const CShare& share : shares) {
        result.m_nMatches += share.best.Found();
        best.push_back(&share.best);
        matches.insert(matches.end(), share.matches.begin(), share.matches.end());
    }
    for (const int pos : CBestHits::Best(best, nMaxHits)) {
        CSearchHit& hit = result.m_hits.emplace_back(CSearchHit{pos, {}, {}});
        MarkWords(query, impl.store.TitleAt(pos), impl.store.UrlAt(pos), hit);
    }
    if (matches.size() <= nEntries / kNarrowedShare) {
        impl.lastMatches = std::move(matches);
        impl.last = std::move(query);
        impl.nLastVersion = impl.folded.Version();
    }
    return result;
}
