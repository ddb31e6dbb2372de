/*
 * Runs a window of found rows for a text field that keeps the keyboard focus, working from events
 * hooked on that field. Show stores a row source and a highlight; Fill asks the source for the
 * rows in view, at most kPage, hands them to the view and has Place size the window. Keys and
 * clicks change the highlight, refill the view and end in the owner's callbacks. A fill given to
 * ShowSoon waits for the field's paint and then a timer, unless a list key or RunWaitingFill runs
 * it sooner. Attach has to come before Show, which without a field only closes.
 */
#include "platform/SearchList.h"
#include "os/Translate.h"
#include "platform/EventHook.h"
#include "platform/SearchRows.h"
#include "platform/TextConvert.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr int kPage = 9; // rows shown at once

// A window that accepts no focus grabs nothing: a popup would grab the keyboard on X11, and
// with it the input method's composition.
QFrame* NewListWindow(QWidget* owner) {
    auto* window =
        new QFrame(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    window->setObjectName(QStringLiteral("SearchList"));
    window->setWindowTitle(QString::fromUtf8(Tr("検索結果")));
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setFocusPolicy(Qt::NoFocus);
    window->setFrameShape(QFrame::Box);
    // Qt does not hand a parent's font down to a separate window, so it is copied; the rows are
    // measured and drawn in it.
    window->setFont(owner->font());
    window->setBackgroundRole(QPalette::Base);
    window->setAutoFillBackground(true);
    return window;
}

} // namespace

struct CSearchList::Impl {
    QPointer<QWidget> control; // the field, or the combo box that holds it
    QPointer<QLineEdit> field;
    // Owned by the field's window, which may delete it first: the pointer then turns null, IsOpen
    // answers false and the next Show makes a new one. rows and count are its children and hold
    // only while it does.
    QPointer<QFrame> window;
    QListView* rows = nullptr;
    QLabel* count = nullptr;

    int nRows = 0;
    SearchRowSource rowAt;
    CRowPictures pictures;
    int nHighlight = -1;
    int nFirst = 0; // the first row in view
    bool bNoneAllowed = true;
    bool bComposing = false;
    QTimer soon;
    std::function<void()> waitingFill;

    std::function<void(int)> onHighlight;
    std::function<void(int)> onChoose;
    std::function<void()> onEscape;
    std::function<void(int)> onShiftDelete;

    void Watch(QWidget* watched) {
        control = watched;
        auto* combo = qobject_cast<QComboBox*>(watched);
        field = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(watched);
        bComposing = false;
        if (!field)
            return;
        // A combo box takes its field's keys and input method first.
        HookEvents(watched, [this](QEvent* event) { return FieldEvent(event); });
        if (combo)
            HookEvents(field, [this](QEvent* event) { return FieldEvent(event); });
        WatchEvents(field->window(), [this](QEvent* event) { WindowEvent(event); });
        if (combo) {
            WatchEvents(combo->view(), [this](QEvent* event) {
                if (event->type() == QEvent::Show)
                    Close();
            });
        }
    }

