/*
 * Runs template dialogs modally on Qt. DoModal builds the window on its stack, wraps the controls
 * in handles, connects the message map, the standard commands and the accelerators, then loops
 * until EndDialog sets the ended flag. Impl holds the state that DoModal, ShowWindow, EndDialog
 * and UpdateData share; its window pointer is null outside a run. Finish lets go of the handles
 * and bound members while the window still exists.
 */
#include "platform/Dialog.h"
#include "os/FileException.h"
#include "os/Translate.h"
#include "platform/ControlSignals.h"
#include "platform/DialogLayout.h"
#include "platform/Icon.h"
#include "platform/MessageBox.h"
#include "platform/ProgressDialog.h"
#include "platform/TextConvert.h"
#include "res/DialogTemplate.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QEventLoop>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmapCache>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

#include <functional>
#include <map>
#include <set>
#include <utility>

namespace {

// The dialog window: Enter and Cancel (Escape, the close box) go to the dialog's own rules.
class DialogWindow : public QDialog {
public:
    DialogWindow(QWidget* pParent, std::function<void()> onEnter, std::function<void()> onCancel,
                 std::function<void()> onFirstShown)
        : QDialog(pParent), m_onEnter(std::move(onEnter)), m_onCancel(std::move(onCancel)),
          m_onFirstShown(std::move(onFirstShown)) {}

    // QDialog calls this for Escape and from its close event. The window stays open unless the
    // handler calls EndDialog.
    void reject() override { m_onCancel(); }

protected:
    // Painting means the window is on screen (mapped and exposed); the call waits until the
    // paint is done.
    void paintEvent(QPaintEvent* event) override {
        QDialog::paintEvent(event);
        // Set at the first paint, so a window hidden and shown again does not report a second
        // time.
        if (std::exchange(m_bShown, true))
            return;
        QMetaObject::invokeMethod(this, m_onFirstShown, Qt::QueuedConnection);
    }

    void keyPressEvent(QKeyEvent* event) override {
        const bool bEnter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // The keypad's Enter carries KeypadModifier, which must not count. Plain Enter ends here,
        // or QDialog would pick a button itself; with Ctrl or Shift it goes on to QDialog.
        const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
        if (bEnter && modifiers == Qt::NoModifier) {
            m_onEnter();
            return;
        }
        QDialog::keyPressEvent(event);
    }

private:
    std::function<void()> m_onEnter;
    std::function<void()> m_onCancel;
    std::function<void()> m_onFirstShown;
    bool m_bShown = false;
};

// The class matters to callers: DDX_Check finds its CButton by dynamic_cast and does nothing with
// another handle. Edits, labels and other kinds not listed get a plain CWnd.
std::unique_ptr<CWnd> MakeHandle(ControlKind kind) {
    switch (kind) {
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
        return std::make_unique<CButton>();
    case ControlKind::ComboBox:
        return std::make_unique<CComboBox>();
    case ControlKind::ListBox:
        return std::make_unique<CListBox>();
    case ControlKind::CheckListBox:
        return std::make_unique<CCheckListBox>();
    default:
        return std::make_unique<CWnd>();
    }
}

QKeySequence KeyOf(unsigned nKey, unsigned fModifiers) {
    // Indexed by VirtualKey, so both must keep the same order: VK_DELETE is 4 and gives
    // Key_Delete. nKey must be one of that enum's values.
    static constexpr Qt::Key kKeys[] = {Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Up, Qt::Key_Down,
                                        Qt::Key_Delete, Qt::Key_F,        Qt::Key_Y,  Qt::Key_Z};
    return QKeySequence(kKeys[nKey] |
                        ((fModifiers & FCONTROL) ? Qt::ControlModifier : Qt::NoModifier));
}

// Asks for the control's own hidden flag, not whether it is on screen: FocusFirstTabStop runs
// before the window is shown, when isVisible would be false for its controls.
bool IsUsable(const QWidget* control) {
    return control && control->isEnabled() && !control->isHidden();
}

} // namespace

struct CDialog::Impl {
    Impl(CDialog& owner, int nIDTemplate) : m_owner(owner), m_nIDTemplate(nIDTemplate) {}

