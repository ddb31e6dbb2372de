/*
 * Drives the program's Qt windows for the UI tests, acting as the user and reading back what is
 * shown. UiScript::run() calls a body that blocks in modal event loops, while a timer firing
 * inside those loops hands each newly opened or again idle window to the next step. Steps then act
 * through the free functions, which send key, mouse and input-method events to widgets, and look
 * at the result through the reading functions. settle() and the poll share g_nSettlingLevel, so
 * that a window a step is still looking at is not taken for the next step's. Problems are recorded
 * as non-fatal test failures and the script goes on, so the windows still get closed.
 */
#include "tests/ui/driver/UiDriver.h"

#include "platform/SearchList.h"
#include "platform/WinApp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <list>
#include <set>
#include <utility>

namespace {

constexpr int kPollMs = 10;
constexpr int kGuardMs = 20000; // a script that waits longer than this has hung

// Names a window in failure messages; for a message box the text is added, since that usually
// tells which unexpected question or error came up.
std::string Describe(QWidget* window) {
    std::string text = window->metaObject()->className();
    text += " \"" + window->windowTitle().toStdString() + "\"";
    if (auto* box = qobject_cast<QMessageBox*>(window))
        text += ": " + box->text().toStdString();
    return text;
}

// Ends the window's modal run without its own Cancel, which might ask a question that no step
// would answer: the driver's timer would wait inside it for ever.
void CloseWindow(QWidget* window) {
    // done() ends exec() directly, without going through reject() or a close event, where a dialog
    // may put its question. Other windows, such as a popup menu, have no result to set and are
    // closed.
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->done(QDialog::Rejected);
    else
        window->close();
}

// The window is activated as the platform gets to it: after a message box over it closed, a
// moment later. Until then its shortcuts take no keys.
void Focus(QWidget* widget) {
    widget->activateWindow();
    widget->setFocus(Qt::OtherFocusReason);
    QWidget* window = widget->window();
    // Waits at most 2000 ms, running events meanwhile. A miss is recorded but does not stop the
    // caller, which still sends its keys.
    if (QApplication::activeWindow() != window &&
        !QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 2000))
        ADD_FAILURE() << "The window of the widget focused never became active";
}

// Printable ASCII, 0x20 to 0x7e: "a" (0x61) goes as a key press, while "日" (0x65e5) has to come
// through the input method.
bool IsTypedAsKey(QChar ch) {
    return ch.unicode() >= 0x20 && ch.unicode() < 0x7f;
}

// One input-method event carries either the text being composed or the text committed. An empty
// preedit together with a commit string ends the composition, replacing it with the final text.
void SendInputMethod(QWidget* widget, const QString& preedit, const QString& commit) {
    QInputMethodEvent event(preedit, {});
    if (!commit.isEmpty())
        event.setCommitString(commit);
    QApplication::sendEvent(widget, &event);
}

// A check box reacts only within the style's click rectangle. When the widget is much wider than
// its label, its middle lies outside that rectangle and a click there would do nothing, so the
// middle of the rectangle is used.
QPoint ClickPoint(QWidget* widget) {
    if (auto* check = qobject_cast<QCheckBox*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(check);
        option.text = check->text();
        return check->style()
            ->subElementRect(QStyle::SE_CheckBoxClickRect, &option, check)
            .center();
    }
    return widget->rect().center();
}

QPoint ItemPoint(QAbstractItemView* list, int row) {
    // The row is scrolled into view before its rectangle is asked for: visualRect() is in viewport
    // coordinates, and a row out of view would give a point outside the viewport.
    const QModelIndex item = list->model()->index(row, 0);
    list->scrollTo(item);
    return list->visualRect(item).center();
}

// An access key presses its button as Qt animates it: down at once, clicked a moment later.
// The click, and any window it opens, belongs to the key's step. (Tool buttons are left out:
// the file chooser shows its view mode with one held down.)
void WaitForAnimatedClicks(const QPointer<QWidget>& window) {
    // The guarded pointer is checked anew on every pass, because the click waited for may delete
    // the window; a window that is gone counts as no longer pressing.
    const auto pressing = [&window] {
        if (!window)
            return false;
        const auto buttons = window->findChildren<QAbstractButton*>();
        return std::any_of(buttons.begin(), buttons.end(), [](const QAbstractButton* button) {
            return button->isDown() && !qobject_cast<const QToolButton*>(button);
        });
    };
    while (pressing())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, kPollMs);
}

