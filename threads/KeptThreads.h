#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

// Threads kept once started, each parked between tasks: starting and ending a thread pauses
// every other thread of the process, and loading a long list would start a hundred.
class CKeptThreads {
public:
    static CKeptThreads& Instance();

    // Hands task to a free thread, or to a new one when none is free; then ended, once the
    // thread is free again. False when no thread could be started.
    bool Start(std::function<void()> task, std::function<void()> ended);

private:
    void Serve();

    std::mutex m_lock;
    std::condition_variable m_woken;
    std::deque<std::pair<std::function<void()>, std::function<void()>>> m_tasks;
    std::size_t m_nFree = 0; // threads that will look for a task before they wait
};
