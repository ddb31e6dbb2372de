/*
 * Settles who has a folder when a program starts. ClaimFolder tries the lock first and asks the
 * holder for its greeting only when that fails, repeating both until one outcome is certain or the
 * time is up. The claim owns the lock and the link it returns, so it must outlive their use.
 * Problem is meant for the two outcomes that give neither.
 */
#include "instance/FolderClaim.h"
#include "instance/HandOverServer.h"
#include "os/SystemError.h"
#include "os/Translate.h"
#include "os/VisibleName.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>

namespace {

// A program answers from the moment it holds the lock; one that is still starting, or that
// has just let go, is given this long.
constexpr auto kAnswerTime = std::chrono::milliseconds(3000);
constexpr auto kRetry = std::chrono::milliseconds(50);

} // namespace

std::string CFolderClaim::Problem() const {
    const std::string folder = VisibleName(m_strFolder);
    // An open error of 0 means the folder itself opened, so the private folder's reason is given
    // instead.
    if (m_outcome == NO_FOLDER && m_lock.OpenError() != 0)
        return Format(Tr("フォルダー「%1$s」を開けません: %2$s"), folder.c_str(),
                      SystemErrorText(m_lock.OpenError()).c_str());
    if (m_outcome == NO_FOLDER)
        return m_lock.Private().Problem();
    return Format(Tr("フォルダー「%s」は別の QUIVERMARK が使っていますが、そのプログラムから応答が"
                     "ありません。そのプログラムを終了してから、もう一度実行してください。"),
                  folder.c_str());
}

CFolderClaim ClaimFolder(const std::string& folder, const std::function<void()>& onWaitForJob) {
    CFolderClaim claim;
    std::error_code error;
    claim.m_strFolder = std::filesystem::absolute(folder, error).lexically_normal().string();
    // "/home/a/" becomes "/home/a", while the root "/" keeps its only character.
    if (claim.m_strFolder.ends_with('/') && claim.m_strFolder.size() > 1)
        claim.m_strFolder.pop_back();
    claim.m_lock = CFolderLock(folder);
    if (!claim.m_lock.IsOpen()) {
        claim.m_outcome = CFolderClaim::NO_FOLDER;
        return claim;
    }
    bool bToldWait = false;
    // Each continue still sleeps 50 ms before the next try. The lock is tried again every round,
    // since the holder may have ended meanwhile.
    for (auto until = std::chrono::steady_clock::now() + kAnswerTime;
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(kRetry)) {
        if (claim.m_lock.TryLock()) {
            claim.m_outcome = CFolderClaim::CLAIMED;
            return claim;
        }
        CHandOverLink holder = CHandOverLink::Connect(claim.m_lock);
        const std::optional<CHandOverMessage> greeting =
            holder.IsConnected() ? holder.Receive(static_cast<int>(kAnswerTime.count()))
                                 : std::nullopt;
        if (!greeting)
            continue;
        if (CHandOverServer::IsGreeting(*greeting, CHandOverServer::kWindow)) {
            // The greeting is already taken from this link, so the next message received is the
            // one after it.
            claim.m_window = std::move(holder);
            claim.m_outcome = CFolderClaim::WINDOW;
            return claim;
        }
        if (CHandOverServer::IsGreeting(*greeting, CHandOverServer::kJob)) {
            // The flag is set on the first job greeting, so later rounds stay quiet even though
            // each greeting restarts the 3000 ms.
            if (!std::exchange(bToldWait, true) && onWaitForJob)
                onWaitForJob();
            // A job runs as long as its list takes: wait while it answers.
            until = std::chrono::steady_clock::now() + kAnswerTime;
        }
    }
    claim.m_outcome = CFolderClaim::NO_ANSWER;
    return claim;
}
