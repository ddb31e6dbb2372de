/*
 * Keeps the lines of a list as a Qt model: a row count and a function that gives a row's text when
 * asked. LineModel starts with a function over its own strings; ShowOwners replaces it with the
 * caller's, after which no texts are kept here. The count changes between Qt's begin and end
 * calls, so that attached views and their selections follow.
 */
#include "platform/ListLines.h"
#include "platform/ControlText.h"
#include "platform/Icon.h"
#include "platform/TextConvert.h"

#include <QAbstractListModel>
#include <QIcon>

#include <utility>
#include <vector>

namespace {

class LineModel : public QAbstractListModel {
public:
    // The lambda reads m_own through this at each call, so later inserts and edits need no new
    // source. It does not check the row.
    explicit LineModel(QObject* parent)
        : QAbstractListModel(parent),
          m_textAt([this](int i) { return std::string_view(m_own[i].str()); }) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : m_nCount;
    }

    // Laying out the lines asks for every line's index, twice: Qt's own check would ask
    // rowCount and columnCount each time.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = {}) const override {
        if (parent.isValid() || column != 0 || row < 0 || row >= m_nCount)
            return {};
        return createIndex(row, column);
    }

    // An editable combo box reads its items' texts as EditRole; QComboBox asks for the text of
    // item -1 while nothing is selected.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= m_nCount)
            return {};
        const std::string_view text = Text(index.row());
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return ToQString(text);
        if (role == kItemBytesRole)
            return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
        if (role == Qt::DecorationRole && m_pictureAt)
            return ToQIcon(m_pictureAt(index.row()), m_hNone);
        return {};
    }

    bool removeRows(int row, int count, const QModelIndex& parent = {}) override {
        if (parent.isValid() || row < 0 || count <= 0 || row + count > m_nCount)
            return false;
        // Qt takes the last row inclusively, erase one past it: row 3 with count 2 announces 3 to
        // 4 and erases up to 5. For the owner's lines just the count falls; the owner drops its
        // texts itself.
        beginRemoveRows({}, row, row + count - 1);
        if (m_bOwnTexts)
            m_own.erase(m_own.begin() + row, m_own.begin() + row + count);
        m_nCount -= count;
        endRemoveRows();
        return true;
    }

    bool InsertOwn(int row, int nCount, const TextSource& textAt) {
        if (!m_bOwnTexts)
            return false;
        if (nCount <= 0)
            return true;
        beginInsertRows({}, row, row + nCount - 1);
        // Gathered before m_own changes, since textAt may return views of strings in m_own, which
        // the insert can move. It is asked for 0 to nCount - 1, not for row numbers.
        std::vector<CString> texts;
        texts.reserve(nCount);
        for (int i = 0; i < nCount; ++i)
            texts.emplace_back(textAt(i));
        m_own.insert(m_own.begin() + row, texts.begin(), texts.end());
        m_nCount += nCount;
        endInsertRows();
        return true;
    }

    void SetOwn(int row, const CString& text) {
        if (!m_bOwnTexts)
            return;
        m_own[row] = text;
        Changed(row, row);
    }

    void ShowOwners(int nCount, TextSource textAt) {
        beginResetModel();
        m_own = {};
        m_bOwnTexts = false;
        m_textAt = std::move(textAt);
        m_nCount = nCount;
        endResetModel();
    }

    void Changed(int first, int last) { emit dataChanged(index(first), index(last)); }

    // The views may read rows as soon as endInsertRows runs, so the owner's texts must hold the
    // new lines before this call.
    void Inserted(int row, int nCount) {
        beginInsertRows({}, row, row + nCount - 1);
        m_nCount += nCount;
        endInsertRows();
    }

    std::string_view Text(int row) const { return m_textAt(row); }

    void ShowPictures(PictureSource pictureAt, HICON hNone) {
        m_pictureAt = std::move(pictureAt);
        m_hNone = hNone;
    }

private:
    std::vector<CString> m_own; // the texts, while the lines are the box's own
    // Nothing sets it back to true once ShowOwners has cleared it; InsertOwn and SetOwn then
    // change nothing.
    bool m_bOwnTexts = true;
    TextSource m_textAt;
    int m_nCount = 0;
    PictureSource m_pictureAt;
    HICON m_hNone = nullptr;
};

// The cast is unchecked: lines must come from NewListLines, with no proxy model between.
LineModel* Model(QAbstractItemModel* lines) {
    return static_cast<LineModel*>(lines);
}

} // namespace

QAbstractItemModel* NewListLines(QObject* parent) {
    return new LineModel(parent);
}

bool InsertOwnLines(QAbstractItemModel* lines, int row, int nCount, const TextSource& textAt) {
    return Model(lines)->InsertOwn(row, nCount, textAt);
}

void SetOwnLine(QAbstractItemModel* lines, int row, const CString& text) {
    Model(lines)->SetOwn(row, text);
}

void ShowOwnersLines(QAbstractItemModel* lines, int nCount, TextSource textAt) {
    Model(lines)->ShowOwners(nCount, std::move(textAt));
}

void OwnersLinesChanged(QAbstractItemModel* lines, int first, int last) {
    Model(lines)->Changed(first, last);
}

void OwnersLinesInserted(QAbstractItemModel* lines, int row, int nCount) {
    Model(lines)->Inserted(row, nCount);
}

// The view points at text the source holds, so use it before that text changes. The row goes to
// the source unchecked; CListBox::GetText tests it first.
std::string_view LineText(const QAbstractItemModel* lines, int row) {
    return static_cast<const LineModel*>(lines)->Text(row);
}

void ShowLinePictures(QAbstractItemModel* lines, PictureSource pictureAt, HICON hNone) {
    Model(lines)->ShowPictures(std::move(pictureAt), hNone);
}
