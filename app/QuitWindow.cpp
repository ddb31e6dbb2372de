#include "app/QuitWindow.h"
#include "os/Translate.h"

#include "app/CommandLine.h"
#include "app/DataFolder.h"
#include "instance/FolderClaim.h"
#include "platform/SingleInstance.h"

#include <chrono>
#include <thread>

namespace {

// A window lets go of the folder as its program ends, which takes a moment for a long list.
constexpr auto kEndWait = std::chrono::seconds(10);

int Fail(const std::string& message) {
    TellOnTerminal(message);
    return 1;
}

// Once the folder's lock is free, a start that follows finds no window going away.
bool WaitUntilFree() {
    CFolderLock folder(".");
    for (const auto until = std::chrono::steady_clock::now() + kEndWait;
         std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
        if (folder.TryLock())
            return true;
    }
    return false;
}

} // namespace

int QuitWindow(const std::string& folder) {
    if (!folder.empty()) {
        if (const std::string problem = EnterFolder(folder); !problem.empty())
            return Fail(problem);
    }
    CFolderClaim claim = ClaimFolder(
        ".", [] { TellOnTerminal(Tr("コマンドラインからの取り込みが終わるのを待っています。")); });
    if (claim.m_outcome == CFolderClaim::CLAIMED) {
        TellOnTerminal(Tr("この一覧で動いている QUIVERMARK はありません。"));
        return 0;
    }
    if (claim.m_outcome != CFolderClaim::WINDOW)
        return Fail(claim.Problem());
    if (!claim.m_window.Send({CSingleInstance::kQuit}, CHandOverLink::kMessageMs))
        return Fail(Tr("この一覧で動いている QUIVERMARK に終了を伝えられませんでした。"));
    // A window that closes without a word has ended all the same.
    while (const std::optional<CHandOverMessage> reply = claim.m_window.Receive(-1)) {
        if (*reply == CHandOverMessage{CSingleInstance::kKept})
            return Fail(Tr("ウィンドウで終了が取り消されました。QUIVERMARK は動いたままです。"));
        if (*reply != CHandOverMessage{CSingleInstance::kWait})
            break;
        TellOnTerminal(Tr("ウィンドウで開いているダイアログが閉じるのを待っています。"));
    }
    claim.m_window = {};
    if (!WaitUntilFree())
        return Fail(Tr("QUIVERMARK は終了すると答えましたが、まだ終わっていません。"));
    return 0;
}
