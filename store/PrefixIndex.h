#pragma once

#include "store/UrlEntries.h"

#include <atomic>
#include <cstdint>
#include <span>
#include <stop_token>
#include <string_view>
#include <thread>
#include <vector>

// One text of every entry of a list (the titles, or the URLs) in byte order, each with its
// position, in blocks that know their smallest position: type-ahead's answer, the
// first entry in list order whose text begins with the typed text, without reading every
// entry. The list tells the index of each change, in the steps its operations take.
//
// Only a long list keeps one. Sorting a million texts takes tens of milliseconds even on
// several threads, so a rebuild runs on threads of its own while the program goes on: until
// the index is Ready (and without one) the list answers by walking its entries, and it Waits
// for it before it changes any entry. A list replaced whole, or gone, stops the rebuild instead.
class CPrefixIndex {
public:
    using TextOf = std::string_view (CUrlEntry::*)() const;
    CPrefixIndex(const CUrlEntries& entries, TextOf textOf);

    void Rebuild(); // after the whole list was replaced: starts building afresh
    // Before the whole list is replaced: a build under way stops early, and until Rebuild
    // there is no index.
    void Discard();
    bool Ready() const;
    void Wait();

    void Add(int pos);               // entry pos is new, or has just been given a new text
    void Remove(int pos);            // before entry pos goes or is given a new text
    void Shift(int from, int delta); // entries from position `from` on have moved by delta
    void Swapped(int a, int b);      // entries a and b have just exchanged their texts
    // Entries have moved, each from p to newPosition[p], in the order they stood.
    void Renumber(std::span<const std::uint32_t> newPosition);

    // Once Ready: the first position whose text is not empty and begins with prefix; 0 when
    // none.
    int FirstWithPrefix(std::string_view prefix) const;
    // Once Ready: the first position whose text equals text; 0 when none.
    int FirstEqual(std::string_view text) const;

private:
    // A run of positions in text order; the blocks in turn hold all of them in that order.
    struct Block {
        std::vector<std::uint32_t> positions;
        std::uint32_t smallest = 0;
    };
    struct Slot {
        size_t block;
        size_t offset;
    };

    std::string_view Text(std::uint32_t pos) const;
    template <typename Before> Slot FirstNot(const Before& before) const;
    template <typename Texts> Slot SlotOf(std::uint32_t pos, const Texts& textOf) const;
    void RemoveAt(Slot slot);
    std::vector<Block> Built(std::stop_token stop) const; // unfinished once stop is requested

    const CUrlEntries& m_entries;
    TextOf m_textOf;
    std::vector<Block> m_blocks; // positions by text, then by position
    bool m_bKept = false;        // the list is long enough for an index
    std::atomic<bool> m_bReady = false;
    // Last, so that it has ended before the rest goes; asked to stop first, so that a build
    // whose result would be thrown away does not hold up the list's end.
    std::jthread m_builder;
};