// The event loop level at which settle() is running, -1 outside it.
int g_nSettlingLevel = -1;

// The line edit behind a widget: a combo box's own, or the widget itself. Null for a combo box
// that is not editable and for other widgets, so callers check it.
QLineEdit* FieldOf(QWidget* widget) {
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->lineEdit();
    return qobject_cast<QLineEdit*>(widget);
}

} // namespace

UiApplication::UiApplication(int& argc, char** argv) {
    // The platform plugin is chosen while QApplication is constructed, so the variable must be set
    // before that. A value already in the environment wins, which lets the tests be watched on a
    // real display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    m_pApplication = std::make_unique<QApplication>(argc, argv);
    // Comes after the QApplication has been made, so that this set-up finds it running.
    AfxInitApplication();
}

UiApplication::~UiApplication() = default;

// An empty caption means that the step takes whichever window comes next.
UiScript& UiScript::then(Step step) {
    return thenOn(QString(), std::move(step));
}

UiScript& UiScript::thenOn(const QString& caption, Step step) {
    // Steps and captions are parallel lists: entry i of one belongs to entry i of the other, so
    // both must grow together.
    m_steps.push_back(std::move(step));
    m_captions.push_back(caption);
    return *this;
}

// Runs the body with the script attached. The timers fire only while the body, or a window it
// opens, runs an event loop on this thread; the body returns once its windows have closed, and
// only then are leftovers counted.
void UiScript::run(const std::function<void()>& body) {
    // The windows steps were given to; a window whose step returned while it stays open
    // takes the next step. Steps run on the main thread, one window at a time.
    struct Binding {
        QPointer<QWidget> window;
        bool bRunning;
    };
    // A list, not a vector: a step keeps a reference to its binding while nested windows add more,
    // and a list never moves its elements.
    std::list<Binding> bindings;
    std::set<QWidget*> looking; // windows a posted look is about to give a step
    size_t next = 0;
    bool bTimedOut = false;

    // A popup menu takes the steps before the window it opened over.
    const auto current = [] {
        QWidget* popup = QApplication::activePopupWidget();
        return popup ? popup : QApplication::activeModalWidget();
    };
    QTimer poll;
    poll.setInterval(kPollMs);
    // Runs every 10 ms and gives out at most one step. The order of the checks matters: the
    // time-out comes before the test for a running step, so that windows whose steps hang are
    // closed too.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* window = current();
        if (!window || !window->isVisible())
            return;
        // A window that a step's own settle() sees open (the drop-down it opened) is that
        // step's; one that a step waits for runs an event loop of its own.
        if (g_nSettlingLevel == QThread::currentThread()->loopLevel())
            return;
        // One window is closed per tick, the innermost first, since current() gives the topmost;
        // the next tick then finds the one below, until the body can return.
        if (bTimedOut) {
            CloseWindow(window);
            return;
        }
        // A window whose step has not returned gets no other. In a step that clicks a settings
        // button, the main window stays running while the settings dialog takes the next step, and
        // is free again once its own step is over.
        for (const Binding& binding : bindings) {
            if (binding.window == window && binding.bRunning)
                return;
        }
        if (looking.contains(window))
            return;
        // Steps are never skipped: a window with another title is left waiting, and so is the
        // script, until the wanted one comes up or the guard ends the run.
        if (next < m_steps.size() && !m_captions[next].isEmpty() &&
            window->windowTitle() != m_captions[next])
            return;
        // This is also reached by a window that stays open after the last step returned, so the
        // last step has to see to it that its window closes.
        if (next == m_steps.size()) {
            ADD_FAILURE() << "A window that no step expects: " << Describe(window);
            CloseWindow(window);
            return;
        }
        // The step runs from a posted call, not inside this timer's own callback: Qt does not
        // fire a timer again while its callback runs, and a step may open a nested window.
        // The call first lets the window finish opening, so that what it shows at once (a
        // warning over it) takes this step, and the window itself the one after.
        looking.insert(window);
        // The poll timer is the call's context object: were the timer destroyed before the call is
        // delivered, Qt would drop the call, and with it the references to this function's locals.
        QMetaObject::invokeMethod(
            &poll,
            [&, window, guarded = QPointer<QWidget>(window)] {
                settle();
                // Taken out before any early return, else the window would be passed over for
                // good. The raw pointer serves only as a key here, as the window may be deleted by
                // now; the guarded one is used for access.
                looking.erase(window);
                // While settling, a nested window may have opened, closed or used up steps, so
                // what held when the call was posted is looked at again.
                if (bTimedOut || !guarded || guarded != current() || !guarded->isVisible() ||
                    next == m_steps.size())
                    return; // the poll looks again
                Binding& binding = bindings.emplace_back(Binding{guarded, true});
                // The index is raised before the step is entered. If step 0 opens a dialog and
                // blocks in it, next is already 1, and the dialog gets step 1 while step 0 is
                // still on the stack.
                m_steps[next++](guarded);
                binding.bRunning = false;
            },
            Qt::QueuedConnection);
    });
    // A single limit of 20 s for the whole script, not for each step. It only sets the flag; the
    // poll does the closing.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        ADD_FAILURE() << "The script timed out; closing every window";
        bTimedOut = true;
    });
    poll.start();
    guard.start(kGuardMs);
    body();
    // Stopped before the leftovers are dealt with, so that events handled from here on cannot
    // start another step.
    poll.stop();
    guard.stop();

    // With 3 steps of which 1 was given out, 2 are reported: a window the test counted on did not
    // open, or closed too early.
    if (next < m_steps.size())
        ADD_FAILURE() << m_steps.size() - next << " step(s) never got a window";
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            ADD_FAILURE() << "A window was left open: " << Describe(window);
            CloseWindow(window);
        }
    }
    // Objects handed to deleteLater() normally go when control returns to an event loop. None may
    // run again before the test ends, so the deletions are delivered here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs the body and gives the step the first modal window that opens over the one active at the
