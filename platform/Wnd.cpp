#include "platform/Wnd.h"
#include "platform/ControlText.h"
#include "platform/TextConvert.h"
#include "platform/X11Connection.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTextDocument>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

void CWnd::EnableWindow(bool bEnable) {
    if (m_pWidget)
        m_pWidget->setEnabled(bEnable);
}

bool CWnd::IsWindowVisible() const {
    return m_pWidget && m_pWidget->isVisible();
}

void CWnd::SetWindowText(const CString& text) {
    if (m_pWidget)
        SetControlText(m_pWidget, text);
}

CString CWnd::GetWindowText() const {
    return m_pWidget ? GetControlText(m_pWidget) : CString();
}

// As plain text on one line: Qt would take a text that looks like markup for markup.
void CWnd::SetToolTip(const CString& text) {
    if (m_pWidget)
        m_pWidget->setToolTip(Qt::convertFromPlainText(ToQString(text), Qt::WhiteSpaceNoWrap));
}

void CWnd::SetFocus() {
    if (m_pWidget)
        m_pWidget->setFocus(Qt::OtherFocusReason);
}

// Qt's Wayland plugin activates a window with the token in XDG_ACTIVATION_TOKEN and takes it
// out of the environment; one that a desktop without xdg-activation left there is taken out
// too, so that no program started later inherits it.
void CWnd::SetForegroundWindow(const std::string& activationToken) {
    if (!m_pWidget)
        return;
    QWidget* window = m_pWidget->window();
    QWidget* front = QApplication::activeModalWidget();
    QWidget* top = front ? front : window;
    for (QWidget* widget : {window, top}) {
        widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
        widget->raise();
    }
    if (window != top)
        window->activateWindow();
    const bool bToken =
        !activationToken.empty() && QGuiApplication::platformName() == QLatin1String("wayland");
    if (bToken)
        qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(activationToken));
    top->activateWindow();
    if (bToken)
        qunsetenv("XDG_ACTIVATION_TOKEN");
    // A window system that never said a hidden window lost the focus (Qt's offscreen one)
    // gives it none again, as it has it still: the widgets are told so.
    if (QGuiApplication::focusWindow() == top->windowHandle() &&
        QApplication::activeWindow() != top)
        QApplication::setActiveWindow(top);
}

// Qt takes a window for active until 0.4 s after X11 told it that the focus left, in case the
// focus only moves on to another window of its own; the X server is asked instead.
bool CWnd::IsActiveWindow() const {
    if (!m_pWidget || m_pWidget->window()->isMinimized())
        return false;
    xcb_connection_t* connection = X11Connection();
    if (!connection)
        return m_pWidget->isActiveWindow();
    xcb_get_input_focus_reply_t* focus =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    xcb_window_t window = focus ? focus->focus : XCB_NONE;
    std::free(focus);
    const auto ours = static_cast<xcb_window_t>(m_pWidget->window()->winId());
    // The focus may be on a window inside it.
    while (window != ours && window != XCB_NONE && window != XCB_INPUT_FOCUS_POINTER_ROOT) {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
        window = tree && tree->parent != tree->root ? tree->parent : XCB_NONE;
        std::free(tree);
    }
    return window == ours;
}

void CWnd::ShowWindow(int nCmdShow) {
    if (!m_pWidget)
        return;
    if (nCmdShow == SW_MINIMIZE)
        m_pWidget->window()->showMinimized();
    else
        m_pWidget->window()->show();
}

void CWnd::GetWindowRect(CRect* pRect) const {
    // Without a widget *pRect keeps the caller's values.
    if (!m_pWidget)
        return;
    // A widget 50 wide and 14 high at (100, 200) gives 100, 200, 150, 214.
    const QPoint topLeft = m_pWidget->mapToGlobal(QPoint(0, 0));
    *pRect = {topLeft.x(), topLeft.y(), topLeft.x() + m_pWidget->width(),
              topLeft.y() + m_pWidget->height()};
}

int CButton::GetCheck() const {
    // The cast gives null for an unbound handle and for a widget that is no button; both read as
    // not ticked.
    auto* button = qobject_cast<QAbstractButton*>(m_pWidget);
    return button && button->isChecked() ? 1 : 0;
}

void CButton::SetCheck(int nCheck) {
    if (auto* button = qobject_cast<QAbstractButton*>(m_pWidget))
        button->setChecked(nCheck != 0);
}
