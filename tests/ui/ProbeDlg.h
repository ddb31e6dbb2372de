#pragma once

#include "platform/Dialog.h"
#include "tests/ui/driver/UiDriver.h"

#include <functional>
#include <string>
#include <vector>

// A dialog on any template that records the notifications it listens to, for tests of the
// window-system layer.
class CProbeDlg : public CDialog {
public:
    explicit CProbeDlg(int nIDTemplate) : CDialog(nIDTemplate) {}

    // Binds the notification to a handler that records its name ("BN_CLICKED", ...).
    void Listen(int nID, Notify nCode) {
        using Handler = void (CProbeDlg::*)();
        // Indexed directly by nCode, so the order must match the values of Notify, and a code
        // beyond the last entry would read outside the table.
        static constexpr Handler kHandlers[] = {
            &CProbeDlg::OnClicked,       &CProbeDlg::OnChange,  &CProbeDlg::OnSelChange,
            &CProbeDlg::OnEditUpdate,    &CProbeDlg::OnListSel, &CProbeDlg::OnListDblClk,
            &CProbeDlg::OnStaticClicked,
        };
        m_map.push_back(OnNotify(nID, nCode, kHandlers[nCode]));
    }

    std::vector<std::string> m_events;
    std::function<void(CDataExchange*)> m_exchange;
    std::function<void()> m_onClicked; // runs after BN_CLICKED is recorded
    int m_nOK = 0;
    int m_nCancel = 0;

protected:
    // The span views m_map's own storage, which a later Listen may move, so it is good only until
    // the next Listen.
    std::span<const MessageEntry> GetMessageMap() const override { return m_map; }
    void DoDataExchange(CDataExchange* pDX) override {
        if (m_exchange)
            m_exchange(pDX);
    }
    void OnOK() override {
        ++m_nOK;
        CDialog::OnOK();
    }
    void OnCancel() override {
        ++m_nCancel;
        CDialog::OnCancel();
    }

private:
    void OnClicked() {
        m_events.push_back("BN_CLICKED");
        if (m_onClicked)
            m_onClicked();
    }
    void OnChange() { m_events.push_back("EN_CHANGE"); }
    void OnSelChange() { m_events.push_back("CBN_SELCHANGE"); }
    void OnEditUpdate() { m_events.push_back("CBN_EDITUPDATE"); }
    void OnListSel() { m_events.push_back("LBN_SELCHANGE"); }
    void OnListDblClk() { m_events.push_back("LBN_DBLCLK"); }
    void OnStaticClicked() { m_events.push_back("STN_CLICKED"); }

    std::vector<MessageEntry> m_map;
};

// Runs body on an open dialog of the template, then closes it with Escape.
inline void WithDialog(CProbeDlg& dlg, const std::function<void(QWidget*)>& body) {
    UiScript()
        .then([&](QWidget* w) {
            body(w);
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
}