// start. Returns false if no such window came up, which is left to the caller to judge.
bool withWindow(const std::function<void()>& body, const UiScript::Step& step) {
    QWidget* const opener = QApplication::activeModalWidget();
    bool bRan = false;
    // Polled on every pass of the event loop, so that the step starts as soon as it can.
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* window = QApplication::activeModalWidget();
        // The window already open at the start is not a new one; without this test the step would
        // be run on the opener itself.
        if (!window || window == opener || !window->isVisible())
            return;
        // One step for one window: stopped here, the poll cannot post the step a second time while
        // the window settles or the step runs.
        poll.stop();
        QMetaObject::invokeMethod(
            &poll,
            [&, window = QPointer<QWidget>(window)] {
                settle();
                if (window)
                    step(window);
                bRan = true;
            },
            Qt::QueuedConnection);
    });
    poll.start();
    body();
    poll.stop();
    return bRan;
}

void settle() {
    // Only exec() raises the loop level, so a timer fired by the processEvents() below sees this
    // same level, while one fired inside a window run from here sees a higher one. The outer value
    // is kept because calls nest: a settle at level 2 may open a window whose step settles at
    // level 3, and 2 must hold again afterwards.
    const int nOuter = std::exchange(g_nSettlingLevel, QThread::currentThread()->loopLevel());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    g_nSettlingLevel = nOuter;
}

