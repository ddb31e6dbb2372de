#pragma once

#include "store/ListWatcher.h"

#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class CUrlStore;

// The titles and URLs of a store's list folded for the search (Folding.h), in parts of
// consecutive entries that threads search side by side. It follows every change of the list:
// a list read whole is folded afresh on threads of its own, a single entry at once.
class CFoldedList : private CListWatcher {
public:
    // Entry after entry: its folded title, a line feed, its folded URL (neither holds one).
    struct Part {
        std::string bytes;
        std::vector<std::uint16_t> starts; // where each entry begins in bytes

        std::size_t End(std::size_t k) const {
            return k + 1 < starts.size() ? starts[k + 1] : bytes.size();
        }
        std::string_view Entry(std::size_t k) const {
            return std::string_view(bytes).substr(starts[k], End(k) - starts[k]);
        }
    };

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