    CDialog& m_owner;
    const int m_nIDTemplate;
    DialogWindow* m_pWindow = nullptr; // while DoModal runs
    const DialogTemplate* m_pTemplate = nullptr;
    std::map<int, std::unique_ptr<CWnd>> m_items;
    std::set<CWnd*> m_bound; // members bound by DDX_Control
    bool m_bExchanging = false;
    bool m_bEnded = false;
    bool m_bHidden = false;
    QEventLoop* m_pHiddenLoop = nullptr; // while the run waits hidden
    int m_nResult = IDCANCEL;

    QWidget* Control(int nID) const {
        const auto it = m_items.find(nID);
        return it == m_items.end() ? nullptr : it->second->GetWidget();
    }

    // Every handler runs here: a file error that escapes it is shown and ends the command.
    void Run(const std::function<void()>& handler) {
        try {
            handler();
        } catch (const CFileException& error) {
            ShowMessageBox(m_pWindow, ToQString(error.GetErrorMessage()),
                           QString::fromUtf8(Tr("メッセージ")), MB_OK | MB_ICONWARNING);
        }
    }

    // A notification raised while data exchange runs is not delivered.
    std::function<void()> Notification(std::function<void()> handler) {
        // The flag is read when the signal arrives. Qt's textChanged also fires for text the
        // program sets, so filling a field could otherwise run its EN_CHANGE handler halfway
        // through an exchange.
        return [this, handler = std::move(handler)] {
            if (!m_bExchanging)
                Run(handler);
        };
    }

    // The focused push button wins over the default one. With the focus in an edit the cast gives
    // null and the default is sought; if that is disabled or hidden, Enter does nothing. click()
    // raises the same signal as the mouse, so the usual handler runs.
    void PressEnter() {
        auto* button = qobject_cast<QPushButton*>(m_pWindow->focusWidget());
        if (!IsUsable(button)) {
            button = nullptr;
            for (auto* candidate : m_pWindow->findChildren<QPushButton*>()) {
                if (candidate->isDefault())
                    button = candidate;
            }
        }
        if (IsUsable(button))
            button->click();
    }

    void CreateHandles() {
        for (const ControlTemplate& row : m_pTemplate->controls) {
            if (row.nID == IDC_STATIC)
                continue;
            auto handle = MakeHandle(row.kind);
            // LayOutDialog names each widget after its control's ID, so control 7 is found as "7".
            // Controls with IDC_STATIC get no handle, and looking that ID up gives null.
            handle->Attach(m_pWindow->findChild<QWidget*>(QString::number(row.nID),
                                                          Qt::FindDirectChildrenOnly));
            m_items[row.nID] = std::move(handle);
        }
    }

    const ControlTemplate* Row(int nID) const {
        for (const ControlTemplate& row : m_pTemplate->controls) {
            if (row.nID == nID)
                return &row;
        }
        return nullptr;
    }

    void ConnectMessageMap() {
        const std::span<const MessageEntry> map = m_owner.GetMessageMap();
        for (const MessageEntry& entry : map) {
            const ControlTemplate* row = Row(entry.nID);
            if (QWidget* control = Control(entry.nID); control && row) {
                // OnNotify cast pfn from a derived class's method, so the dialog must really be of
                // that class when it is called through this reference.
                CDialog& owner = m_owner;
                const Handler pfn = entry.pfn;
                ConnectNotification(control, *row, entry.nCode,
                                    Notification([&owner, pfn] { (owner.*pfn)(); }));
            }
        }
        // The standard commands, unless the map takes them.
        const auto mapped = [&map](int nID) {
            for (const MessageEntry& entry : map) {
                if (entry.nID == nID && entry.nCode == BN_CLICKED)
                    return true;
            }
            return false;
        };
        // Without the mapped test, a dialog with its own BN_CLICKED entry for IDOK would run both
        // that handler and OnOK on one click. ID_APP_EXIT acts as Cancel.
        for (const int nID : {IDOK, IDCANCEL, ID_APP_EXIT}) {
            const ControlTemplate* row = Row(nID);
            if (!row || mapped(nID))
                continue;
            CDialog& owner = m_owner;
            ConnectNotification(Control(nID), *row, BN_CLICKED, Notification([&owner, nID] {
                                    if (nID == IDOK)
                                        owner.OnOK();
                                    else
                                        owner.OnCancel();
                                }));
        }
    }