// Handles events until a widget accepted by the predicate has been painted, and gives the time at
// which that paint was over, or nothing if none came within 2 s.
std::optional<std::chrono::steady_clock::time_point>
settleUntilPainted(const std::function<bool(QWidget*)>& which) {
    // The paint itself is over when the next event comes, or when no other was waiting.
    struct PaintEnd : QObject {
        const std::function<bool(QWidget*)>& which;
        bool bPainting = false;
        std::optional<std::chrono::steady_clock::time_point> end;
        explicit PaintEnd(const std::function<bool(QWidget*)>& which) : which(which) {}
        // A filter on the application sees an event before it is delivered. The matching paint
        // event therefore only marks the start, and the first event seen after it gives the end.
        // Returning false lets every event go on to its receiver.
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (bPainting && !end)
                end = std::chrono::steady_clock::now();
            else if (event->type() == QEvent::Paint && watched->isWidgetType())
                bPainting = bPainting || which(static_cast<QWidget*>(watched));
            return false;
        }
    } filter(which);
    qApp->installEventFilter(&filter);
    QElapsedTimer waited;
    waited.start();
    while (!filter.end && waited.elapsed() < 2000) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, kPollMs);
        // No event followed the paint in this pass, so nothing closed it in the filter; the return
        // from processEvents() is taken as its end.
        if (filter.bPainting && !filter.end)
            filter.end = std::chrono::steady_clock::now();
    }
    qApp->removeEventFilter(&filter);
    return filter.end;
}

// Direct children count as well, because a scrolling view paints its contents on its viewport, a
// child widget. The captured pointer is only compared, never followed.
std::function<bool(QWidget*)> paintOf(QWidget* widget) {
    return [widget](QWidget* painted) {
        return painted == widget || painted->parentWidget() == widget;
    };
}

// Tests the parent's name, not the widget's own: the rows are painted on the viewport of the view
// that bears the name.
bool isSearchRows(QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    return parent && parent->objectName() == "SearchRows";
}

// Controls are found by object name, the decimal form of their id, among the window's direct
// children only. A miss is recorded and gives null, also for a null window.
QWidget* control(QWidget* window, int nID) {
    QWidget* found =
        window ? window->findChild<QWidget*>(QString::number(nID), Qt::FindDirectChildrenOnly)
               : nullptr;
    if (!found)
        ADD_FAILURE() << "No control " << nID << " in the window";
    return found;
}

// The text must match exactly, with any "&" of an access key. On a miss the window itself is
// returned, so that the caller still has a widget to go on with.
QWidget* label(QWidget* window, const QString& text) {
    for (QLabel* found : window->findChildren<QLabel*>()) {
        if (found->text() == text)
            return found;
    }
    ADD_FAILURE() << "No label \"" << text.toStdString() << "\" in the window";
    return window;
}

// Types as a user would: ASCII one key at a time, so that the program reacts to every character,
// and other text run by run through the input method. "ab日本c" becomes the keys a and b, a
// composition and commit of "日本", then the key c.
void typeText(QWidget* widget, const QString& text) {
    Focus(widget);
    for (qsizetype i = 0; i < text.size();) {
        if (IsTypedAsKey(text[i])) {
            QTest::keyClick(widget, text[i].toLatin1());
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !IsTypedAsKey(text[end]))
            ++end;
        const QString run = text.mid(i, end - i);
        // Composed first and then committed, as an input method does, so that code watching the
        // composition sees it begin and end.
        SendInputMethod(widget, run, {});
        SendInputMethod(widget, {}, run);
        i = end;
    }
}

// Leaves the composition open. The next typeText() of non-ASCII text replaces it with its own and
// commits that.
void composeText(QWidget* widget, const QString& preedit) {
    Focus(widget);
    SendInputMethod(widget, preedit, {});
}

// Given a window, sends the key to the widget that has the focus in it, or to the window itself if
// none has, without moving the focus. Given a control, focuses that first.
void pressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = widget;
    if (widget->isWindow()) {
        if (QWidget* focus = widget->focusWidget())
            target = focus;
    } else {
        Focus(widget);
    }
    // Fetched before the key is sent: Escape or Return may close and delete the window, and the
    // widget with it.
    const QPointer<QWidget> window = widget->window();
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    WaitForAnimatedClicks(window);
}

// If the click opens a window with exec(), this returns only after that window has closed, so the
// lines after it in a step see the state from then.
void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, ClickPoint(widget));
}

// The list must be an item view. Its viewport receives the mouse events, and the point from
// ItemPoint() is in the viewport's coordinates.
void clickItem(QWidget* list, int row, Qt::KeyboardModifiers modifiers) {
    auto* view = qobject_cast<QAbstractItemView*>(list);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, ItemPoint(view, row));
}

