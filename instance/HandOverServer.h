#pragma once

#include "instance/HandOverLink.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Answers the later starts on the folders this program holds, on a thread of its own, so
// that they hear at once even while the program is busy: each caller of the same user is
// greeted with what this program is (kWindow or kJob). A window's callers then send one
// request each, read as it comes, every caller apart, and handed with the link to answer on
// to onRequest, on the server's thread.
class CHandOverServer {
public:
    static constexpr const char* kWindow = "window";
    static constexpr const char* kJob = "job";
    using OnRequest = std::function<void(CHandOverMessage request, CHandOverLink link)>;

    explicit CHandOverServer(const char* pszRole, OnRequest onRequest = {});
    ~CHandOverServer();
    CHandOverServer(const CHandOverServer&) = delete;
    CHandOverServer& operator=(const CHandOverServer&) = delete;

    // Answers on the socket of the folder, whose lock this program holds, too; false with
    // errno when it cannot.
    bool Listen(const CFolderLock& folder);
    void StopListening(const CFileIdentity& folder);

    // What a start reads first from the program that holds the folder: its role.
    static bool IsGreeting(const CHandOverMessage& message, const char* pszRole);

private:
    void Serve(const std::stop_token& stop);
    void Wake() const;

    const std::string m_strRole;
    const OnRequest m_onRequest;
    int m_wake = -1; // an eventfd: the folders changed, or the server stops
    std::mutex m_mutex;
    std::map<std::pair<std::uint64_t, std::uint64_t>, int> m_listening; // by folder
    std::vector<int> m_closing; // no longer listened to: closed by the thread, which polls them
    std::jthread m_thread;
};
