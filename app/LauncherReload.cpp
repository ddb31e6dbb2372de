#include "app/LauncherDlg.h"
#include "os/Translate.h"
#include "os/VisibleName.h"

#include <algorithm>
#include <string>
#include <utility>

// The watch looks once as soon as the window waits: conflict copies already there are named
// over the window.
void CLauncherDlg::WatchFiles() {
    m_watch.OnChanged([this] { OnFilesChanged(); });
    m_watch.Watch({m_pStore->GetSettingsPath(), m_pStore->GetListPath()});
}

// Another program changed a file: while the window waits for the user, shown or hidden, it
// takes in what the files hold now, and tells what that means over the window once it shows.
// A dialog that is open checks the files itself before it saves; what it leaves is taken in
// once it has closed.
void CLauncherDlg::OnFilesChanged() {
    if (!IsIdle()) {
        m_watch.CallAgainLater();
        return;
    }
    m_pStore->ReloadIfChanged(CUrlStore::FILE_SETTINGS);
    if (m_pStore->ReloadIfChanged(CUrlStore::FILE_LIST)) {
        // What the user is typing stays; the field below follows it into the new list.
        const CString typed = m_cbTitle.GetWindowText();
        FillTitleBox();
        ShowTypedAgain(typed);
        m_bListReread = true;
    }
    if (IsWindowVisible())
        TellFileChanges();
}

void CLauncherDlg::TellFileChanges() {
    // Quick adds that a save could not write are in the list read again, and saved with it.
    if (std::exchange(m_bListReread, false) && m_pStore->CountUnsaved() > 0) {
        const CString typed = m_cbTitle.GetWindowText();
        if (SaveAddedEntries())
            MessageBox(Tr("保存できなかった登録を、ほかのプログラムが書き換えたリストに加えて"
                          "保存しました。"),
                       Tr("メッセージ"), MB_ICONINFORMATION);
        ShowTypedAgain(typed);
    }
    ShowLoadProblems();
    ShowConflictCopies();
    AskAgainForBlocked();
}

void CLauncherDlg::ShowConflictCopies() {
    const std::vector<CString> copies = m_conflictCopies.TakeNew(m_pStore->GetListPath());
    if (copies.empty())
        return;
    // A box that lists thousands of names is taller than the screen.
    constexpr size_t kListed = 20;
    CString text = Tr("同期ツールが、リストファイルの競合コピーを作りました。\n");
    for (size_t i = 0; i < std::min(copies.size(), kListed); ++i)
        text += CString(VisibleName(copies[i].str()) + "\n");
    if (copies.size() > kListed)
        text += CString(Format(Tr("ほか %zu 件\n"), copies.size() - kListed));
    text += Tr("\n同時に行われた別の変更は、このコピーに残っています。内容を確かめてください。");
    MessageBox(text, Tr("メッセージ"), MB_ICONWARNING);
}