// The events of a double-click: press, release, the second press as a double-click, release.
void DoubleClickAt(QWidget* widget, QPoint point) {
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, point);
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, point);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, point);
}

void doubleClick(QWidget* widget) {
    DoubleClickAt(widget, ClickPoint(widget));
}

void doubleClickItem(QWidget* list, int row) {
    auto* view = qobject_cast<QAbstractItemView*>(list);
    DoubleClickAt(view->viewport(), ItemPoint(view, row));
}

// Goes through the open list and Return, so that the box reports the choice as made by the user;
// QComboBox::setCurrentIndex() would not emit activated().
void selectComboItem(QWidget* combo, int index) {
    auto* box = qobject_cast<QComboBox*>(combo);
    box->showPopup();
    QAbstractItemView* view = box->view();
    view->setCurrentIndex(box->model()->index(index, box->modelColumn()));
    QTest::keyClick(view, Qt::Key_Return);
}

// The key goes to the drop-down's view, which handles keys while it is open, and not to the box.
void pressKeyInOpenList(QWidget* combo, int key) {
    QAbstractItemView* view = qobject_cast<QComboBox*>(combo)->view();
    if (!view->isVisible())
        ADD_FAILURE() << "The box's list is not open";
    QTest::keyClick(view, static_cast<Qt::Key>(key));
    settle(); // the window's focus back from the drop-down, as a user's next key finds it
}

// The field is really emptied in between, so the program sees an empty text before the first new
// character. An empty new text just clears the field.
void replaceText(QWidget* edit, const QString& text) {
    pressKey(edit, Qt::Key_A, Qt::ControlModifier);
    pressKey(edit, Qt::Key_Backspace);
    typeText(edit, text);
}

// Replaces the clipboard's contents and leaves the text there; in the field it goes over the
// selection or in at the cursor.
void pasteText(QWidget* edit, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    pressKey(edit, Qt::Key_V, Qt::ControlModifier);
}

// The text in UTF-8, for comparing with plain string literals.
std::string textBytes(QWidget* widget) {
    return textOf(widget).toStdString();
}

// The field comes first, so that an editable combo box gives its typed text. Button texts keep
// their "&", and for a window the result is its title.
QString textOf(QWidget* widget) {
    if (QLineEdit* field = FieldOf(widget))
        return field->text();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    return widget->windowTitle();
}

bool showsWhole(QWidget* edit, const QString& text) {
    auto* field = qobject_cast<QLineEdit*>(edit);
    QStyleOptionFrame option;
    option.initFrom(field);
    // The style takes the frame's width off the contents, so it must be the one the field is drawn
    // with, 0 without a frame.
    option.lineWidth =
        field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
    const QRect contents =
        field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    const QMargins margins = field->textMargins();
    constexpr int kFieldMargin = 2; // Qt's line edit keeps this much free on either side
    // With contents 100 pixels wide and no text margins, 2 are kept free on each side, so a text
    // of up to 96 pixels counts as shown whole.
    return field->fontMetrics().horizontalAdvance(text) <=
           contents.width() - margins.left() - margins.right() - 2 * kFieldMargin;
}

// Also false when the widget is disabled through its parent.
bool isEnabled(QWidget* widget) {
    return widget->isEnabled();
}

QString selectedText(QWidget* combo) {
    QLineEdit* field = FieldOf(combo);
    return field ? field->selectedText() : QString();
}

