#include "platform/ComboItems.h"
#include "platform/ControlText.h"
#include "platform/TextConvert.h"

#include <QAbstractListModel>
#include <QComboBox>

#include <iterator>

namespace {

class ComboItemModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_texts.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        // QComboBox asks for the text of item -1 while nothing is selected.
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const CString& text = m_texts[index.row()];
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
        m_texts.erase(m_texts.begin() + row, m_texts.begin() + row + count);
        endRemoveRows();
        return true;
    }

    void insert(int row, std::vector<CString> texts) {
        if (texts.empty())
            return;
        beginInsertRows({}, row, row + static_cast<int>(texts.size()) - 1);
        // A refill takes the texts over whole: no second array of them, even for a moment.
        if (m_texts.empty())
            m_texts = std::move(texts);
        else
            m_texts.insert(m_texts.begin() + row, std::make_move_iterator(texts.begin()),
                           std::make_move_iterator(texts.end()));
        endInsertRows();
    }

private:
    std::vector<CString> m_texts;
};

} // namespace

void UseComboItems(QComboBox* combo) {
    combo->setModel(new ComboItemModel(combo));
}

void InsertComboItems(QComboBox* combo, int index, std::vector<CString> texts) {
    static_cast<ComboItemModel*>(combo->model())->insert(index, std::move(texts));
}
