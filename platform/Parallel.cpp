#include "platform/Parallel.h"

#include <algorithm>
#include <exception>
#include <malloc.h>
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

} // namespace

std::size_t PartsFor(std::size_t nItems, std::size_t nLeast) {
    const std::size_t nCores = Cores();
    return std::clamp<std::size_t>(nItems / nLeast, 1, std::min(nCores, kMostParts));
}

void RunInParts(std::size_t nParts, const std::function<void(std::size_t k)>& work) {
    std::vector<std::exception_ptr> errors(nParts);
    const auto part = [&](std::size_t k) {
        try {
            work(k);
        } catch (...) {
            errors[k] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> threads;
        for (std::size_t k = 1; k < nParts; ++k)
            threads.emplace_back(part, k);
        part(0);
    }
    for (const std::exception_ptr& error : errors) {
        if (error)
            std::rethrow_exception(error);
    }
}

void GrowHeapInLargeSteps() {
    mallopt(M_TOP_PAD, kHeapStep);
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