// Goes by the selection, not by the view's current index, which may stay on a row that is not
// selected; -1 when nothing is selected.
int currentRow(QWidget* list) {
    auto* view = qobject_cast<QAbstractItemView*>(list);
    const QModelIndexList selected = view->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

QList<int> selectedRows(QWidget* list) {
    QList<int> rows;
    for (const QModelIndex& index :
         qobject_cast<QAbstractItemView*>(list)->selectionModel()->selectedIndexes())
        rows << index.row();
    // The selection model promises no order; sorted, the rows can be compared with a fixed list.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The whole row must lie within the viewport; one cut off at an edge does not count as shown.
bool showsRow(QWidget* list, int row) {
    auto* view = qobject_cast<QAbstractItemView*>(list);
    return view->viewport()->rect().contains(view->visualRect(view->model()->index(row, 0)));
}

int rowCount(QWidget* listOrCombo) {
    if (auto* combo = qobject_cast<QComboBox*>(listOrCombo))
        return combo->count();
    auto* view = qobject_cast<QAbstractItemView*>(listOrCombo);
    return view ? view->model()->rowCount() : 0;
}

QStringList items(QWidget* listOrCombo) {
    QStringList texts;
    if (auto* combo = qobject_cast<QComboBox*>(listOrCombo)) {
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
    } else if (auto* list = qobject_cast<QAbstractItemView*>(listOrCombo)) {
        for (int i = 0; i < list->model()->rowCount(); ++i)
            texts << list->model()->index(i, 0).data().toString();
    }
    return texts;
}

namespace {

// The list is a top-level window of its own, so it is looked for there and not among a dialog's
// children. A hidden one counts as none.
QWidget* SearchList() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == "SearchList" && window->isVisible())
            return window;
    }
    return nullptr;
}

} // namespace

void settleSearchList() {
    // A drop-down open over the box: the list does not fill, and the script's poll would take
    // the drop-down for a window of the next step.
    if (const QWidget* popup = QApplication::activePopupWidget(); popup && popup->isVisible())
        return;
    settle();
    // repaint() paints at once instead of posting a paint, so what the painting itself sets off is
    // handled by the second settle(), before the list is looked up.
    if (QWidget* focus = QApplication::focusWidget())
        focus->repaint();
    settle();
    if (QWidget* list = SearchList())
        list->repaint();
}

// Null, with no failure recorded, when the list is not open, so that a test can check for exactly
// that.
QWidget* searchRows() {
    settleSearchList();
    QWidget* list = SearchList();
    return list ? list->findChild<QListView*>("SearchRows") : nullptr;
}

QString searchCount() {
    settleSearchList();
    QWidget* list = SearchList();
    QLabel* count = list ? list->findChild<QLabel*>("SearchCount") : nullptr;
    return count ? count->text() : QString();
}

QStringList markedParts(QWidget* rows, int row) {
    auto* view = qobject_cast<QAbstractItemView*>(rows);
    return view->model()->index(row, 0).data(kMarkedTextsRole).toStringList();
}

// Read from the accessible description, which is what a screen reader is given for the row.
QString rowUrl(QWidget* rows, int row) {
    auto* view = qobject_cast<QAbstractItemView*>(rows);
    return view->model()->index(row, 0).data(Qt::AccessibleDescriptionRole).toString();
}

QString shownTitle(QWidget* rows, int row) {
    auto* view = qobject_cast<QAbstractItemView*>(rows);
    return view->model()->index(row, 0).data(kShownFirstLineRole).toString();
}

QString shownUrl(QWidget* rows, int row) {
    auto* view = qobject_cast<QAbstractItemView*>(rows);
    return view->model()->index(row, 0).data(kShownSecondLineRole).toString();
}

// The share done, from 0 to 1: a bar from 0 to 200 at 50 gives 0.25. A bar whose ends are equal
// shows only that work goes on; it gives -1 like a missing one, which also avoids dividing by
// zero.
double progressShown(QWidget* window) {
    const auto* bar = window->findChild<QProgressBar*>();
    if (!bar || bar->maximum() == bar->minimum())
        return -1;
    return double(bar->value() - bar->minimum()) / (bar->maximum() - bar->minimum());
}

// Asks for a paint with update() and waits up to 1 s for it to arrive. Qt ignores update() on a
// hidden window, so that gives false.
bool repaints(QWidget* window) {
    struct PaintSeen : QObject {
        bool bSeen = false;
        bool eventFilter(QObject*, QEvent* event) override {
            bSeen = bSeen || event->type() == QEvent::Paint;
            return false;
        }
    } filter;
    window->installEventFilter(&filter);
    window->update();
    QElapsedTimer waited;
    waited.start();
    while (!filter.bSeen && waited.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, kPollMs);
    window->removeEventFilter(&filter);
    return filter.bSeen;
}

