#pragma once

#include "search/FoldedParts.h"
#include "store/ListWatcher.h"

#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class CUrlStore;

// The titles and URLs of a store's list as the search compares them, in parts (FoldedParts.h):
// only a text that folding changes is kept folded there, any other is read where the store
// keeps it. It follows every change of the list: a list read whole is folded afresh on threads
// of its own, a single entry at once.
class CFoldedList : private CListWatcher {
public:
    using Part = CFoldedPart;

    explicit CFoldedList(const CUrlStore& store);
    ~CFoldedList();
    CFoldedList(const CFoldedList&) = delete;
    CFoldedList& operator=(const CFoldedList&) = delete;

    // The parts in list order, the first beginning with entry 1; waits for a fold under way.
    const std::vector<Part>& Parts();
    // Changes with every change of the list.
    std::uint64_t Version() const { return m_nVersion; }

private:
    void ListChanging() override;
    void ListChanged(const CListChange& change) override;
    void StartFolding();
    void StopFolding();
    std::vector<Part> Folded(std::stop_token stop) const; // unfinished once stop is requested
    // Entries [first, first + nOld) of the list from position `first` on are folded again:
    // nNew of them are there now.
    void Refold(int first, int nOld, int nNew);

    const CUrlStore& m_store;
    std::vector<Part> m_parts;
    std::uint64_t m_nVersion = 0;
    bool m_bFolded = false; // m_parts holds the list
    std::jthread m_folder;
};