    bool FieldEvent(QEvent* event) {
        // The fill waits for the field's paint, which shows the key's own change first.
        if (event->type() == QEvent::Paint && waitingFill)
            soon.start();
        // Text still being composed marks a composition, and an event without any ends it. Keys in
        // between go to the input method, which may use Down and Escape itself.
        if (event->type() == QEvent::InputMethod) {
            bComposing = !static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty();
            return false;
        }
        if (event->type() != QEvent::KeyPress || bComposing)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_Delete && modifiers == Qt::ShiftModifier)
            return ShiftDelete();
        if (modifiers != Qt::NoModifier || !IsListKey(key->key()))
            return false;
        // A key typed right after a letter has to act on the rows for that letter, and the fill
        // may open or close the list, so it runs before IsOpen is asked.
        RunWaitingFill();
        if (!IsOpen())
            return false;
        switch (key->key()) {
        case Qt::Key_Down:
            Move(std::min(nHighlight + 1, nRows - 1));
            return true;
        case Qt::Key_Up:
            // From row 0 this gives -1 where none is allowed, and otherwise 0, which Move takes as
            // no change.
            Move(nHighlight > 0 || !bNoneAllowed ? std::max(nHighlight - 1, 0) : -1);
            return true;
        case Qt::Key_PageDown:
            // With 20 rows, none leads to row 8, then to 17, then to 19, the last.
            Move(std::min(nRows - 1, nHighlight < 0 ? kPage - 1 : nHighlight + kPage));
            return true;
        case Qt::Key_PageUp:
            Move(nHighlight < 0 ? -1 : std::max(nHighlight - kPage, 0));
            return true;
        case Qt::Key_Escape:
            // Closed before the callback, so that a handler that opens the list again is not
            // undone.
            Close();
            if (onEscape)
                onEscape();
            return true;
        default:
            return false;
        }
    }

    // Taken only with a row highlighted; the field cuts its text otherwise.
    bool ShiftDelete() {
        RunWaitingFill();
        if (!IsOpen() || nHighlight < 0 || !onShiftDelete)
            return false;
        onShiftDelete(nHighlight);
        return true;
    }

    static bool IsListKey(int key) {
        return key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_PageDown ||
               key == Qt::Key_PageUp || key == Qt::Key_Escape;
    }

    void RunWaitingFill() {
        soon.stop();
        // The fill is taken out before it runs: it may itself call Close or ShowSoon, and a new
        // fill it leaves waiting is then neither lost nor mixed up with the running one.
        if (auto fill = std::exchange(waitingFill, nullptr))
            fill();
    }

    void WindowEvent(QEvent* event) {
        switch (event->type()) {
        case QEvent::WindowDeactivate:
        case QEvent::Hide:
            Close();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // The present width stands in for the wanted one, so following the field's window asks
            // for no rows again.
            if (IsOpen())
                Place(window->width());
            break;
        default:
            break;
        }
    }

    bool IsOpen() const { return window && window->isVisible(); }

    // Drops the waiting fill too, as its timer could otherwise open the list again. The window is
    // only hidden and serves the next Show.
    void Close() {
        soon.stop();
        waitingFill = nullptr;
        if (window)
            window->hide();
    }

    // Scrolls by the least that brings the row into view: with nFirst 0, going to row 9 makes it
    // 1, and rows 1 to 9 show.
    void Move(int nTo) {
        if (nTo == nHighlight)
            return;
        nHighlight = nTo;
        if (nHighlight >= 0 && nHighlight < nFirst)
            nFirst = nHighlight;
        else if (nHighlight >= nFirst + kPage)
            nFirst = nHighlight - kPage + 1;
        Fill();
        if (onHighlight)
            onHighlight(nHighlight);
    }

    // A clicked row is in view already, so nFirst can stay. onHighlight is not told, and the list
    // stays open unless onChoose closes it.
    void Choose(int nRow) {
        nHighlight = nRow;
        Fill();
        if (onChoose)
            onChoose(nRow);
    }

    void MakeWindow() {
        window = NewListWindow(field->window());
        rows = NewSearchRowsView();
        rows->setObjectName(QStringLiteral("SearchRows"));
        rows->setParent(window);
        count = new QLabel(window);
        count->setObjectName(QStringLiteral("SearchCount"));
        count->setAlignment(Qt::AlignRight);
        count->setForegroundRole(QPalette::PlaceholderText);
        count->setContentsMargins(6, 0, 6, 2);
        auto* layout = new QVBoxLayout(window);
        // Placed and sized here alone: a window's layout would hold it to the size it once had.
        layout->setSizeConstraint(QLayout::SetNoConstraint);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->setSpacing(0);
        layout->addWidget(rows);
        layout->addWidget(count);
        // The view counts from its own first row: with nFirst 3, a click on its row 2 means row 5.
        // With window as context, the connection ends when the window does.
        QObject::connect(rows, &QAbstractItemView::clicked, window,
                         [this](const QModelIndex& index) { Choose(nFirst + index.row()); });
    }

    // The rows in view, and the window sized and placed to show them.
    void Fill() {
        std::vector<CSearchRow> shown;
        for (int i = nFirst; i < std::min(nRows, nFirst + kPage); ++i)
            shown.push_back(rowAt(i));
        const int width = ShowSearchRows(rows, shown, nHighlight - nFirst, pictures);
        // Set before Place, which reads the layout's size hint. The 2 added to the width is the
        // layout's margin of one pixel on either side.
        rows->setFixedHeight(static_cast<int>(shown.size()) * SearchRowHeight(rows));
        Place(width + 2);
    }

    // Under the field, or over it where the screen ends below; at least as wide as the field,
    // wider as its rows want up to the screen's edge, and on the screen where the field is not
    // (its rows cut to fit).
    void Place(int wanted) {
        const QPoint below = control->mapToGlobal(QPoint(0, control->height()));
        const QRect screen = control->screen()->availableGeometry();
        // right() is the last pixel inside, hence the + 1. On a screen from 0 to 1919, a field 200
        // wide at 1500 has 420 of room, so rows wanting 600 get 420. A field 300 wide at 1800
        // keeps its 300, and the list moves left to 1620.
        const int room = screen.right() + 1 - std::max(below.x(), screen.left());
        const int width =
            std::min(std::max(control->width(), std::min(wanted, room)), screen.width());
        const int left = std::clamp(below.x(), screen.left(), screen.right() + 1 - width);
        const int height = window->layout()->sizeHint().height();
        int top = below.y();
        if (top + height > screen.bottom())
            top = std::max(screen.top(), below.y() - control->height() - height);
        window->setGeometry(left, top, width, height);
    }
};

