#include "platform/Wnd.h"
#include "platform/ControlText.h"
#include "platform/TextConvert.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTextDocument>
#include <QWidget>

void CWnd::EnableWindow(bool bEnable) {
    if (m_pWidget)
        m_pWidget->setEnabled(bEnable);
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

void CWnd::SetForegroundWindow() {
    if (!m_pWidget)
        return;
    QWidget* window = m_pWidget->window();
    QWidget* front = QApplication::activeModalWidget();
    for (QWidget* widget : {window, front ? front : window}) {
        widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
        widget->raise();
        widget->activateWindow();
    }
}

void CWnd::GetWindowRect(CRect* pRect) const {
    if (!m_pWidget)
        return;
    const QPoint topLeft = m_pWidget->mapToGlobal(QPoint(0, 0));
    *pRect = {topLeft.x(), topLeft.y(), topLeft.x() + m_pWidget->width(),
              topLeft.y() + m_pWidget->height()};
}

int CButton::GetCheck() const {
    auto* button = qobject_cast<QAbstractButton*>(m_pWidget);
    return button && button->isChecked() ? 1 : 0;
}

void CButton::SetCheck(int nCheck) {
    if (auto* button = qobject_cast<QAbstractButton*>(m_pWidget))
        button->setChecked(nCheck != 0);
}
