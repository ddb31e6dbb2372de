#include "store/PrefixIndex.h"

#include "store/SortByText.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>

namespace {

// Below this many entries no index is kept: a walk answers in a fraction of a millisecond
// (0.17 ms over 50,000 titles), and the list's changes cost nothing more.
constexpr size_t kKeptFrom = 50'000;

// Small enough that a change, which touches one block, costs microseconds; large enough that
// the blocks' minima over a million entries are read in microseconds too.
constexpr size_t kBlock = 512;
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

} // namespace

CPrefixIndex::CPrefixIndex(const CUrlEntries& entries, TextOf textOf)
    : m_entries(entries), m_textOf(textOf) {}

std::string_view CPrefixIndex::Text(std::uint32_t pos) const {
    return (m_entries[pos - 1].*m_textOf)();
}

void CPrefixIndex::Rebuild() {
    Wait();
    m_bReady = false;
    m_blocks.clear();
    m_bKept = m_entries.size() >= kKeptFrom;
    if (!m_bKept)
        return;
    m_builder = std::jthread([this](std::stop_token stop) {
        std::vector<Block> blocks = Built(stop);
        if (stop.stop_requested())
            return;
        m_blocks = std::move(blocks);
        m_bReady.store(true, std::memory_order_release);
    });
}

void CPrefixIndex::Discard() {
    m_builder.request_stop();
    Wait();
    m_bReady = false;
    m_blocks.clear();
    m_bKept = false;
}

bool CPrefixIndex::Ready() const {
    return m_bReady.load(std::memory_order_acquire);
}

void CPrefixIndex::Wait() {
    if (m_builder.joinable())
        m_builder.join();
}

std::vector<CPrefixIndex::Block> CPrefixIndex::Built(std::stop_token stop) const {
    const CSortedPositions sorted = SortByText(
        static_cast<std::uint32_t>(m_entries.size()),
        [this](std::uint32_t pos) { return Text(pos); }, stop);
    std::vector<Block> blocks;
    if (stop.stop_requested())
        return blocks;
    for (size_t first = 0; first < sorted.size(); first += kBlock) {
        Block& block = blocks.emplace_back();
        block.positions.assign(sorted.begin() + first,
                               sorted.begin() + std::min(first + kBlock, sorted.size()));
        block.smallest = *std::min_element(block.positions.begin(), block.positions.end());
    }
    return blocks;
}

// The first slot whose position is not before, that is for which before gives false; before
// is true for a first stretch of the positions in their order and false after it.
template <typename Before> CPrefixIndex::Slot CPrefixIndex::FirstNot(const Before& before) const {
    const auto block =
        std::partition_point(m_blocks.begin(), m_blocks.end(),
                             [&](const Block& each) { return before(each.positions.back()); });
    if (block == m_blocks.end())
        return {m_blocks.size(), 0};
    const auto at = std::partition_point(block->positions.begin(), block->positions.end(), before);
    return {static_cast<size_t>(block - m_blocks.begin()),
            static_cast<size_t>(at - block->positions.begin())};
}

// The slot of pos, or where it would stand, with the texts read through textOf.
template <typename Texts>
CPrefixIndex::Slot CPrefixIndex::SlotOf(std::uint32_t pos, const Texts& textOf) const {
    const auto key = std::make_tuple(textOf(pos), pos);
    return FirstNot(
        [&](std::uint32_t other) { return std::make_tuple(textOf(other), other) < key; });
}

void CPrefixIndex::Add(int pos) {
    Wait();
    if (!m_bKept) {
        if (m_entries.size() >= kKeptFrom)
            Rebuild();
        return;
    }
    const auto position = static_cast<std::uint32_t>(pos);
    Slot slot = SlotOf(position, [this](std::uint32_t each) { return Text(each); });
    if (m_blocks.empty())
        m_blocks.emplace_back().smallest = position;
    if (slot.block == m_blocks.size())
        slot = {m_blocks.size() - 1, m_blocks.back().positions.size()};
    Block& block = m_blocks[slot.block];
    block.positions.insert(block.positions.begin() + slot.offset, position);
    block.smallest = std::min(block.smallest, position);
    if (block.positions.size() < 2 * kBlock)
        return;
    // Split in two, so that every change stays as cheap as one block.
    Block second;
    second.positions.assign(block.positions.begin() + kBlock, block.positions.end());
    block.positions.resize(kBlock);
    block.positions.shrink_to_fit();
    for (Block* half : {&block, &second})
        half->smallest = *std::min_element(half->positions.begin(), half->positions.end());
    m_blocks.insert(m_blocks.begin() + slot.block + 1, std::move(second));
}

