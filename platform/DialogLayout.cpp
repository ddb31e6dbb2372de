#include "platform/DialogLayout.h"
#include "os/Translate.h"
#include "platform/AccessKeys.h"
#include "platform/CheckListBox.h"
#include "platform/DialogFont.h"
#include "platform/Icon.h"
#include "platform/KeyField.h"
#include "platform/ListBox.h"
#include "platform/ListLines.h"
#include "res/DialogTemplate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace {

// Dialog units: a quarter of the font's average character width across, an eighth of its
// height down, rounded as the original window system rounds them.
class DialogUnits {
public:
    explicit DialogUnits(const QFontMetrics& metrics)
        : m_baseX((metrics.horizontalAdvance(
                       QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                       26 +
                   1) /
                  2),
          m_baseY(metrics.height()) {}

    // Units wider by this many percent, for a window whose texts need it.
    void Widen(int nPercent) { m_nWidth = 100 + nPercent; }

    int X(int x) const { return (x * m_baseX * m_nWidth / 100 + 2) / 4; }
    int Y(int y) const { return (y * m_baseY + 4) / 8; }
    QRect Rect(const ControlTemplate& row) const {
        return {X(row.x), Y(row.y), X(row.cx), Y(row.cy)};
    }

private:
    int m_baseX;
    int m_baseY;
    int m_nWidth = 100;
};

// A template's text in the user's language.
QString Translated(const char* text) {
    return QString::fromUtf8(Tr(text));
}

// Read-only fields take the window's colour, as they do on the original system, and take it
// again when the desktop's colours change, as on a switch to a dark style.
class WindowColoured : public QObject {
public:
    explicit WindowColoured(QLineEdit* edit) : QObject(edit), m_edit(edit) {
        Apply();
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::PaletteChange)
            Apply();
        return false;
    }

private:
    void Apply() {
        QPalette palette = m_edit->palette();
        const QColor window = palette.color(QPalette::Window);
        if (palette.color(QPalette::Base) == window)
            return; // also ends the change that setting it raises
        palette.setColor(QPalette::Base, window);
        m_edit->setPalette(palette);
    }

    QLineEdit* m_edit;
};

// Every field holds text of any length; Qt's would cut it at 32,767 characters.
void PrepareField(QLineEdit* edit) {
    edit->setMaxLength(std::numeric_limits<int>::max());
    KeepAccessKeysOutOf(edit);
}

