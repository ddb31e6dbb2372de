#pragma once

#include "search/Ranking.h"
#include "store/UrlStore.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

// Entries of a list as the search compares them (Folding.h), in parts of consecutive entries
// that threads search side by side.

// An entry's folded title and URL.
struct CFoldedTexts {
    std::string_view title;
    std::string_view url;
};

// Where a part's texts lie. Entry after entry, the folded texts that folding changed: its
// title, its URL, or both with a line feed between them (neither holds one); and where in
// its URL its host lies, which the ranking looks for in a million URLs at a keystroke.
// The other texts are the store's own, read where the store keeps them; the parts of a list
// kept elsewhere keep them all.
struct CFoldedPart {
    static constexpr std::uint8_t kTitle = 1;
    static constexpr std::uint8_t kUrl = 2;
    // A host that begins or ends too far into its URL to be kept: looked for again.
    static constexpr std::uint8_t kHostUnkept = 0xFF;

    std::string bytes;
    std::vector<std::uint16_t> starts; // where each entry's texts begin in bytes
    std::vector<std::uint8_t> kept;    // which of them are there: kTitle, kUrl or both
    std::vector<std::uint8_t> hostBegins;
    std::vector<std::uint8_t> hostSizes;
    // A bit for each entry (entry k at bit k % 64 of word k / 64) whose title, whose URL,
    // is the store's; and of each entry the kinds of byte its URL holds when it is the
    // store's, as most are (ByteKinds.h), else 0. Few titles are.
    std::vector<std::uint64_t> storedTitles;
    std::vector<std::uint64_t> storedUrls;
    std::vector<std::uint32_t> urlKinds;

    std::size_t size() const { return starts.size(); }
    std::size_t End(std::size_t k) const {
        return k + 1 < starts.size() ? starts[k + 1] : bytes.size();
    }
    std::string_view Kept(std::size_t k) const {
        return std::string_view(bytes).substr(starts[k], End(k) - starts[k]);
    }
    // Entry k's texts, the entry at position pos of store.
    std::string_view TitleOf(std::size_t k, const CUrlStore& store, int pos) const {
        if (!(kept[k] & kTitle))
            return store.TitleAt(pos);
        const std::string_view texts = Kept(k);
        return kept[k] & kUrl ? texts.substr(0, texts.find('\n')) : texts;
    }
    std::string_view UrlOf(std::size_t k, const CUrlStore& store, int pos) const {
        if (!(kept[k] & kUrl))
            return store.UrlAt(pos);
        const std::string_view texts = Kept(k);
        return kept[k] & kTitle ? texts.substr(texts.find('\n') + 1) : texts;
    }
    CFoldedTexts TextsOf(std::size_t k, const CUrlStore& store, int pos) const {
        return {TitleOf(k, store, pos), UrlOf(k, store, pos)};
    }
    // The host of entry k, whose folded URL is url.
    std::string_view HostIn(std::size_t k, std::string_view url) const {
        return hostBegins[k] == kHostUnkept ? HostOf(url) : url.substr(hostBegins[k], hostSizes[k]);
    }
};

// Writes entries into parts, each part's memory of its own size once it is full. Texts are in
// the system code page.
class CPartWriter {
public:
    explicit CPartWriter(std::vector<CFoldedPart>& parts) : m_parts(parts) {}

    // An entry of a store's list: only the texts folding changes are kept.
    void Fold(std::string_view title, std::string_view url);
    // A bookmark kept elsewhere, with its place: every text kept, the place after the URL and
    // a line feed, where it is found as the URL is.
    void Fold(std::string_view title, std::string_view url, std::string_view place);
    void Copy(const CFoldedPart& part, std::size_t k); // an entry folded before
    void Close();

private:
    void Begin();
    // The entry just begun: the texts it keeps, the kinds of byte of its URL when that is the
    // store's, and its URL as the search compares it, whose host is placed.
    void End(std::uint8_t kept, std::uint32_t urlKinds, std::string_view url);
    void Mark(std::uint8_t kept);

    std::vector<CFoldedPart>& m_parts;
    CFoldedPart m_part; // the one being written
};

// Entries 0 to nEntries - 1, each written by fold(writer, i), on several threads for a long
// list; unfinished once stop is requested.
std::vector<CFoldedPart> FoldInParts(std::size_t nEntries,
                                     const std::function<void(CPartWriter&, std::size_t)>& fold,
                                     std::stop_token stop = {});