// The texts keep their "&", and separators are in the list too, as entries of their own.
QStringList menuItems(QWidget* menu) {
    QStringList texts;
    if (auto* popup = qobject_cast<QMenu*>(menu)) {
        for (const QAction* action : popup->actions())
            texts << action->text();
    } else {
        ADD_FAILURE() << "Not a menu: " << Describe(menu);
    }
    return texts;
}

// Found by its title whether it is shown or not, so that its items can be read and chosen without
// opening it.
QWidget* trayMenu() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->title() == "QUIVERMARK")
            return menu;
    }
    return nullptr;
}

void chooseTrayItem(const QString& text) {
    auto* menu = qobject_cast<QMenu*>(trayMenu());
    for (QAction* action : menu ? menu->actions() : QList<QAction*>()) {
        if (action->text() == text) {
            // Triggers the action without opening the menu. The search ends here, as the action
            // may have changed the menu by the time it returns.
            action->trigger();
            return;
        }
    }
    ADD_FAILURE() << "No tray item \"" << text.toStdString() << "\"";
}

void chooseMenuItem(QWidget* menu, const QString& text) {
    auto* popup = qobject_cast<QMenu*>(menu);
    QAction* chosen = nullptr;
    for (QAction* action : popup ? popup->actions() : QList<QAction*>()) {
        if (action->text() == text)
            chosen = action;
    }
    // Also taken when the widget is no menu, so that popup is not null from here on.
    if (!chosen) {
        ADD_FAILURE() << "No item \"" << text.toStdString() << "\" in " << Describe(menu);
        return;
    }
    // A real click at the item's place, which closes the menu as it does for a user; the menu has
    // to be open.
    QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier,
                      popup->actionGeometry(chosen).center());
}

QString messageText(QWidget* box) {
    auto* message = qobject_cast<QMessageBox*>(box);
    if (!message) {
        ADD_FAILURE() << "Not a message box: " << Describe(box);
        return {};
    }
    return message->text();
}

QString windowCaption(QWidget* window) {
    return window->windowTitle();
}

void answer(QWidget* box, int nID) {
    // The answers' ids: IDOK, IDCANCEL, IDYES, IDNO.
    const std::pair<int, QMessageBox::StandardButton> kButtons[] = {{1, QMessageBox::Ok},
                                                                    {2, QMessageBox::Cancel},
                                                                    {6, QMessageBox::Yes},
                                                                    {7, QMessageBox::No}};
    auto* message = qobject_cast<QMessageBox*>(box);
    QAbstractButton* button = nullptr;
    for (const auto& [nAnswer, standard] : kButtons) {
        if (message && nAnswer == nID)
            button = message->button(standard);
    }
    // Covers a box that is no message box, an id not in the table, and a button this box does not
    // offer. The box then stays open.
    if (!button) {
        ADD_FAILURE() << "No answer " << nID << " in " << Describe(box);
        return;
    }
    click(button);
}

void chooseFile(QWidget* chooser, const QString& path) {
    auto* dialog = qobject_cast<QFileDialog*>(chooser);
    // The object names are those in Qt's own file dialog; a platform's native chooser has no such
    // child widgets.
    auto* field = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    auto* buttons =
        dialog ? dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")) : nullptr;
    if (!field || !buttons) {
        ADD_FAILURE() << "Not a file chooser: " << Describe(chooser);
        return;
    }
    // Pasted into the name field, then the chooser's accept button.
    Focus(field);
    field->selectAll();
    field->insert(path);
    // Left open, the completion list would be the active popup, which run() prefers to the chooser
    // when it gives out a step.
    if (QCompleter* completer = field->completer())
        completer->popup()->hide();
    // The accept button's role follows the dialog's mode, whatever text it bears.
    const auto accept = dialog->acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open
                                                                        : QDialogButtonBox::Save;
    click(buttons->button(accept));
}

std::string chooserFolder(QWidget* chooser) {
    auto* dialog = qobject_cast<QFileDialog*>(chooser);
    if (!dialog) {
        ADD_FAILURE() << "Not a file chooser: " << Describe(chooser);
        return {};
    }
    return dialog->directory().absolutePath().toStdString();
}
