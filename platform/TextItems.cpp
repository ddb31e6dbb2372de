#include "platform/TextItems.h"
#include "platform/ControlText.h"
#include "platform/TextConvert.h"

#include <QAbstractListModel>

#include <cstdint>
#include <string>
#include <vector>

namespace {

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
        size_t nBytes = 0;
        for (int i = 0; i < nCount; ++i)
            nBytes += textAt(i).GetLength();
        std::vector<Item> items;
        items.reserve(nCount);
        if (m_items.empty()) {
            // A refill takes the texts over whole: no second copy of them, even for a moment.
            m_bytes = std::string();
            m_nUnused = 0;
        }
        m_bytes.reserve(m_bytes.size() + nBytes);
        for (int i = 0; i < nCount; ++i)
            items.push_back(Append(textAt(i)));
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

    // A new item's bytes go to the end of the buffer; a removed item's stay unused there.
    Item Append(const CString& text) {
        const Item item{static_cast<std::uint32_t>(m_bytes.size()),
                        static_cast<std::uint32_t>(text.GetLength())};
        m_bytes += text.str();
        return item;
    }

    // Once the unused bytes outweigh the items', the buffer is written afresh: each change
    // still costs its own bytes, on average.
    void Compact() {
        if (m_nUnused <= m_bytes.size() / 2)
            return;
        std::string bytes;
        bytes.reserve(m_bytes.size() - m_nUnused);
        for (Item& item : m_items) {
            const std::uint32_t begin = static_cast<std::uint32_t>(bytes.size());
            bytes.append(m_bytes, item.begin, item.length);
            item.begin = begin;
        }
        m_bytes = std::move(bytes);
        m_nUnused = 0;
    }

    std::string m_bytes; // the items' bytes, and those that removed items left
    std::vector<Item> m_items;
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
