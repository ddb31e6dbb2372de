#include "app/LauncherDlg.h"
#include "os/Translate.h"

#include "app/ImportMessages.h"
#include "app/ListImport.h"
#include "os/FileException.h"
#include "os/SystemError.h"
#include "os/VisibleName.h"
#include "platform/ProgressDialog.h"

#include <filesystem>

void CLauncherDlg::AnswerLaterStarts() {
    if (!m_pInstance)
        return;
    m_pInstance->OnCalled([this](const std::string& token) {
        RunHandler([this, &token] { ShowInFront(StaysResident(), token); });
    });
    m_pInstance->OnRequest(
        [this](const CHandOverMessage& request, const CSingleInstance::Answer& answer) {
            return OnHandedOver(request, answer);
        });
}

// A command-line job's bookmarks for the list this window runs on join it as the job would
// have added them, through the same merge and save, and the job prints the counts. They wait
// while a dialog is open: the list editor may be about to save the list. They are chosen on
// a thread of their own while the window paints, under the progress of a long import, whose
// cancel refuses them all.
bool CLauncherDlg::OnHandedOver(const CHandOverMessage& request,
                                const CSingleInstance::Answer& answer) {
    if (request == CHandOverMessage{CSingleInstance::kQuit})
        return OnQuitRequest(answer);
    const std::optional<CFileIdentity> folder = ImportFolderOf(request);
    if (!folder)
        return true;
    if (!IsIdle())
        return false;
    std::error_code error;
    const std::filesystem::path list =
        std::filesystem::absolute(m_pStore->GetListPath().str(), error);
    // A job adds to the list file of the folder it runs in.
    if (list.filename() != CUrlStore::kListName ||
        CFolderLock::IdentityOf(list.parent_path().string()) != *folder) {
        answer(RefusalReply(
            CString(Format(Tr("このフォルダーで動いている QUIVERMARK は、別のデータ"
                              "ファイル「%s」を開いているため、取り込みませんでした。"),
                           QuoteInMessage(m_pStore->GetListPath()).GetString()))));
        return true;
    }
    const CString typed = m_cbTitle.GetWindowText();
    try {
        CImportChoice choice;
        CProgressDialog choosing(this, Tr("ブックマークの取り込み"),
                                 Tr("コマンドラインから渡されたブックマークを取り込んでいます..."));
        choosing.Run([&](CProgress& progress) {
            choice = ChooseBookmarks(ImportedBookmarks(request), *m_pStore, &progress);
        });
        answer(CountsReply(ImportChosen(
            std::move(choice), [&] { return ImportedBookmarks(request); }, *m_pStore)));
    } catch (const CProgress::CCancelled&) {
        answer(RefusalReply(Tr("このフォルダーで動いている QUIVERMARK のウィンドウで、取り込みが"
                               "キャンセルされました。")));
        return true;
    } catch (const CFileException& error) {
        answer(RefusalReply(error.GetErrorMessage()));
        MessageBox(error.GetErrorMessage(), Tr("メッセージ"), MB_ICONWARNING);
    }
    FillTitleBox();
    ShowTypedAgain(typed);
    return true;
}

// Later starts on this window's folders cannot reach it: they would say that nobody answers.
void CLauncherDlg::ShowListenError() {
    if (const int nError = m_pInstance ? m_pInstance->TakeListenError() : 0)
        MessageBox(
            CString(Format(Tr("このフォルダーの呼び出し用のソケットを作れません: %s"
                              "あとから起動した QUIVERMARK は、このウィンドウを呼び出せません。"),
                           SystemErrorText(nError).c_str())),
            Tr("メッセージ"), MB_ICONWARNING);
}
