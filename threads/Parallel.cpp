#include "threads/Parallel.h"

#include "threads/KeptThreads.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <malloc.h>
#include <mutex>
#include <sched.h>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kMostParts = 8;
constexpr std::size_t kPage = 4096;
// Below this, one thread writes the pages sooner than several are started.
constexpr std::size_t kTouchedInParts = 2 * 1024 * 1024;
// Memory the heap holds beyond what is asked of it is never written until it is used: it
// costs address space only.
constexpr int kHeapStep = 32 * 1024 * 1024;

// The cores this process may run on: "taskset" may hold it to fewer than the machine has.
std::size_t Cores() {
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0)
        return std::max(1, CPU_COUNT(&cores));
    return std::max(1u, std::thread::hardware_concurrency());
}

// One call's parts: each part's exception kept, and those run on other threads counted as they
// end.
class CParts {
public:
    CParts(std::size_t nParts, const std::function<void(std::size_t k)>& work)
        : m_work(work), m_errors(nParts) {}

    void Run(std::size_t k) {
        try {
            m_work(k);
        } catch (...) {
            m_errors[k] = std::current_exception();
        }
    }

    void EndedElsewhere() {
        const std::lock_guard lock(m_lock);
        ++m_nEndedElsewhere;
        m_ended.notify_one();
    }

    void WaitForElsewhere(std::size_t nElsewhere) {
        std::unique_lock lock(m_lock);
        m_ended.wait(lock, [&] { return m_nEndedElsewhere == nElsewhere; });
    }

    void RaiseTheFirstError() const {
        for (const std::exception_ptr& error : m_errors) {
            if (error)
                std::rethrow_exception(error);
        }
    }

private:
    const std::function<void(std::size_t k)>& m_work;
    std::vector<std::exception_ptr> m_errors;
    std::mutex m_lock;
    std::condition_variable m_ended;
    std::size_t m_nEndedElsewhere = 0;
};

} // namespace

std::size_t PartsFor(std::size_t nItems, std::size_t nLeast) {
    const std::size_t nCores = Cores();
    return std::clamp<std::size_t>(nItems / nLeast, 1, std::min(nCores, kMostParts));
}

void RunInParts(std::size_t nParts, const std::function<void(std::size_t k)>& work) {
    CParts parts(nParts, work);
    std::size_t nElsewhere = 0;
    for (std::size_t k = 1; k < nParts; ++k) {
        // Each of two words or one: held in the functions themselves, no allocation.
        if (CKeptThreads::Instance().Start([pParts = &parts, k] { pParts->Run(k); },
                                           [pParts = &parts] { pParts->EndedElsewhere(); }))
            ++nElsewhere;
        else
            parts.Run(k);
    }
    parts.Run(0);
    parts.WaitForElsewhere(nElsewhere);
    parts.RaiseTheFirstError();
}

void GrowHeapInLargeSteps() {
    mallopt(M_TOP_PAD, kHeapStep);
}

void GiveBackFreedMemory() {
    malloc_trim(0);
}

void TouchPages(void* pBlock, std::size_t nBytes) {
    if (nBytes < kTouchedInParts)
        return;
    auto* const bytes = static_cast<volatile char*>(pBlock);
    const std::size_t nParts = PartsFor(nBytes, kTouchedInParts / kMostParts);
    RunInParts(nParts, [&](std::size_t k) {
        for (std::size_t at = nBytes * k / nParts; at < nBytes * (k + 1) / nParts; at += kPage)
            bytes[at] = 0;
    });
}