QLineEdit* MakeEdit(const ControlTemplate& row) {
    auto* edit = new QLineEdit;
    PrepareField(edit);
    edit->setFrame(!(row.style & CS_NOBORDER));
    if (row.style & CS_READONLY) {
        edit->setReadOnly(true);
        new WindowColoured(edit);
    }
    if (row.style & CS_RIGHT)
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

QPushButton* MakeButton(const ControlTemplate& row) {
    auto* button = new QPushButton(Translated(row.text));
    // The dialog decides what Enter presses; Qt's moving default would press another button.
    button->setAutoDefault(false);
    button->setDefault(row.style & CS_DEFAULT);
    return button;
}

QComboBox* MakeComboBox() {
    auto* combo = new QComboBox;
    combo->setModel(NewListLines(combo));
    combo->setEditable(true);
    PrepareField(combo->lineEdit());
    // The box hands its keys to its field directly, past the field's own filters.
    KeepAccessKeysOutOf(combo);
    // Typed text is never added as an item, and completion is the program's own.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    // Leaving the field would otherwise select an item equal to its text, as if chosen.
    QObject::disconnect(combo->lineEdit(), SIGNAL(editingFinished()), combo, nullptr);
    // The geometry is fixed: nothing may measure every one of a long list's items.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (auto* view = qobject_cast<QListView*>(combo->view()))
        view->setUniformItemSizes(true);
    return combo;
}

QListView* MakeListBox(const ControlTemplate& row) {
    QListView* list = NewListBoxView(row.style & CS_EXTENDEDSEL);
    if (row.style & CS_VSCROLL)
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return list;
}

QLabel* MakeLabel(const ControlTemplate& row) {
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (row.kind == ControlKind::Icon)
        label->setPixmap(
            ToQIcon(AfxLoadIcon(row.nIcon)).pixmap(QSize(32, 32), label->devicePixelRatioF()));
    else
        label->setText(Translated(row.text));
    return label;
}

QWidget* MakeControl(const ControlTemplate& row) {
    switch (row.kind) {
    case ControlKind::Edit:
        return MakeEdit(row);
    case ControlKind::PushButton:
        return MakeButton(row);
    case ControlKind::CheckBox:
        return new QCheckBox(Translated(row.text));
    case ControlKind::ComboBox:
        return MakeComboBox();
    case ControlKind::ListBox:
        return MakeListBox(row);
    case ControlKind::CheckListBox:
        return NewCheckListView();
    case ControlKind::GroupBox:
        return new QGroupBox(Translated(row.text));
    case ControlKind::KeyField:
        return NewKeyField();
    case ControlKind::Label:
    case ControlKind::Icon:
        break;
    }
    return MakeLabel(row);
}

// A text as a screen reader says it: "&" marks the next letter as the access key and is not
// shown; "&&" shows one "&".
QString WithoutAccessMark(const QString& marked) {
    QString shown;
    for (qsizetype i = 0; i < marked.size(); ++i) {
        if (marked[i] == u'&' && ++i == marked.size())
            break;
        shown += marked[i];
    }
    return shown;
}

bool IsField(ControlKind kind) {
    return kind == ControlKind::Edit || kind == ControlKind::ComboBox ||
           kind == ControlKind::ListBox || kind == ControlKind::CheckListBox ||
           kind == ControlKind::KeyField;
}

void PlaceControl(QWidget* control, const ControlTemplate& row, const DialogUnits& units,
                  const QFontMetrics& metrics) {
    QRect rect = units.Rect(row);
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // The template's height is the box with its list open.
        const int closed = combo->sizeHint().height();
        combo->setMaxVisibleItems(std::max(1, (rect.height() - closed) / metrics.height()));
        rect.setHeight(closed);
    } else if (row.kind == ControlKind::Icon) {
        rect.setSize(QSize(32, 32)); // an icon static takes its icon's size
    }
    control->setGeometry(rect);
}

// The width the control leaves its text, by the style's own measure of a button's or a check
// box's frame and mark; a control that shows no text of its template's has no need of one.
std::optional<int> TextRoom(QWidget* control) {
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        return button->style()
            ->subElementRect(QStyle::SE_PushButtonContents, &option, button)
            .width();
    }
    if (auto* check = qobject_cast<QCheckBox*>(control)) {
        QStyleOptionButton option;
        option.initFrom(check);
        option.text = check->text();
        return check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check).width();
    }
    if (auto* label = qobject_cast<QLabel*>(control); label && !label->text().isEmpty())
        return label->contentsRect().width();
    return std::nullopt;
}

// The widest line of a control's text as shown, without its access mark.
int TextWidth(QWidget* control, const QString& marked) {
    int nWidest = 0;
    for (const QString& line : WithoutAccessMark(marked).split(u'\n'))
        nWidest = std::max(nWidest, control->fontMetrics().horizontalAdvance(line));
    return nWidest;
}

// How much wider, in percent, a translated window's dialog units are made than the
// template's, so that each control's text fits it: texts of another language run longer
// than the Japanese the template was drawn for. The program's own texts take none.
int Widening(const std::vector<std::pair<QWidget*, const ControlTemplate*>>& controls) {
    if (TranslationLanguage() == "ja")
        return 0;
    int nPercent = 0;
    for (const auto& [control, row] : controls) {
        const std::optional<int> room = TextRoom(control);
        if (!room || !row->text)
            continue;
        const int nNeeded = TextWidth(control, Translated(row->text)) - *room;
        const int nWidth = control->width();
        if (nNeeded > 0 && nWidth > 0)
            nPercent = std::max(nPercent, ((nNeeded + 1) * 100 + nWidth - 1) / nWidth);
    }
    return nPercent;
}

constexpr unsigned kFollowing = CS_MOVE_RIGHT | CS_MOVE_DOWN | CS_GROW_WIDTH | CS_GROW_HEIGHT;