void CPrefixIndex::Remove(int pos) {
    Wait();
    if (!m_bKept)
        return;
    RemoveAt(
        SlotOf(static_cast<std::uint32_t>(pos), [this](std::uint32_t each) { return Text(each); }));
}

void CPrefixIndex::RemoveAt(Slot slot) {
    Block& block = m_blocks[slot.block];
    const std::uint32_t removed = block.positions[slot.offset];
    block.positions.erase(block.positions.begin() + slot.offset);
    if (block.positions.empty())
        m_blocks.erase(m_blocks.begin() + slot.block);
    else if (removed == block.smallest)
        block.smallest = *std::min_element(block.positions.begin(), block.positions.end());
}

void CPrefixIndex::Shift(int from, int delta) {
    Wait();
    if (!m_bKept)
        return;
    // No position is past the list's length plus one: deleting the last entry shifts
    // nothing, so that emptying a list from its end stays cheap.
    if (from > static_cast<int>(m_entries.size()) + 1)
        return;
    const auto moved = [&](std::uint32_t& pos) {
        if (pos >= static_cast<std::uint32_t>(from))
            pos = static_cast<std::uint32_t>(static_cast<int>(pos) + delta);
    };
    // A block's smallest position moves only when all of the block does.
    for (Block& block : m_blocks) {
        std::for_each(block.positions.begin(), block.positions.end(), moved);
        moved(block.smallest);
    }
}

// The order kept, no block changes its texts' order, nor its smallest position.
void CPrefixIndex::Renumber(std::span<const std::uint32_t> newPosition) {
    Wait();
    if (!m_bKept)
        return;
    for (Block& block : m_blocks) {
        for (std::uint32_t& pos : block.positions)
            pos = newPosition[pos];
        block.smallest = newPosition[block.smallest];
    }
}

void CPrefixIndex::Swapped(int a, int b) {
    Wait();
    if (!m_bKept)
        return;
    const auto posA = static_cast<std::uint32_t>(a);
    const auto posB = static_cast<std::uint32_t>(b);
    if (Text(posA) == Text(posB))
        return;
    // Both are still filed under their old texts, which the other now holds: taken out
    // through those, they go back in under their new ones.
    const auto filedText = [&](std::uint32_t pos) {
        return Text(pos == posA ? posB : pos == posB ? posA : pos);
    };
    RemoveAt(SlotOf(posA, filedText));
    RemoveAt(SlotOf(posB, filedText));
    Add(a);
    Add(b);
}

int CPrefixIndex::FirstWithPrefix(std::string_view prefix) const {
    // Empty texts come first, then the texts from prefix on, those that begin with it first.
    const Slot first = FirstNot([&](std::uint32_t pos) {
        const std::string_view text = Text(pos);
        return text.empty() || text < prefix;
    });
    const Slot last = FirstNot([&](std::uint32_t pos) {
        const std::string_view text = Text(pos);
        return text.empty() || text < prefix || text.starts_with(prefix);
    });
    std::uint32_t smallest = kNone;
    const auto scan = [&](size_t block, size_t from, size_t to) {
        const auto& positions = m_blocks[block].positions;
        smallest =
            std::min(smallest, *std::min_element(positions.begin() + from, positions.begin() + to));
    };
    if (first.block == last.block) {
        if (first.offset < last.offset)
            scan(first.block, first.offset, last.offset);
    } else {
        scan(first.block, first.offset, m_blocks[first.block].positions.size());
        for (size_t block = first.block + 1; block < last.block; ++block)
            smallest = std::min(smallest, m_blocks[block].smallest);
        if (last.block < m_blocks.size() && last.offset > 0)
            scan(last.block, 0, last.offset);
    }
    return smallest == kNone ? 0 : static_cast<int>(smallest);
}

int CPrefixIndex::FirstEqual(std::string_view text) const {
    // Equal texts stand in list order: the first of them is the answer.
    const Slot first = FirstNot([&](std::uint32_t pos) { return Text(pos) < text; });
    if (first.block == m_blocks.size())
        return 0;
    const std::uint32_t pos = m_blocks[first.block].positions[first.offset];
    return Text(pos) == text ? static_cast<int>(pos) : 0;
}
