#include "store/SortByText.h"

#include "threads/Parallel.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <memory>
#include <random>
#include <utility>

namespace {

// Each position is sorted with the next bytes of its text beside it, so that most comparisons
// read no text: once the positions are out of list order, reading a text is a cache miss.
struct Item {
    // The window's bytes from the sort's depth on, the first highest, zeros past the text's
    // end; in the lowest byte how many bytes are left from that depth, kWindow + 1 for more
    // than the window holds. Two texts compare as their keys do, unless both go on past the
    // window with the same bytes in it.
    std::uint64_t key;
    std::uint32_t pos;
    bool operator<(const Item& other) const {
        return key != other.key ? key < other.key : pos < other.pos;
    }
};

constexpr size_t kWindow = 7;
constexpr std::uint64_t kGoesOn = kWindow + 1;
// Groups smaller than this are sorted by comparison sooner than byte by byte.
constexpr size_t kCompared = 64;

// Fewer items than this are sorted on one thread sooner than several are started.
constexpr size_t kLeastPerPart = 20'000;
// Buckets per thread, so that one that holds more than its share does not keep the others
// waiting; and sampled texts per bucket, enough to cut the buckets about equal.
constexpr size_t kBucketsPerPart = 8;
constexpr size_t kSamplesPerBucket = 64;

std::uint64_t KeyAt(std::string_view text, size_t depth) {
    const size_t rest = text.size() - depth;
    std::uint64_t bytes = 0;
    if (rest > 0)
        std::memcpy(&bytes, text.data() + depth, std::min(rest, sizeof bytes));
    if constexpr (std::endian::native == std::endian::little)
        bytes = __builtin_bswap64(bytes);
    return (bytes & ~std::uint64_t{0xff}) | std::min<std::uint64_t>(rest, kGoesOn);
}

// How many first bytes a and b share, given that they share the first `from`: compared eight
// at a time.
size_t SharedBytes(std::string_view a, std::string_view b, size_t from) {
    const size_t most = std::min(a.size(), b.size());
    for (; from + sizeof(std::uint64_t) <= most; from += sizeof(std::uint64_t)) {
        std::uint64_t wordA;
        std::uint64_t wordB;
        std::memcpy(&wordA, a.data() + from, sizeof wordA);
        std::memcpy(&wordB, b.data() + from, sizeof wordB);
        if (wordA != wordB) {
            const std::uint64_t differ = wordA ^ wordB;
            const int same = std::endian::native == std::endian::little ? std::countr_zero(differ)
                                                                        : std::countl_zero(differ);
            return from + same / 8;
        }
    }
    while (from < most && a[from] == b[from])
        ++from;
    return from;
}

// How many bytes from depth on all the group's texts share.
size_t Shared(const Item* first, const Item* last, size_t depth, const TextAt& text) {
    std::string_view head = text(first->pos).substr(depth);
    for (const Item* item = first + 1; item != last && !head.empty(); ++item)
        head = head.substr(0, SharedBytes(head, text(item->pos).substr(depth), 0));
    return head.size();
}

// Sorts a group of texts that share their first depth bytes, keyed by their bytes from there:
// split by the first byte of the keys that differs, in a stable pass that keeps equal keys in
// position order; a run of equal keys whose texts go on is keyed by their next bytes, the
// bytes they all share stepped over at once, and split again. Small groups are sorted by
// comparison. Iterative, so that long shared stretches cannot exhaust the stack. The scratch
// space is the caller's, kept from group to group: new memory is slow to touch the first time.
void SortGroup(Item* first, Item* last, size_t depth, const TextAt& text, std::stop_token stop,
               std::vector<Item>& scratch) {
    struct Group {
        Item* first;
        Item* last;
        size_t depth;
    };
    if (scratch.size() < static_cast<size_t>(last - first))
        scratch.resize(last - first);
    std::vector<Group> todo{{first, last, depth}};
    const auto goOn = [&](Item* run, Item* end, size_t depth) {
        if (end - run < 2 || (run->key & 0xff) != kGoesOn)
            return;
        size_t next = depth + kWindow;
        next += Shared(run, end, next, text);
        for (Item* item = run; item != end; ++item)
            item->key = KeyAt(text(item->pos), next);
        todo.push_back({run, end, next});
    };
    while (!todo.empty() && !stop.stop_requested()) {
        const auto [group, end, depth] = todo.back();
        todo.pop_back();
        const size_t n = end - group;
        if (n < kCompared) {
            std::sort(group, end);
            for (Item* run = group; run != end;) {
                Item* const runEnd = std::find_if(
                    run + 1, end, [&](const Item& item) { return item.key != run->key; });
                goOn(run, runEnd, depth);
                run = runEnd;
            }
            continue;
        }
        std::uint64_t differ = 0;
        for (const Item* item = group; item != end; ++item)
            differ |= item->key ^ group->key;
        if (differ == 0) {
            goOn(group, end, depth);
            continue;
        }
        const int shift = 56 - (std::countl_zero(differ) & ~7);
        const auto byteOf = [shift](const Item& item) { return (item.key >> shift) & 0xff; };
        std::array<size_t, 257> starts{};
        for (const Item* item = group; item != end; ++item)
            ++starts[byteOf(*item) + 1];
        for (size_t b = 1; b < starts.size(); ++b)
            starts[b] += starts[b - 1];
        std::array<size_t, 257> next = starts;
        for (const Item* item = group; item != end; ++item)
            scratch[next[byteOf(*item)]++] = *item;
        std::copy(scratch.begin(), scratch.begin() + n, group);
        for (size_t b = 0; b < 256; ++b) {
            if (starts[b + 1] - starts[b] > 1)
                todo.push_back({group + starts[b], group + starts[b + 1], depth});
        }
    }
}

// Texts that cut the sorted order into nBuckets about equal parts, in order, from a sample.
std::vector<std::string_view> Splitters(std::uint32_t count, size_t nBuckets, const TextAt& text) {
    std::minstd_rand random(count);
    std::uniform_int_distribution<std::uint32_t> anyPos(1, count);
    std::vector<std::string_view> sample(nBuckets * kSamplesPerBucket);
    for (std::string_view& each : sample)
        each = text(anyPos(random));
    std::sort(sample.begin(), sample.end());
    std::vector<std::string_view> splitters;
    for (size_t b = 1; b < nBuckets; ++b)
        splitters.push_back(sample[b * kSamplesPerBucket]);
    return splitters;
}

// The splitters' keys from the bytes all of them share on: a text between the first and the
// last shares those bytes too, and finds its place among them by its key, most often without
// reading its bytes again.
struct SplitterKeys {
    size_t shared = 0;
    std::vector<std::uint64_t> keys;
};

SplitterKeys KeysOf(const std::vector<std::string_view>& splitters) {
    SplitterKeys keys;
    if (splitters.empty())
        return keys;
    keys.shared = SharedBytes(splitters.front(), splitters.back(), 0);
    for (std::string_view splitter : splitters)
        keys.keys.push_back(KeyAt(splitter, keys.shared));
    return keys;
}

// The bucket of text: how many splitters are not greater than it.
size_t BucketOf(std::string_view text, const std::vector<std::string_view>& splitters,
                const SplitterKeys& keys) {
    if (splitters.empty() || text < splitters.front())
        return 0;
    if (!(text < splitters.back()))
        return splitters.size();
    const std::uint64_t key = KeyAt(text, keys.shared);
    size_t low = 1;
    size_t high = splitters.size() - 1;
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        const bool bBelow = key != keys.keys[mid]     ? key < keys.keys[mid]
                            : (key & 0xff) == kGoesOn ? text < splitters[mid]
                                                      : false;
        if (bBelow)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

} // namespace

// The positions are cut into buckets of texts between splitters, each bucket holding its
// positions in their order, and the buckets are sorted side by side.
CSortedPositions SortByText(std::uint32_t count, const TextAt& text, std::stop_token stop) {
    if (count == 0)
        return {};
    const size_t nParts = PartsFor(count, kLeastPerPart);
    const size_t nBuckets = nParts * kBucketsPerPart;
    const std::vector<std::string_view> splitters = Splitters(count, nBuckets, text);
    const SplitterKeys splitterKeys = KeysOf(splitters);
    const auto partStart = [&](size_t k) { return static_cast<std::uint32_t>(count * k / nParts); };
    // The texts of a bucket between two splitters share the bytes that the two share.
    std::vector<size_t> depthOf(nBuckets);
    for (size_t b = 1; b + 1 < nBuckets; ++b)
        depthOf[b] = SharedBytes(splitters[b - 1], splitters[b], 0);
    const std::unique_ptr<std::uint8_t[]> bucketOf =
        std::make_unique_for_overwrite<std::uint8_t[]>(count);
    // Row k: how many positions of part k go to each bucket; then where the first of them goes.
    std::vector<std::vector<size_t>> at(nParts, std::vector<size_t>(nBuckets));
    RunInParts(nParts, [&](size_t k) {
        for (std::uint32_t i = partStart(k); i < partStart(k + 1); ++i) {
            const size_t b = BucketOf(text(i + 1), splitters, splitterKeys);
            bucketOf[i] = static_cast<std::uint8_t>(b);
            ++at[k][b];
        }
    });
    if (stop.stop_requested())
        return {};
    std::vector<size_t> bucketStart(nBuckets + 1);
    size_t offset = 0;
    for (size_t b = 0; b < nBuckets; ++b) {
        bucketStart[b] = offset;
        for (size_t k = 0; k < nParts; ++k)
            offset += std::exchange(at[k][b], offset);
    }
    bucketStart[nBuckets] = offset;
    // Its pages, as bucketOf's, are first written by the threads that fill it in.
    const std::unique_ptr<Item[]> items = std::make_unique_for_overwrite<Item[]>(count);
    RunInParts(nParts, [&](size_t k) {
        for (std::uint32_t i = partStart(k); i < partStart(k + 1); ++i) {
            const size_t b = bucketOf[i];
            items[at[k][b]++] = {KeyAt(text(i + 1), depthOf[b]), i + 1};
        }
    });
    std::atomic<size_t> nextBucket = 0;
    RunInParts(nParts, [&](size_t) {
        std::vector<Item> scratch;
        for (size_t b; (b = nextBucket++) < nBuckets && !stop.stop_requested();)
            SortGroup(items.get() + bucketStart[b], items.get() + bucketStart[b + 1], depthOf[b],
                      text, stop, scratch);
    });
    CSortedPositions positions(count);
    RunInParts(nParts, [&](size_t k) {
        std::transform(items.get() + partStart(k), items.get() + partStart(k + 1),
                       positions.begin() + partStart(k), [](const Item& item) { return item.pos; });
    });
    return positions;
}
