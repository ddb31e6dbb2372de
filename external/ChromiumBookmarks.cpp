#include "external/ChromiumBookmarks.h"
#include "os/Translate.h"

#include "external/SourceFile.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <iterator>

namespace {

using json = nlohmann::json;

// The roots, in export order, and the names Chromium's menus give them.
const char* const kRoots[] = {"bookmark_bar", "other", "synced"};
const char* const kRootNames[] = {N_("ブックマーク バー"), N_("その他のブックマーク"),
                                  N_("モバイルのブックマーク")};
// Each level is held while it is read; Chromium itself reads no more than 200.
constexpr size_t kMaxDepth = 1000;

// Follows the file's objects and arrays; of the rest only what a bookmark is made of.
class CBookmarksSax : public nlohmann::json_sax<json> {
public:
    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }

    bool string(string_t& value) override {
        // Only strings directly inside a node count: one in a nested object or array finds that
        // frame on top and is passed over.
        if (!m_frames.empty() && m_frames.back().m_kind == NODE) {
            CFrame& node = m_frames.back();
            if (m_strKey == "name")
                node.m_strName = std::move(value);
            else if (m_strKey == "url")
                node.m_strUrl = std::move(value);
            else if (m_strKey == "type")
                node.m_strType = std::move(value);
        }
        return Value();
    }

    bool key(string_t& name) override {
        m_strKey = std::move(name);
        return true;
    }

    bool start_object(std::size_t) override {
        if (TooDeep())
            return false;
        Kind kind = SKIP;
        if (m_frames.empty()) {
            kind = TOP;
        } else if (m_frames.back().m_kind == TOP && m_strKey == "roots") {
            kind = ROOTS;
            m_bSawRoots = true;
        } else if (m_frames.back().m_kind == ROOTS) {
            for (size_t i = 0; i < std::size(kRoots); ++i) {
                if (m_strKey == kRoots[i]) {
                    kind = NODE;
                    m_nRoot = i;
                }
            }
        } else if (m_frames.back().m_kind == CHILDREN) {
            kind = NODE;
        }
        m_frames.push_back({kind, {}, {}, {}});
        return true;
    }

    // A folder's name may follow its children: they get their folders' paths at the end.
    bool end_object() override {
        CFrame& frame = m_frames.back();
        if (frame.m_kind == NODE && frame.m_strType == "url") {
            m_roots[m_nRoot].push_back({std::move(frame.m_strName), std::move(frame.m_strUrl)});
            m_inFolders[m_nRoot].push_back(m_openFolders.empty() ? kNoFolder
                                                                 : m_openFolders.back());
        } else if (frame.m_kind == NODE && frame.m_nFolder != kNoFolder &&
                   m_folders[frame.m_nFolder].parent != kNoFolder)
            m_folders[frame.m_nFolder].name = std::move(frame.m_strName);
        m_frames.pop_back();
        return Value();
    }

    bool start_array(std::size_t) override {
        if (TooDeep())
            return false;
        const bool bChildren =
            !m_frames.empty() && m_frames.back().m_kind == NODE && m_strKey == "children";
        if (bChildren) {
            const size_t parent = m_openFolders.empty() ? kNoFolder : m_openFolders.back();
            m_frames.back().m_nFolder = m_folders.size();
            m_openFolders.push_back(m_folders.size());
            m_folders.push_back({parent, parent == kNoFolder ? Tr(kRootNames[m_nRoot]) : ""});
        }
        m_frames.push_back({bChildren ? CHILDREN : SKIP, {}, {}, {}});
        return true;
    }

