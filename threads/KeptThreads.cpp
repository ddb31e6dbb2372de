/*
 * Runs tasks on detached threads that wait for another task instead of ending. Start queues a task
 * and wakes a parked thread or starts a new one, and Serve takes tasks in the order queued. m_lock
 * guards the queue and the free count, and is released while a task or its ended callback runs.
 */
#include "threads/KeptThreads.h"

#include <new>
#include <pthread.h>
#include <system_error>
#include <thread>

CKeptThreads& CKeptThreads::Instance() {
    static CKeptThreads* const threads = [] {
        // A forked child has none of the parked threads: it starts with none.
        pthread_atfork(nullptr, nullptr, [] { new (&Instance()) CKeptThreads; });
        return new CKeptThreads; // never destroyed: parked threads still wait on it at exit
    }();
    return *threads;
}

bool CKeptThreads::Start(std::function<void()> task, std::function<void()> ended) {
    const std::lock_guard lock(m_lock);
    try {
        m_tasks.emplace_back(std::move(task), std::move(ended));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The new task is already counted: with two queued and two free, each has a thread.
    if (m_tasks.size() <= m_nFree) {
        m_woken.notify_one();
        return true;
    }
    try {
        std::thread(&CKeptThreads::Serve, this).detach();
        ++m_nFree;
        return true;
    } catch (const std::system_error&) {
        m_tasks.pop_back();
        return false;
    }
}

void CKeptThreads::Serve() {
    std::unique_lock lock(m_lock);
    for (;;) {
        m_woken.wait(lock, [this] { return !m_tasks.empty(); });
        auto [task, ended] = std::move(m_tasks.front());
        m_tasks.pop_front();
        --m_nFree;
        lock.unlock();
        task();
        lock.lock();
        // Counted free before ended runs, so a caller it wakes can reuse this thread at once.
        ++m_nFree;
        lock.unlock();
        ended();
        task = nullptr;
        ended = nullptr;
        lock.lock();
    }
}