// Places the controls of a resizable window by how far it has grown past its least size.
class GrowthFollower : public QObject {
public:
    explicit GrowthFollower(QWidget* window) : QObject(window), m_window(window) {
        window->installEventFilter(this);
    }
    void Follow(QWidget* control, unsigned style) {
        m_controls.push_back({control, control->geometry(), style});
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            const QSize growth = m_window->size() - m_window->minimumSize();
            for (const Following& f : m_controls) {
                const int dx = growth.width();
                const int dy = growth.height();
                f.control->setGeometry(f.rect.adjusted(
                    (f.style & CS_MOVE_RIGHT) ? dx : 0, (f.style & CS_MOVE_DOWN) ? dy : 0,
                    (f.style & (CS_MOVE_RIGHT | CS_GROW_WIDTH)) ? dx : 0,
                    (f.style & (CS_MOVE_DOWN | CS_GROW_HEIGHT)) ? dy : 0));
            }
        }
        return false;
    }

private:
    struct Following {
        QWidget* control;
        QRect rect; // at the least size
        unsigned style;
    };
    QWidget* m_window;
    std::vector<Following> m_controls;
};

} // namespace

void LayOutDialog(QDialog* window, const DialogTemplate& dialogTemplate) {
    Qt::WindowFlags flags = (dialogTemplate.style & DS_APPWINDOW) ? Qt::Window : Qt::Dialog;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
             Qt::WindowCloseButtonHint;
    if (dialogTemplate.style & DS_MINIMIZEBOX)
        flags |= Qt::WindowMinimizeButtonHint;
    window->setWindowFlags(flags);
    window->setWindowTitle(Translated(dialogTemplate.caption));
    window->setFont(DialogFont(dialogTemplate.fontFace, dialogTemplate.nPointSize));

    const QFontMetrics metrics(window->font());
    DialogUnits units(metrics);

    // A field is named after the static text just before it in the template, as the
    // original window system named fields for screen readers, and that text's access key
    // takes the focus to it. An icon, which shows no text, is named after its own.
    const char* precedingText = nullptr;
    QLabel* precedingLabel = nullptr;
    std::vector<std::pair<QWidget*, const ControlTemplate*>> controls;
    for (const ControlTemplate& row : dialogTemplate.controls) {
        QWidget* control = MakeControl(row);
        if (const char* name = row.accessibleName              ? row.accessibleName
                               : IsField(row.kind)             ? precedingText
                               : row.kind == ControlKind::Icon ? row.text
                                                               : nullptr)
            control->setAccessibleName(WithoutAccessMark(Translated(name)));
        if (row.toolTip)
            control->setToolTip(Translated(row.toolTip));
        if (precedingLabel && IsField(row.kind))
            precedingLabel->setBuddy(control);
        const bool bText = row.kind == ControlKind::Label && row.text && *row.text;
        precedingText = bText ? row.text : nullptr;
        precedingLabel = bText ? qobject_cast<QLabel*>(control) : nullptr;
        control->setParent(window);
        control->setObjectName(QString::number(row.nID));
        if (row.style & CS_TABSTOP)
            control->setFocusPolicy(Qt::StrongFocus);
        else if (control->focusPolicy() & Qt::TabFocus)
            control->setFocusPolicy(Qt::ClickFocus);
        control->setEnabled(!(row.style & CS_DISABLED));
        control->setHidden(row.style & CS_HIDDEN);
        PlaceControl(control, row, units, metrics);
        controls.emplace_back(control, &row);
    }

    units.Widen(Widening(controls));
    const QSize size(units.X(dialogTemplate.cx), units.Y(dialogTemplate.cy));
    GrowthFollower* follower = nullptr;
    if (dialogTemplate.style & DS_RESIZABLE) {
        window->setMinimumSize(size);
        window->resize(size);
        follower = new GrowthFollower(window);
    } else {
        window->setFixedSize(size);
    }
    for (const auto& [control, row] : controls) {
        PlaceControl(control, *row, units, metrics);
        if (follower && (row->style & kFollowing))
            follower->Follow(control, row->style);
    }
}
