/*
 * Draws rows of two text lines, marked parts in bold, in a Qt list view that holds just the rows
 * it was last given. ShowSearchRows turns byte marks into character ranges, measures the uncut
 * lines, resets the model and selects the current row; the width it returns is what the view needs
 * to show them uncut. The model keeps the whole texts, and both the painter and the reader roles
 * cut them to the viewport's present width through Fitted. Painting, measuring and row height rest
 * on the same paddings and fonts, so they have to change together.
 */
#include "platform/SearchRows.h"
#include "platform/Icon.h"
#include "platform/TextConvert.h"

#include <QAbstractListModel>
#include <QIcon>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPadX = 6;
constexpr int kPadY = 2;
constexpr int kPicture = 16; // pixels square, drawn from its 32 on a screen of twice as many

struct ShownText {
    QString text;
    QList<QTextLayout::FormatRange> marks; // in characters of text
};

struct ShownRow {
    ShownText first;
    ShownText second;
    PicturePtr picture;
};

// Each end of a mark is found by converting the text before it and counting: in UTF-8, [3, 6) of
// "日本語" becomes character 1, length 1. An end past the text is cut to its length, and a mark left
// empty or reversed is dropped.
ShownText Shown(const CString& text, const std::vector<CTextMark>& marks) {
    ShownText shown{ToQString(text), {}};
    // Byte positions of our text to characters of Qt's.
    const auto chars = [&text](std::size_t nBytes) {
        const auto n = static_cast<int>(std::min<std::size_t>(nBytes, text.GetLength()));
        return static_cast<int>(ToQString(text.Left(n)).size());
    };
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    for (const CTextMark& mark : marks) {
        const int begin = chars(mark.m_nBegin);
        const int end = chars(mark.m_nEnd);
        if (end > begin)
            shown.marks.append({begin, end - begin, bold});
    }
    return shown;
}

QFont SecondLineFont(const QFont& firstLineFont) {
    QFont font = firstLineFont;
    // A font sized in pixels has a point size of -1, so its pixel size is scaled instead: 20
    // becomes 17, and 1, which would come out as 0, stays 1, as Qt wants a size above 0.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 0.85);
    else
        font.setPixelSize(std::max(1, font.pixelSize() * 85 / 100));
    return font;
}

// One line of text in font, the marked parts in bold; its width.
int LayOut(QTextLayout& layout, const ShownText& text, const QFont& font) {
    layout.setText(text.text);
    layout.setFont(font);
    layout.setFormats(text.marks);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(1e6); // one line, however long
    layout.endLayout();
    // Rounded up, so that a width taken from here holds the whole line.
    return line.isValid() ? static_cast<int>(std::ceil(line.naturalTextWidth())) : 0;
}

// Where a row's texts begin, after its picture where pictures are shown.
int TextLeft(const CRowPictures& pictures) {
    return kPadX + (pictures.bShown ? kPicture + kPadX : 0);
}

// Only what fits in width: a text too wide is cut in its middle, an ellipsis in place of what
// is left out, its marks kept where their characters are.
ShownText Fitted(const ShownText& text, const QFont& font, int width) {
    const auto widthOf = [&font](const ShownText& shown) {
        QTextLayout layout;
        return LayOut(layout, shown, font);
    };
    int wide = widthOf(text);
    ShownText fitted = text;
    // Bold marks make a text wider than the plain font measures it: cut again until it fits.
    for (int room = width; wide > width && room > 0; room -= std::max(1, wide - width)) {
        // For a width of 100, a text of 98 in the plain font but 110 with its bold comes back
        // whole at first; the next room is 100 - 10 = 90. At least 1 goes each time, so the loop
        // ends.
        const QString cut = QFontMetrics(font).elidedText(text.text, Qt::ElideMiddle, room);
        if (cut.size() >= text.text.size())
            continue; // fits in the plain font: less room
        // The cut text is matched with the whole one from both ends to find what was left out:
        // "abcdefghij" cut to "abc…hij" gives nLeft 3, nRight 3 and rightStart 7. One place is
        // kept for the ellipsis; the sizes are signed, so an empty cut ends the second loop at
        // once.
        qsizetype nLeft = 0;
        while (nLeft < cut.size() && nLeft < text.text.size() && cut[nLeft] == text.text[nLeft])
            ++nLeft;
        qsizetype nRight = 0;
        while (nRight < cut.size() - nLeft - 1 && nRight < text.text.size() - nLeft &&
               cut[cut.size() - 1 - nRight] == text.text[text.text.size() - 1 - nRight])
            ++nRight;
        const qsizetype rightStart = text.text.size() - nRight;
        // Put together anew with one ellipsis character, whatever elidedText used, because the
        // marks below count on a shift of exactly one.
        fitted.text = text.text.left(nLeft) + QChar(0x2026) + text.text.mid(rightStart);
        fitted.marks.clear();
        // A mark across the gap becomes two: [2, 8) in the example gives [2, 3) on the left and,
        // starting at 7 - 7 + 3 + 1, [4, 5) on the right. One wholly inside the gap gives none.
        for (const auto& mark : text.marks) {
            const qsizetype end = mark.start + mark.length;
            if (mark.start < nLeft)
                fitted.marks.append(
                    {mark.start, static_cast<int>(std::min(end, nLeft) - mark.start), mark.format});
            if (end > rightStart) {
                const qsizetype from = std::max<qsizetype>(mark.start, rightStart);
                fitted.marks.append({static_cast<int>(from - rightStart + nLeft + 1),
                                     static_cast<int>(end - from), mark.format});
            }
        }
        wide = widthOf(fitted);
    }
    return fitted;
}

class RowModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const ShownRow& row = m_rows[index.row()];
        switch (role) {
        case Qt::DisplayRole:
            return row.first.text;
        case Qt::AccessibleDescriptionRole:
            return row.second.text;
        case Qt::DecorationRole:
            return m_pictures.bShown ? QVariant(ToQIcon(row.picture, m_pictures.hNone))
                                     : QVariant();
        case kShownFirstLineRole:
            // The same cut, font and width as in paint, so a reader gets the line as drawn; the
            // display and marked-text roles answer from the uncut one.
            return Fitted(row.first, View()->font(), TextWidth()).text;
        case kShownSecondLineRole:
            return Fitted(row.second, SecondLineFont(View()->font()), TextWidth()).text;
        case kMarkedTextsRole: {
            QStringList parts;
            for (const auto& mark : row.first.marks)
                parts << row.first.text.mid(mark.start, mark.length);
            return parts;
        }
        default:
            return {};
        }
    }

    void SetRows(std::vector<ShownRow> rows, CRowPictures pictures) {
        // The reset also clears the view's selection, so a current row has to be set after it.
        beginResetModel();
        m_rows = std::move(rows);
        m_pictures = pictures;
        endResetModel();
    }

    const ShownRow& Row(int i) const { return m_rows[i]; }
    const CRowPictures& Pictures() const { return m_pictures; }
    // Where a row's texts may stand.
    int TextWidth() const { return View()->viewport()->width() - TextLeft(m_pictures) - kPadX; }

private:
    // QAbstractItemModel's parent(index) hides QObject's parent(), hence the full name. The cast
    // holds because NewSearchRowsView makes the model with the view as its parent.
    const QListView* View() const { return static_cast<const QListView*>(QObject::parent()); }

    std::vector<ShownRow> m_rows;
    CRowPictures m_pictures;
};

RowModel* Model(const QListView* view) {
    return static_cast<RowModel*>(view->model());
}

class RowPainter : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        item.text.clear();
        const QWidget* view = item.widget;
        // Paints only the item's background and highlight; picture and texts are drawn over it
        // below.
        view->style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &item, painter, view);

        const bool bSelected = item.state & QStyle::State_Selected;
        const auto* list = static_cast<const QListView*>(view);
        const RowModel* model = Model(list);
        const ShownRow& row = model->Row(index.row());
        painter->save();
        // Holds back a text that is still too wide after Fitted, as in a view with hardly any
        // room.
        painter->setClipRect(item.rect);
        if (model->Pictures().bShown) {
            const QRect picture(item.rect.left() + kPadX,
                                item.rect.top() + (item.rect.height() - kPicture) / 2, kPicture,
                                kPicture);
            ToQIcon(row.picture, model->Pictures().hNone).paint(painter, picture);
        }
        const QFont secondFont = SecondLineFont(item.font);
        // The paddings match SearchRowHeight: with fonts 18 and 15 high, a row is 18 + 15 + 2 * 2
        // = 37, and its second line starts at 2 + 18 = 20.
        const QPoint at = item.rect.topLeft() + QPoint(TextLeft(model->Pictures()), kPadY);
        const int width = model->TextWidth();
        QTextLayout first;
        LayOut(first, Fitted(row.first, item.font, width), item.font);
        painter->setPen(item.palette.color(bSelected ? QPalette::HighlightedText : QPalette::Text));
        first.draw(painter, at);
        QTextLayout second;
        LayOut(second, Fitted(row.second, secondFont, width), secondFont);
        painter->setPen(
            item.palette.color(bSelected ? QPalette::HighlightedText : QPalette::PlaceholderText));
        second.draw(painter, at + QPoint(0, QFontMetrics(item.font).height()));
        painter->restore();
    }

    // The view is told that its items are of uniform size and may ask for one row on behalf of the
    // others, so the height must not depend on the index.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), SearchRowHeight(static_cast<const QListView*>(option.widget))};
    }
};

} // namespace

// The view comes without a parent, so the caller has to take it over; the model and the delegate
// are its children and go with it.
QListView* NewSearchRowsView() {
    auto* view = new QListView;
    view->setModel(new RowModel(view));
    view->setItemDelegate(new RowPainter(view));
    view->setFocusPolicy(Qt::NoFocus);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setUniformItemSizes(true);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFrameShape(QFrame::NoFrame);
    return view;
}

int ShowSearchRows(QListView* view, const std::vector<CSearchRow>& rows, int nCurrent,
                   CRowPictures pictures) {
    std::vector<ShownRow> shown;
    shown.reserve(rows.size());
    int width = 0;
    const QFont secondFont = SecondLineFont(view->font());
    for (const CSearchRow& row : rows) {
        ShownRow& added = shown.emplace_back(
            ShownRow{Shown(row.m_strFirstLine, row.m_firstLineMarks),
                     Shown(row.m_strSecondLine, row.m_secondLineMarks), row.m_pPicture});
        QTextLayout first;
        QTextLayout second;
        width = std::max({width, LayOut(first, added.first, view->font()),
                          LayOut(second, added.second, secondFont)});
    }
    Model(view)->SetRows(std::move(shown), pictures);
    // After the reset nothing is selected, so an index outside the rows simply leaves no
    // highlight.
    if (nCurrent >= 0 && nCurrent < static_cast<int>(rows.size()))
        view->selectionModel()->setCurrentIndex(view->model()->index(nCurrent, 0),
                                                QItemSelectionModel::ClearAndSelect);
    // The reverse of TextWidth: with pictures, a text of 266 needs 28 + 266 + 6 = 300, and a
    // viewport of 300 leaves 266, so nothing is cut at this width.
    return width + TextLeft(pictures) + kPadX;
}

int SearchRowHeight(const QListView* view) {
    return QFontMetrics(view->font()).height() +
           QFontMetrics(SecondLineFont(view->font())).height() + 2 * kPadY;
}