    void ConnectAccelerators() {
        for (const AccelEntry& entry : m_owner.GetAccelerators()) {
            // A child of the window, so it goes when the run ends and the next DoModal makes its
            // own.
            auto* shortcut = new QShortcut(KeyOf(entry.nKey, entry.fModifiers), m_pWindow);
            CDialog& owner = m_owner;
            const Handler pfn = entry.pfn;
            QObject::connect(shortcut, &QShortcut::activated,
                             Notification([&owner, pfn] { (owner.*pfn)(); }));
        }
    }

    // The first enabled, visible tab stop gets the focus, its text selected.
    void FocusFirstTabStop() {
        for (const ControlTemplate& row : m_pTemplate->controls) {
            QWidget* control = Control(row.nID);
            if (!(row.style & CS_TABSTOP) || !IsUsable(control))
                continue;
            control->setFocus(Qt::TabFocusReason);
            // MakeComboBox makes its boxes editable, so lineEdit is not null here.
            if (auto* combo = qobject_cast<QComboBox*>(control))
                combo->lineEdit()->selectAll();
            else if (auto* edit = qobject_cast<QLineEdit*>(control))
                edit->selectAll();
            return;
        }
    }

    void Finish() {
        // Bound members can outlive the window and must not keep its widgets. Clearing m_items
        // destroys the handles, so a pointer from GetDlgItem is good only during the run.
        for (CWnd* bound : m_bound)
            bound->Attach(nullptr);
        m_bound.clear();
        m_items.clear();
        m_owner.Attach(nullptr);
        m_pWindow = nullptr;
    }
};

CDialog::CDialog(int nIDTemplate) : m_pImpl(std::make_unique<Impl>(*this, nIDTemplate)) {}

CDialog::~CDialog() = default;

int CDialog::DoModal() {
    Impl& d = *m_pImpl;
    d.m_pTemplate = GetDialogTemplate(d.m_nIDTemplate);
    if (!d.m_pTemplate)
        return -1;
    // PressEnter needs no Run around it, as the click it makes reaches handlers that have their
    // own.
    DialogWindow window(
        QApplication::activeModalWidget(), [&d] { d.PressEnter(); },
        [this, &d] { d.Run([this] { OnCancel(); }); },
        [this, &d] { d.Run([this] { OnFirstShown(); }); });
    LayOutDialog(&window, *d.m_pTemplate);
    d.m_pWindow = &window;
    Attach(&window);
    // Handles come first: ConnectMessageMap finds its controls through them.
    d.CreateHandles();
    d.ConnectMessageMap();
    d.ConnectAccelerators();
    // Reset before OnInitDialog, which may already call EndDialog; the loop below is then not
    // entered.
    d.m_bEnded = false;
    d.m_nResult = IDCANCEL;

    bool bFocusFirst = true;
    d.Run([this, &bFocusFirst] { bFocusFirst = OnInitDialog(); });
    if (bFocusFirst)
        d.FocusFirstTabStop();
    // Hiding the window ends the dialog's own loop: the run goes on in one of its own until
    // the window is shown again, and in the dialog's once more. A window hidden and shown
    // again before its loop got back to it only runs that loop again.
    while (!d.m_bEnded) {
        window.exec();
        if (d.m_bEnded)
            break;
        // SW_HIDE sets the flag and ends exec, so the run waits here. SW_SHOW clears it and quits
        // this inner loop, and the next pass calls exec again.
        if (d.m_bHidden) {
            QEventLoop hidden;
            d.m_pHiddenLoop = &hidden;
            hidden.exec();
            d.m_pHiddenLoop = nullptr;
        } else if (!window.isVisible()) {
            // Gone without EndDialog or SW_HIDE: the result is still IDCANCEL.
            break;
        }
    }
    d.Finish();
    return d.m_nResult;
}

