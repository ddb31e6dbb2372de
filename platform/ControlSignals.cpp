#include "platform/ControlSignals.h"
#include "os/Translate.h"
#include "platform/EventHook.h"
#include "res/DialogTemplate.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QShortcut>

#include <memory>
#include <utility>

namespace {

// The release that ends a double-click is not a click of its own.
void ConnectClicks(QLabel* label, std::function<void()> fn) {
    auto bDoubleClick = std::make_shared<bool>(false);
    WatchEvents(label, [label, bDoubleClick, fn = std::move(fn)](QEvent* event) {
        const auto type = event->type();
        if (type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
            return;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return;
        if (type == QEvent::MouseButtonDblClick)
            *bDoubleClick = true;
        else if (!std::exchange(*bDoubleClick, false) &&
                 label->rect().contains(mouse->position().toPoint()))
            fn();
    });
}

// The access key of a control that shows no text, as "&H" in "ホームページを開く(&H)", clicks it.
void ConnectAccessKey(QWidget* control, const char* text, std::function<void()> fn) {
    const QKeySequence key = QKeySequence::mnemonic(QString::fromUtf8(text));
    if (!key.isEmpty())
        QObject::connect(new QShortcut(key, control), &QShortcut::activated, control, fn);
}

// An input method changes the field while it composes (it removes the selected text); those
// changes are held back and reported once the composition ends.
void ConnectEditUpdates(QComboBox* combo, std::function<void()> fn) {
    struct Composition {
        bool bActive = false;
        bool bChangeHeld = false;
    };
    auto composition = std::make_shared<Composition>();
    QLineEdit* edit = combo->lineEdit();
    QObject::connect(edit, &QLineEdit::textEdited, combo, [composition, fn] {
        if (composition->bActive) {
            composition->bChangeHeld = true;
            return;
        }
        composition->bChangeHeld = false;
        fn();
    });
    const auto watch = [composition, fn](QEvent* event) {
        if (event->type() != QEvent::InputMethod)
            return;
        const auto* input = static_cast<QInputMethodEvent*>(event);
        composition->bActive = !input->preeditString().isEmpty();
        // A composition given up commits nothing, so no textEdited follows: report it here.
        if (!composition->bActive && composition->bChangeHeld && input->commitString().isEmpty()) {
            composition->bChangeHeld = false;
            fn();
        }
    };
    WatchEvents(combo, watch);
    WatchEvents(edit, watch);
}

// The user's choice of an item: a pick (a click, Return) or an arrow key in the open list,
// which moves the selection and the field's text along with the highlight. The mouse passing
// over the list only highlights. A list opened with nothing selected has no current item
// either, so that the first Down selects the first item; Qt keeps one on a row of its own.
void ConnectSelectionChanges(QComboBox* combo, std::function<void()> fn) {
    QObject::connect(combo, &QComboBox::activated, combo, fn);
    auto bByKey = std::make_shared<bool>(false);
    QAbstractItemView* view = combo->view();
    const auto watch = [combo, view, bByKey](QEvent* event) {
        if (event->type() == QEvent::KeyPress) {
            *bByKey = true;
        } else if (event->type() == QEvent::MouseMove) {
            *bByKey = false;
        } else if (event->type() == QEvent::Show) {
            *bByKey = false;
            if (combo->currentIndex() < 0)
                view->setCurrentIndex({}); // set, so that focusing the list sets none
        }
    };
    WatchEvents(view, watch);
    WatchEvents(view->viewport(), watch);
    QObject::connect(combo, &QComboBox::highlighted, combo, [combo, bByKey, fn](int index) {
        if (!*bByKey || index == combo->currentIndex())
            return;
        combo->setCurrentIndex(index);
        fn();
    });
}

} // namespace

void ConnectNotification(QWidget* control, const ControlTemplate& row, Notify nCode,
                         std::function<void()> fn) {
    auto* button = qobject_cast<QAbstractButton*>(control);
    auto* edit = qobject_cast<QLineEdit*>(control);
    auto* combo = qobject_cast<QComboBox*>(control);
    auto* list = qobject_cast<QListView*>(control);
    auto* label = qobject_cast<QLabel*>(control);
    switch (nCode) {
    case BN_CLICKED:
        if (button)
            QObject::connect(button, &QAbstractButton::clicked, button, fn);
        break;
    case EN_CHANGE:
        if (edit)
            QObject::connect(edit, &QLineEdit::textChanged, edit, fn);
        break;
    case CBN_SELCHANGE:
        if (combo)
            ConnectSelectionChanges(combo, std::move(fn));
        break;
    case CBN_EDITUPDATE:
        if (combo)
            ConnectEditUpdates(combo, std::move(fn));
        break;
    case LBN_SELCHANGE:
        // As the list's own signal would be: not while the list's signals are blocked.
        if (list)
            QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, list,
                             [list, fn] {
                                 if (!list->signalsBlocked())
                                     fn();
                             });
        break;
    case LBN_DBLCLK:
        if (list)
            QObject::connect(list, &QAbstractItemView::doubleClicked, list, fn);
        break;
    case STN_CLICKED:
        if (label && (row.style & CS_NOTIFY)) {
            if (row.text)
                ConnectAccessKey(label, Tr(row.text), fn);
            ConnectClicks(label, std::move(fn));
        }
        break;
    }
}