CSearchList::CSearchList() : m_pImpl(std::make_unique<Impl>()) {
    Impl& d = *m_pImpl;
    d.soon.setSingleShot(true);
    // An interval of 0 fires once control is back in the event loop, so after the paint event that
    // started the timer.
    d.soon.setInterval(0);
    QObject::connect(&d.soon, &QTimer::timeout, [&d] { d.RunWaitingFill(); });
}

CSearchList::~CSearchList() {
    // The field's window owns this one, and its click handler holds Impl, so it has to go before
    // Impl does. Where it was deleted already, the pointer is null and nothing happens.
    delete m_pImpl->window;
}

void CSearchList::Attach(CWnd& field) {
    if (QWidget* widget = field.GetWidget())
        m_pImpl->Watch(widget);
}

void CSearchList::Show(int nRows, SearchRowSource rowAt, int nHighlight, const CString& count) {
    Impl& d = *m_pImpl;
    if (!d.field || nRows <= 0) {
        Close();
        return;
    }
    if (!d.window)
        d.MakeWindow();
    d.nRows = nRows;
    d.rowAt = std::move(rowAt);
    d.nHighlight = std::clamp(nHighlight, -1, nRows - 1);
    d.bNoneAllowed = d.nHighlight < 0;
    // A highlight beyond the first page is put at the bottom: row 20 gives nFirst 12, so rows 12
    // to 20 show.
    d.nFirst = std::max(0, d.nHighlight - kPage + 1);
    d.count->setText(ToQString(count));
    d.Fill();
    d.window->show();
}

void CSearchList::ShowPictures(HICON hNone) {
    m_pImpl->pictures = {hNone != nullptr, hNone};
}

void CSearchList::ShowAgain() {
    if (IsOpen())
        m_pImpl->Fill();
}

void CSearchList::ShowSoon(std::function<void()> fill) {
    m_pImpl->waitingFill = std::move(fill);
    if (m_pImpl->field)
        m_pImpl->field->update(); // a paint to wait for, even where the key changed nothing
}

void CSearchList::RunWaitingFill() {
    m_pImpl->RunWaitingFill();
}

void CSearchList::Close() {
    m_pImpl->Close();
}

bool CSearchList::IsOpen() const {
    return m_pImpl->IsOpen();
}

int CSearchList::GetHighlight() const {
    // Until a waiting fill has run, nHighlight still counts in the rows it is about to replace.
    return IsOpen() && !m_pImpl->waitingFill ? m_pImpl->nHighlight : -1;
}

void CSearchList::OnHighlight(std::function<void(int nRow)> fn) {
    m_pImpl->onHighlight = std::move(fn);
}

void CSearchList::OnChoose(std::function<void(int nRow)> fn) {
    m_pImpl->onChoose = std::move(fn);
}

void CSearchList::OnEscape(std::function<void()> fn) {
    m_pImpl->onEscape = std::move(fn);
}

void CSearchList::OnShiftDelete(std::function<void(int nRow)> fn) {
    m_pImpl->onShiftDelete = std::move(fn);
}