bool CDialog::IsIdle() const {
    const QWidget* window = m_pImpl->m_pWindow;
    if (!window || CProgressDialog::IsRunning())
        return false;
    const QWidget* modal = QApplication::activeModalWidget();
    // Shown, the dialog must itself be the top modal window. Hidden, no modal window may be open
    // at all.
    return modal == window || (m_pImpl->m_bHidden && !modal);
}

void CDialog::ShowWindow(int nCmdShow) {
    Impl& d = *m_pImpl;
    QWidget* window = d.m_pWindow;
    if (!window)
        return;
    if (nCmdShow == SW_HIDE) {
        d.m_bHidden = true;
        window->hide();
        // Qt's cache of the style's pictures would wake the hidden program to trim itself.
        QPixmapCache::clear();
        return;
    }
    if (nCmdShow != SW_SHOW || !d.m_bHidden) {
        CWnd::ShowWindow(nCmdShow);
        return;
    }
    d.m_bHidden = false;
    // A window moves to the screen the user works on, where the window system lets it.
    const QScreen* here = QGuiApplication::screenAt(QCursor::pos());
    if (here && here != window->screen()) {
        // Centres the whole frame, title bar included: 400 pixels wide around x = 960, it starts
        // near 760.
        QRect frame = window->frameGeometry();
        frame.moveCenter(here->availableGeometry().center());
        window->move(frame.topLeft());
    }
    // Modal as the dialog's loop shows it, which then finds it shown.
    window->setAttribute(Qt::WA_ShowModal, true);
    window->show();
    // Null if DoModal has not yet begun to wait; it then finds the flag cleared and calls exec
    // again.
    if (d.m_pHiddenLoop)
        d.m_pHiddenLoop->quit();
}

bool CDialog::UpdateData(bool bSaveAndValidate) {
    Impl& d = *m_pImpl;
    if (!d.m_pWindow)
        return false;
    // Restored rather than cleared, so an exchange nested in another leaves notifications held
    // back until the outer one ends.
    const bool bWasExchanging = d.m_bExchanging;
    d.m_bExchanging = true;
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    d.m_bExchanging = bWasExchanging;
    // The DDX functions go on after a failed number, so other members may already hold new values
    // when this returns false.
    return !dx.m_bFailed;
}

void CDialog::EndDialog(int nResult) {
    Impl& d = *m_pImpl;
    // Result and flag are set before a loop is told to stop, since DoModal reads them next. The
    // calling handler still runs to its end before DoModal returns.
    d.m_nResult = nResult;
    d.m_bEnded = true;
    if (d.m_pWindow)
        d.m_pWindow->done(nResult);
    if (d.m_pHiddenLoop)
        d.m_pHiddenLoop->quit();
}

CWnd* CDialog::GetDlgItem(int nID) {
    const auto it = m_pImpl->m_items.find(nID);
    return it == m_pImpl->m_items.end() ? nullptr : it->second.get();
}

int CDialog::MessageBox(const CString& text, const CString& caption, unsigned nType) {
    return ShowMessageBox(m_pImpl->m_pWindow, ToQString(text), ToQString(caption), nType);
}

void CDialog::SetIcon(HICON hIcon, bool /*bBigIcon: one Qt icon holds both sizes*/) {
    if (m_pImpl->m_pWindow)
        m_pImpl->m_pWindow->setWindowIcon(ToQIcon(hIcon));
}

void CDialog::RunHandler(const std::function<void()>& fn) {
    m_pImpl->Run(fn);
}

void CDialog::DoDataExchange(CDataExchange*) {}

bool CDialog::OnInitDialog() {
    // DDX_Control binds members during this exchange, so an override can use them only after it.
    UpdateData(false);
    return true;
}

void CDialog::OnOK() {
    // A number that cannot be read keeps the dialog open.
    if (UpdateData(true))
        EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

// Binds again at each exchange, in either direction; the set keeps one entry per member. rControl
// must live until the run ends, because Finish detaches it through the stored pointer. With no
// such control it is attached to null.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    CDialog* dialog = pDX->m_pDlgWnd;
    CWnd* item = dialog->GetDlgItem(nIDC);
    rControl.Attach(item ? item->GetWidget() : nullptr);
    dialog->m_pImpl->m_bound.insert(&rControl);
}
