/*
 * Moves values between a dialog's controls and its members, in the direction the exchange object
 * carries. An ID without a control leaves both sides alone, and text that is no number marks the
 * exchange as failed.
 */
#include "platform/Dialog.h"

#include <charconv>
#include <string>

// DDX_Control is with CDialog, which keeps the handles it binds.

namespace {

CWnd* Item(CDataExchange* pDX, int nIDC) {
    return pDX->m_pDlgWnd->GetDlgItem(nIDC);
}

} // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    CWnd* item = Item(pDX, nIDC);
    if (!item)
        return;
    if (pDX->m_bSaveAndValidate)
        value = item->GetWindowText();
    else
        item->SetWindowText(value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    CWnd* item = Item(pDX, nIDC);
    if (!item)
        return;
    if (!pDX->m_bSaveAndValidate) {
        item->SetWindowText(CString(std::to_string(value)));
        return;
    }
    CString text = item->GetWindowText();
    text.TrimLeft();
    text.TrimRight();
    const std::string& digits = text.str();
    int number = 0;
    // The whole trimmed text must be one decimal int: "12" is read, while "12a" stops at the "a",
    // "+5" is refused and 3000000000 is out of range. A refused text leaves value as it was.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty())
        pDX->m_bFailed = true;
    else
        value = number;
}

void DDX_Check(CDataExchange* pDX, int nIDC, bool& value) {
    auto* item = dynamic_cast<CButton*>(Item(pDX, nIDC));
    if (!item)
        return;
    if (pDX->m_bSaveAndValidate)
        value = item->GetCheck() == 1;
    else
        item->SetCheck(value ? 1 : 0);
}
