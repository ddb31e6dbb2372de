#include "search/WordNeedles.h"

#include "search/SearchQuery.h"

#include <bit>
#include <cstring>
#include <string>
#include <utility>

namespace {

// A scan for one text stops seldom and steps over bytes many times as fast as a pass for many
// (NeedleSet.h): up to this many readings are looked for one by one.
constexpr std::size_t kReadingsOneByOne = 8;

using Part = CFoldedList::Part;

// The entries of the part whose folded texts hold the needle, found in one pass through the
// part's bytes: each sets the entry's bit in holders (entry k at bit k % 64 of word k / 64)
// and, where it lies in the title, in inTitle too; a match that runs from one text into the
// next is none. Once an entry holds it, the pass goes on at the next entry.
template <class Needle>
void MarkFoldedHolders(const Part& part, const Needle& needle, std::uint64_t* holders,
                       std::uint64_t* inTitle) {
    const std::string_view bytes(part.bytes);
    std::size_t k = 0;
    for (CMatch match = needle.Next(bytes, 0); match.begin != std::string_view::npos;
         match = needle.Next(bytes, match.begin + 1)) {
        while (part.End(k) <= match.begin)
            ++k;
        if (match.begin + match.size > part.End(k))
            continue;
        const std::uint64_t bit = std::uint64_t{1} << (k % 64);
        holders[k / 64] |= bit;
        bool bTitle = part.kept[k] == Part::kTitle;
        if (part.kept[k] == (Part::kTitle | Part::kUrl)) {
            const std::size_t start = part.starts[k];
            bTitle = !std::memchr(bytes.data() + start, '\n', match.begin - start);
        }
        if (bTitle)
            inTitle[k / 64] |= bit;
        match.begin = part.End(k) - 1;
    }
}

// Once the part's folded bytes are looked through, the store's texts of the entries in
// question that may tell more, one by one: a title the folded bytes do not hold, where the
// needle was not found in it, when it matters where it lies; a URL there, when the entry does
// not hold it yet. They lie far apart in the store's memory: the kinds of byte each URL holds
// tell most of them without a read.
template <class Needle>
void MarkHolders(const Part& part, const CUrlStore& store, int first, const Needle& needle,
                 const CWordNeedles::Bits& inQuestion, std::uint64_t* holders,
                 std::uint64_t* inTitle, bool bWhere) {
    MarkFoldedHolders(part, needle, holders, inTitle);
    const std::uint32_t kinds = needle.Kinds();
    const auto holdsUrl = [&](std::uint32_t urlKinds, int pos) {
        return (urlKinds & kinds) == kinds &&
               (needle.KnownByKinds() || needle.In(store.UrlAt(pos)));
    };
    for (std::size_t i = 0; i < inQuestion.size(); ++i) {
        const std::uint64_t inTitles = inQuestion[i] & part.storedTitles[i] & ~inTitle[i] &
                                       (bWhere ? ~std::uint64_t{0} : ~holders[i]);
        const std::uint64_t inUrls = inQuestion[i] & part.storedUrls[i] & ~holders[i];
        for (std::uint64_t bits = inTitles | inUrls; bits != 0; bits &= bits - 1) {
            const int bit = std::countr_zero(bits);
            const std::uint64_t mask = std::uint64_t{1} << bit;
            const std::size_t k = i * 64 + static_cast<std::size_t>(bit);
            const int pos = first + static_cast<int>(k);
            if ((inTitles & mask) && needle.In(store.TitleAt(pos))) {
                holders[i] |= mask;
                inTitle[i] |= mask;
            } else if ((inUrls & mask) && holdsUrl(part.urlKinds[k], pos)) {
                holders[i] |= mask;
            }
        }
    }
}

} // namespace

std::vector<CWordNeedles> CWordNeedles::Of(const CSearchQuery& query) {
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

void CWordNeedles::MarkAll(const Part& part, const CUrlStore& store, int first,
                           const Bits& inQuestion, Holders& holders) const {
    MarkHolders(part, store, first, literal, inQuestion, holders.literally.data(),
                holders.inTitle.data(), true);
    bool bAllLiteral = true;
    for (std::size_t i = 0; i < inQuestion.size(); ++i)
        bAllLiteral = bAllLiteral && (inQuestion[i] & ~holders.literally[i]) == 0;
    if (bAllLiteral)
        return;
    // Where a reading lies tells nothing of the ranks.
    thread_local Bits readInTitle;
    readInTitle.assign(inQuestion.size(), 0);
    for (const CNeedle& needle : oneByOne)
        MarkHolders(part, store, first, needle, inQuestion, holders.read.data(), readInTitle.data(),
                    false);
    if (!readings.Empty())
        MarkHolders(part, store, first, readings, inQuestion, holders.read.data(),
                    readInTitle.data(), false);
}

void CWordNeedles::MarkAmong(const Part& part, const CUrlStore& store, int first,
                             const Bits& inQuestion, Holders& holders) const {
    for (std::size_t i = 0; i < inQuestion.size(); ++i) {
        for (std::uint64_t bits = inQuestion[i]; bits != 0; bits &= bits - 1) {
            const int bit = std::countr_zero(bits);
            const std::size_t k = i * 64 + static_cast<std::size_t>(bit);
            const CFoldedTexts entry = part.TextsOf(k, store, first + static_cast<int>(k));
            const std::uint64_t mask = std::uint64_t{1} << bit;
            if (literal.In(entry.title)) {
                holders.literally[i] |= mask;
                holders.inTitle[i] |= mask;
            } else if (literal.In(entry.url)) {
                holders.literally[i] |= mask;
            } else if (ReadIn(entry.title) || ReadIn(entry.url)) {
                holders.read[i] |= mask;
            }
        }
    }
}
