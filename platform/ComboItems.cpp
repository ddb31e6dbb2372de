/*
 * Keeps the items of a combo box in one run of bytes with a list of end offsets, and serves them
 * to QComboBox as a Qt list model. An item begins where the one before it ends, so inserting or
 * removing items also shifts the ends of those that follow. InsertComboItems casts the box's model
 * unchecked: UseComboItems must have been called for that box before.
 */
#include "platform/ComboItems.h"
#include "platform/ControlText.h"
#include "platform/TextConvert.h"

#include <QAbstractListModel>
#include <QComboBox>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The items "ab", "" and "cde" are held as "abcde" with the ends 2, 2 and 5. The offsets have 32
// bits, so all texts together must stay below 4 GiB.
class ComboItemModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_ends.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        // QComboBox asks for the text of item -1 while nothing is selected.
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const CString text(m_bytes.data() + Begin(index.row()), Length(index.row()));
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return ToQString(text);
        if (role == kItemBytesRole)
            return QByteArray(text.GetString(), text.GetLength());
        return {};
    }

    // What QComboBox::clear() and removeItem() call.
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override {
        // A bad range is refused before beginRemoveRows, which must be paired with endRemoveRows.
        if (parent.isValid() || row < 0 || count <= 0 || row + count > rowCount())
            return false;
        beginRemoveRows({}, row, row + count - 1);
        // Both offsets are taken while m_ends is still whole. With the ends 2, 5 and 9, removing
        // row 1 gives begin 2 and removed 3, and leaves the ends 2 and 6.
        const std::uint32_t begin = Begin(row);
        const std::uint32_t removed = m_ends[row + count - 1] - begin;
        m_bytes.erase(begin, removed);
        m_ends.erase(m_ends.begin() + row, m_ends.begin() + row + count);
        for (auto it = m_ends.begin() + row; it != m_ends.end(); ++it)
            *it -= removed;
        endRemoveRows();
        return true;
    }

    // The row is not checked: it must lie between 0 and the item count, where the count itself
    // appends.
    void insert(int row, int nCount, const TextSource& textAt) {
        if (nCount <= 0)
            return;
        beginInsertRows({}, row, row + nCount - 1);
        size_t nBytes = 0;
        // The first round over textAt only adds up lengths, so that bytes can be reserved in one
        // go.
        for (int i = 0; i < nCount; ++i)
            nBytes += textAt(i).GetLength();
        std::string bytes;
        bytes.reserve(nBytes);
        std::vector<std::uint32_t> ends;
        ends.reserve(nCount);
        const std::uint32_t begin = Begin(row);
        for (int i = 0; i < nCount; ++i) {
            bytes += textAt(i).str();
            // Already an offset into the final m_bytes: "xy" put at row 1 of the ends 2 and 5 gets
            // the end 4.
            ends.push_back(begin + static_cast<std::uint32_t>(bytes.size()));
        }
        // The later items move before the new ends go in, which would otherwise be shifted as
        // well; in the same example 5 becomes 7.
        for (auto it = m_ends.begin() + row; it != m_ends.end(); ++it)
            *it += static_cast<std::uint32_t>(bytes.size());
        if (m_ends.empty()) {
            // A refill takes the texts over whole: no second copy of them, even for a moment.
            m_bytes = std::move(bytes);
            m_ends = std::move(ends);
        } else {
            m_bytes.insert(begin, bytes);
            m_ends.insert(m_ends.begin() + row, ends.begin(), ends.end());
        }
        endInsertRows();
    }

private:
    std::uint32_t Begin(int row) const { return row == 0 ? 0 : m_ends[row - 1]; }
    int Length(int row) const { return static_cast<int>(m_ends[row] - Begin(row)); }

    std::string m_bytes;               // every item's bytes, one after the other
    std::vector<std::uint32_t> m_ends; // where each item's bytes end
};

} // namespace

void UseComboItems(QComboBox* combo) {
    // The box is the model's parent, so Qt deletes the model with it.
    combo->setModel(new ComboItemModel(combo));
}

void InsertComboItems(QComboBox* combo, int index, int nCount, const TextSource& textAt) {
    static_cast<ComboItemModel*>(combo->model())->insert(index, nCount, textAt);
}