    bool end_array() override {
        if (m_frames.back().m_kind == CHILDREN)
            m_openFolders.pop_back();
        m_frames.pop_back();
        return Value();
    }

    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception&) override {
        m_strError = Format(Tr("JSON の書き方が正しくありません (%zu バイト目)。"), position);
        return false;
    }

    CBookmarks Take(const CSourceFile& file) {
        if (!m_strError.empty() || !m_bSawRoots)
            file.Fail(m_strError.empty() ? Tr("ブックマークのファイルではありません。")
                                         : m_strError);
        // A folder comes before those inside it.
        std::vector<std::string> paths(m_folders.size());
        for (size_t i = 0; i < m_folders.size(); ++i) {
            const CFolder& folder = m_folders[i];
            paths[i] = folder.parent == kNoFolder
                           ? folder.name
                           : paths[folder.parent] + std::string(kFolderSeparator) + folder.name;
        }
        CBookmarks bookmarks;
        for (size_t i = 0; i < m_roots.size(); ++i) {
            for (size_t k = 0; k < m_roots[i].size(); ++k) {
                CBookmark& bookmark = bookmarks.emplace_back(std::move(m_roots[i][k]));
                if (const size_t folder = m_inFolders[i][k]; folder != kNoFolder)
                    bookmark.m_strFolder = paths[folder];
            }
        }
        return bookmarks;
    }

private:
    enum Kind { TOP, ROOTS, NODE, CHILDREN, SKIP };
    static constexpr size_t kNoFolder = SIZE_MAX;
    struct CFrame {
        Kind m_kind;
        std::string m_strName;
        std::string m_strUrl;
        std::string m_strType;
        size_t m_nFolder = kNoFolder; // of a node with children
    };
    struct CFolder {
        size_t parent;
        std::string name;
    };

    bool TooDeep() {
        if (m_frames.size() < kMaxDepth)
            return false;
        m_strError = Format(Tr("JSON の入れ子が深すぎます。読み込めるのは %s 段までです。"),
                            std::to_string(kMaxDepth).c_str());
        return true;
    }

    // A value ends whatever its key named.
    bool Value() {
        m_strKey.clear();
        return true;
    }

    std::vector<CFrame> m_frames;
    std::string m_strKey;
    size_t m_nRoot = 0;
    bool m_bSawRoots = false;
    std::array<CBookmarks, std::size(kRoots)> m_roots;
    std::array<std::vector<size_t>, std::size(kRoots)> m_inFolders; // each bookmark's folder
    std::vector<CFolder> m_folders;    // every folder met, in the file's order
    std::vector<size_t> m_openFolders; // those being read, innermost last
    std::string m_strError;
};

// The file's bytes for the parser, a piece at a time; the end is the iterator of no file.
class CSourceBytes {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CSourceBytes() = default;
    explicit CSourceBytes(CSourceFile& file) : m_pFile(&file) { Next(); }

    const char& operator*() const { return *m_pAt; }
    CSourceBytes& operator++() {
        // The next piece is fetched as soon as this one is used up, since only an empty read shows
        // that the file has ended.
        if (++m_pAt == m_pEnd)
            Next();
        return *this;
    }
    // Compares files, not positions: this answers whether the end is reached, and two iterators
    // within one file are equal wherever they stand.
    bool operator==(const CSourceBytes& other) const { return m_pFile == other.m_pFile; }

private:
    void Next() {
        const std::string_view piece = m_pFile->Read();
        m_pAt = piece.data();
        m_pEnd = m_pAt + piece.size();
        if (piece.empty())
            m_pFile = nullptr;
    }

    // Null marks the end. Copies share the file and its reading position, so only one of them may
    // be advanced past a piece.
    CSourceFile* m_pFile = nullptr;
    const char* m_pAt = nullptr;
    const char* m_pEnd = nullptr;
};

} // namespace

CBookmarks ReadChromiumBookmarks(const std::string& path, CProgress* pProgress) {
    CSourceFile file = CSourceFile::OfBookmarks(path, pProgress);
    CBookmarksSax sax;
    // The result is not needed here: a failed parse has left its message in sax, and Take raises
    // it.
    json::sax_parse(CSourceBytes(file), CSourceBytes(), &sax);
    return sax.Take(file);
}
