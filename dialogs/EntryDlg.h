#pragma once

#include "os/Translate.h"
#include "platform/Dialog.h"
#include "store/UrlStore.h"

// The work labels, which are also the modes; the field shows them translated.
inline constexpr const char* WORK_ADD = N_("追加作業");
inline constexpr const char* WORK_MODIFY = N_("修正作業");

// The entry dialog: the title and URL of one bookmark, in add mode ("追加作業") or modify
// mode ("修正作業"). It only searches the store; storing the entry is the caller's step.
class CEntryDlg : public CDialog {
public:
    CEntryDlg();

    CUrlStore* m_pStore = nullptr; // searched by the duplicate check; set by the caller
    CButton m_chkAddAtEnd;
    CButton m_btnOK;
    CString m_strTitle;
    CString m_strUrl;
    CString m_strWork;     // WORK_ADD or WORK_MODIFY
    CString m_strAddAtEnd; // after OK in add mode: "true" or "false"

    // The message about a title or URL that the store already holds, as add mode shows it;
    // empty when it holds neither.
    CString DuplicateMessage() const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    std::span<const MessageEntry> GetMessageMap() const override;
    bool OnInitDialog() override;
    void OnChangeTitle();
    void OnChangeUrl();
    void OnOK() override;

private:
    void UpdateOKButton();
    bool IsComplete() const; // a title and a URL other than the untouched "http://"
};
