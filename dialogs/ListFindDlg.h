#pragma once

#include "dialogs/FoundBookmarks.h"
#include "platform/Dialog.h"
#include "platform/SearchList.h"

#include <memory>

class CBookmarkSearch;
class CUrlStore;

// Finds a bookmark of the list editor's list by words of its title or URL: the search list
// opens under the field as the words are typed, its best row highlighted; Enter, the choose
// button or a click on a row takes that bookmark.
class CListFindDlg : public CDialog {
public:
    CListFindDlg();
    ~CListFindDlg() override;

    const CUrlStore* m_pStore = nullptr;        // set by the caller
    const CBookmarkSearch* m_pSearch = nullptr; // over that store; set by the caller
    int m_nEntry = 0;                           // the bookmark taken, from 1; 0 for none

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    std::span<const MessageEntry> GetMessageMap() const override;
    bool OnInitDialog() override;
    void OnTextChange();
    void OnOK() override;

private:
    CWnd m_editText;
    CButton m_btnChoose;
    CString m_strStatus;
    CSearchList m_searchList;
    std::unique_ptr<CFoundBookmarks> m_pFound;
};
