#include "platform/TextItems.h"
#include "platform/ControlText.h"
#include "platform/Parallel.h"
#include "platform/TextConvert.h"

#include <QAbstractListModel>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

// A long fill is copied by several threads, each a stretch of rows of its own: what costs is
// the first writing of tens of megabytes of new memory, and threads share that. A stretch of
// 25,000 rows takes over a millisecond to copy, far more than starting a thread.
constexpr int kRowsPerThread = 25'000;

// Runs job(k, first, last) for stretch k of nSlices of the rows [0, nCount), each stretch on a
// thread of its own, and returns once all are done.
template <typename Job> void ForEachSlice(int nCount, int nSlices, const Job& job) {
    const auto start = [&](size_t k) {
        return static_cast<int>(static_cast<std::int64_t>(nCount) * static_cast<int>(k) / nSlices);
    };
    RunInParts(nSlices, [&](size_t k) { job(static_cast<int>(k), start(k), start(k + 1)); });
}

// Leaves what resize() adds unwritten: a fill writes every byte itself, and writing them
// twice would cost the first writing on one thread alone.
template <typename T> struct UnwrittenAllocator : std::allocator<T> {
    template <typename U> struct rebind { using other = UnwrittenAllocator<U>; };
    template <typename U> void construct(U* p) { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
template <typename T> using Buffer = std::vector<T, UnwrittenAllocator<T>>;

class TextItemModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_items.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        // QComboBox asks for the text of item -1 while nothing is selected.
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const CString text = Text(index.row());
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return ToQString(text);
        if (role == kItemBytesRole)
            return QByteArray(text.GetString(), text.GetLength());
        return {};
    }

    // What QComboBox::clear() and removeItem() call.
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override {
        if (parent.isValid() || row < 0 || count <= 0 || row + count > rowCount())
            return false;
        beginRemoveRows({}, row, row + count - 1);
        for (int i = row; i < row + count; ++i)
            m_nUnused += m_items[i].length;
        m_items.erase(m_items.begin() + row, m_items.begin() + row + count);
        Compact();
        endRemoveRows();
        return true;
    }

    void Insert(int row, int nCount, const TextSource& textAt) {
        if (nCount <= 0)
            return;
        beginInsertRows({}, row, row + nCount - 1);
        if (m_items.empty()) {
            // A refill takes the texts over whole: no second copy of them, even for a moment.
            m_bytes = Buffer<char>();
            m_nUnused = 0;
        }
        Buffer<Item> items = Copied(nCount, textAt);
        if (m_items.empty())
            m_items = std::move(items);
        else
            m_items.insert(m_items.begin() + row, items.begin(), items.end());
        endInsertRows();
    }

    CString Text(int row) const {
        return CString(m_bytes.data() + m_items[row].begin, static_cast<int>(m_items[row].length));
    }

private:
    struct Item {
        std::uint32_t begin;
        std::uint32_t length;
    };

    // The items for nCount new texts, their bytes put at the end of the buffer in row order;
    // a removed item's bytes stay unused there.
    Buffer<Item> Copied(int nCount, const TextSource& textAt) {
        const int nSlices = static_cast<int>(PartsFor(nCount, kRowsPerThread));
        // Each stretch's bytes follow those of the stretch before it.
        std::vector<size_t> starts(nSlices + 1);
        std::vector<size_t> sizes(nSlices);
        ForEachSlice(nCount, nSlices, [&](int k, int first, int last) {
            size_t nBytes = 0;
            for (int i = first; i < last; ++i)
                nBytes += textAt(i).GetLength();
            sizes[k] = nBytes;
        });
        starts[0] = m_bytes.size();
        for (int k = 0; k < nSlices; ++k)
            starts[k + 1] = starts[k] + sizes[k];
        m_bytes.resize(starts[nSlices]);
        Buffer<Item> items(nCount);
        ForEachSlice(nCount, nSlices, [&](int k, int first, int last) {
            size_t offset = starts[k];
            for (int i = first; i < last; ++i) {
                const CString& text = textAt(i);
                const auto length = static_cast<std::uint32_t>(text.GetLength());
                std::copy_n(text.GetString(), length, m_bytes.data() + offset);
                items[i] = {static_cast<std::uint32_t>(offset), length};
                offset += length;
            }
        });
        return items;
    }

    // Once the unused bytes outweigh the items', the buffer is written afresh: each change
    // still costs its own bytes, on average.
    void Compact() {
        if (m_nUnused <= m_bytes.size() / 2)
            return;
        Buffer<char> bytes;
        bytes.reserve(m_bytes.size() - m_nUnused);
        for (Item& item : m_items) {
            const std::uint32_t begin = static_cast<std::uint32_t>(bytes.size());
            const char* text = m_bytes.data() + item.begin;
            bytes.insert(bytes.end(), text, text + item.length);
            item.begin = begin;
        }
        m_bytes = std::move(bytes);
        m_nUnused = 0;
    }

    Buffer<char> m_bytes; // the items' bytes, and those that removed items left
    Buffer<Item> m_items;
    size_t m_nUnused = 0;
};

TextItemModel* Model(QAbstractItemModel* items) {
    return static_cast<TextItemModel*>(items);
}

} // namespace

QAbstractItemModel* NewTextItems(QObject* parent) {
    return new TextItemModel(parent);
}

void InsertTextItems(QAbstractItemModel* items, int row, int nCount, const TextSource& textAt) {
    Model(items)->Insert(row, nCount, textAt);
}
