#pragma once

#include "dialogs/ListEditHistory.h"
#include "external/Bookmark.h"
#include "platform/Dialog.h"
#include "store/UrlStore.h"
#include "threads/Progress.h"

#include <functional>
#include <vector>

class CBookmarkSearch;

// The list editor: every entry of the store in list order, moved, added, modified and
// deleted in memory at once; the list file is written by Save, by OK after a change, or by
// Cancel answered with Yes. Cancel answered with No reads the list file again. Several lines
// may be selected, to be deleted or moved together, and every change since the editor opened
// can be undone and done again.
class CListEditDlg : public CDialog {
public:
    CListEditDlg();

    CUrlStore* m_pStore = nullptr;              // the main window's store; set by the caller
    const CBookmarkSearch* m_pSearch = nullptr; // over that store, for Ctrl+F; set by the caller
    // The icon of a URL's site, shown before each title; none shown without it.
    std::function<PicturePtr(std::string_view url)> m_iconOf;
    CButton m_btnModify;
    CButton m_btnDelete;
    CButton m_btnUp;
    CButton m_btnDown;
    CButton m_btnSave;
    CButton m_chkMoveTen;
    CButton m_btnExternal;
    CListBox m_listTitles; // line k shows entry k + 1
    CString m_strUrl;      // of the selected entry, or empty
    int m_nCount = 0;
    bool m_bModified = false; // the store's list differs from the last save

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    std::span<const MessageEntry> GetMessageMap() const override;
    std::span<const AccelEntry> GetAccelerators() const override;
    bool OnInitDialog() override;
    void OnSelchangeList();
    void OnFind();
    void OnUp();
    void OnDown();
    void OnUpOne();
    void OnDownOne();
    void OnUpTen();
    void OnDownTen();
    void OnDelete();
    void OnUndo();
    void OnRedo();
    void OnSave();
    void OnOK() override;
    void OnCancel() override;

    // Adding and modifying (ListEditEntry.cpp)
    void OnAdd();
    void OnModify();
    void OnDblclkList();
    void EditEntry(CString title, CString url, bool bModify, int nIndex);

    // Bookmarks in from the browsers and bookmark files, and out to a file
    // (ListEditExternal.cpp)
    void OnExternalFile();
    void ImportHtml();
    void ImportBookmarks(const std::function<CBookmarks(CProgress&)>& read);
    void ExportHtml();

    void FillList();
    void UpdateButtons();
    bool SaveList();

private:
    int MoveSteps();
    void MoveLines(int nPlaces); // up when negative
    CString DeleteQuestion(const std::vector<int>& lines) const;
    void Done(CListEdit edit);
    void ShowEdit(const CListEdit& edit);
    void Replay(const CListEdit* edit);
    void ReloadList();

    CListEditHistory m_history;
};
