#include "app/FolderImport.h"
#include "os/Translate.h"

#include "app/CommandLine.h"
#include "app/ImportMessages.h"
#include "app/ListImport.h"
#include "external/ExternalError.h"
#include "instance/FolderClaim.h"
#include "instance/HandOverServer.h"
#include "platform/SingleInstance.h"

namespace {

// A window that closes before it answers has let go of the folder, which the next round
// holds; one that keeps doing so is not waited for again and again.
constexpr int kRounds = 3;

// Later starts on the folder are told that a job holds it, and wait.
CImportCounts ImportHere(const CBookmarks& bookmarks, const CFolderLock& folder) {
    CHandOverServer answering(CHandOverServer::kJob);
    answering.Listen(folder);
    CUrlStore store;
    // A list that was not read whole is not ours to add to.
    if (const CString problems = store.TakeLoadProblems(); !problems.IsEmpty())
        throw CExternalError(problems.str());
    return ImportIntoList(bookmarks, store);
}

// None when the window closed before it answered.
std::optional<CImportCounts> ImportInWindow(CHandOverLink& window,
                                            const CHandOverMessage& request) {
    if (!window.Send(request, CHandOverLink::kMessageMs))
        return std::nullopt;
    while (const std::optional<CHandOverMessage> reply = window.Receive(-1)) {
        if (*reply != CHandOverMessage{CSingleInstance::kWait})
            return ReadImportReply(*reply);
        TellOnTerminal(Tr("ウィンドウで開いているダイアログが閉じるのを待っています。"));
    }
    return std::nullopt;
}

} // namespace

CImportCounts ImportIntoFolder(CBookmarks bookmarks) {
    // Made only for a window, from the bookmarks' own texts: quick, as the window waits only
    // a moment for a request after its greeting, and no second copy when none holds the list.
    std::optional<CHandOverMessage> request;
    for (int round = 0; round < kRounds; ++round) {
        CFolderClaim claim = ClaimFolder(
            ".", [] { TellOnTerminal(Tr("ほかの取り込みが終わるのを待っています。")); });
        if (claim.m_outcome == CFolderClaim::CLAIMED)
            return ImportHere(request ? ImportedBookmarks(*request) : std::move(bookmarks),
                              claim.m_lock);
        if (claim.m_outcome != CFolderClaim::WINDOW)
            throw CExternalError(claim.Problem());
        if (!request)
            request = ImportRequest(CFolderLock::IdentityOf("."), std::move(bookmarks));
        if (CHandOverLink::BytesOf(*request) > CHandOverLink::kMaxMessageBytes)
            throw CExternalError(Tr("取り込むブックマークが多すぎて、このフォルダーで動いている "
                                    "QUIVERMARK に渡せません (一度に渡せるのは 1 GiB までです)。"
                                    "そのウィンドウを閉じてから、もう一度実行してください。"));
        if (const std::optional<CImportCounts> counts = ImportInWindow(claim.m_window, *request))
            return *counts;
    }
    throw CExternalError(Tr("このフォルダーで動いている QUIVERMARK が、取り込みに答えないまま"
                            "閉じました。もう一度実行してください。"));
}
