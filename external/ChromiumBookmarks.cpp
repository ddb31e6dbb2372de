#include "external/ChromiumBookmarks.h"

#include "external/SourceFile.h"

#include <nlohmann/json.hpp>

#include <array>
#include <iterator>

namespace {

using json = nlohmann::json;

// The roots, in export order.
const char* const kRoots[] = {"bookmark_bar", "other", "synced"};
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

    bool end_object() override {
        CFrame& frame = m_frames.back();
        if (frame.m_kind == NODE && frame.m_strType == "url")
            m_roots[m_nRoot].push_back({std::move(frame.m_strName), std::move(frame.m_strUrl)});
        m_frames.pop_back();
        return Value();
    }

    bool start_array(std::size_t) override {
        if (TooDeep())
            return false;
        const bool bChildren =
            !m_frames.empty() && m_frames.back().m_kind == NODE && m_strKey == "children";
        m_frames.push_back({bChildren ? CHILDREN : SKIP, {}, {}, {}});
        return true;
    }

    bool end_array() override {
        m_frames.pop_back();
        return Value();
    }

    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception&) override {
        m_strError =
            "JSON の書き方が正しくありません (" + std::to_string(position) + " バイト目)。";
        return false;
    }

    CBookmarks Take(const CSourceFile& file) {
        if (!m_strError.empty() || !m_bSawRoots)
            file.Fail(m_strError.empty() ? "ブックマークのファイルではありません。" : m_strError);
        CBookmarks bookmarks = std::move(m_roots[0]);
        for (size_t i = 1; i < m_roots.size(); ++i)
            bookmarks.insert(bookmarks.end(), std::make_move_iterator(m_roots[i].begin()),
                             std::make_move_iterator(m_roots[i].end()));
        return bookmarks;
    }

private:
    enum Kind { TOP, ROOTS, NODE, CHILDREN, SKIP };
    struct CFrame {
        Kind m_kind;
        std::string m_strName;
        std::string m_strUrl;
        std::string m_strType;
    };

    bool TooDeep() {
        if (m_frames.size() < kMaxDepth)
            return false;
        m_strError = "JSON の入れ子が深すぎます。読み込めるのは " + std::to_string(kMaxDepth) +
                     " 段までです。";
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
        if (++m_pAt == m_pEnd)
            Next();
        return *this;
    }
    bool operator==(const CSourceBytes& other) const { return m_pFile == other.m_pFile; }

private:
    void Next() {
        const std::string_view piece = m_pFile->Read();
        m_pAt = piece.data();
        m_pEnd = m_pAt + piece.size();
        if (piece.empty())
            m_pFile = nullptr;
    }

    CSourceFile* m_pFile = nullptr;
    const char* m_pAt = nullptr;
    const char* m_pEnd = nullptr;
};

} // namespace

CBookmarks ReadChromiumBookmarks(const std::string& path, CProgress* pProgress) {
    CSourceFile file = CSourceFile::OfBookmarks(path, pProgress);
    CBookmarksSax sax;
    json::sax_parse(CSourceBytes(file), CSourceBytes(), &sax);
    return sax.Take(file);
}
