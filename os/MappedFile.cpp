#include "os/MappedFile.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The files mapped at once: enough for a program that holds one, reads another beside it and
// a third ahead; a file beyond these is read instead.
constexpr std::size_t kMostMapped = 16;
// Copied and put in place a megabyte at a time: the put holds up every other thread's first
// touch of new memory while it runs.
constexpr std::size_t kCopiedAtOnce = 1024 * 1024;

// What the bus error handler reads lies in atomics; the rest is used under g_lock.
struct Mapped {
    std::atomic<std::uintptr_t> begin{UINTPTR_MAX}; // none while the slot is free
    std::atomic<std::uintptr_t> end{0};             // past the last page
    std::atomic<bool> bLost{false};
    std::jthread copier;
};
std::array<Mapped, kMostMapped> g_mapped;
std::mutex g_lock;
struct sigaction g_before;

std::uintptr_t PageSize() {
    static const auto nPage = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    return nPage;
}

// A page of a mapped file that the file no longer holds, or that cannot be read, becomes a
// page of zeros, and the read that found it runs again. Any other bus error goes where it
// went before.
void OnBusError(int signal, siginfo_t* info, void* context) {
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (Mapped& mapped : g_mapped) {
        if (mapped.begin.load() <= at && at < mapped.end.load()) {
            mapped.bLost.store(true);
            if (mmap(reinterpret_cast<void*>(at & ~(PageSize() - 1)), PageSize(), PROT_READ,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED)
                return;
        }
    }
    if (g_before.sa_flags & SA_SIGINFO)
        g_before.sa_sigaction(signal, info, context);
    else if (g_before.sa_handler != SIG_DFL && g_before.sa_handler != SIG_IGN)
        g_before.sa_handler(signal);
    else
        std::signal(SIGBUS, SIG_DFL); // the read runs again and ends the program
}

bool Guarded() {
    static const bool bGuarded = [] {
        struct sigaction action = {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGBUS, &action, &g_before) == 0;
    }();
    return bGuarded;
}

Mapped* Find(const char* pMapped) {
    for (Mapped& mapped : g_mapped) {
        if (mapped.begin.load() == reinterpret_cast<std::uintptr_t>(pMapped))
            return &mapped;
    }
    return nullptr;
}

// The end first, so that the handler sees no range until it is whole.
Mapped* Register(const void* pBegin, std::size_t nMapped) {
    const std::lock_guard lock(g_lock);
    for (Mapped& mapped : g_mapped) {
        if (mapped.end.load() == 0) {
            const auto begin = reinterpret_cast<std::uintptr_t>(pBegin);
            mapped.bLost.store(false);
            mapped.end.store(begin + nMapped);
            mapped.begin.store(begin);
            return &mapped;
        }
    }
    return nullptr;
}

void Unmap(Mapped& mapped, const char* pBegin, std::size_t nMapped) {
    std::jthread copier;
    {
        const std::lock_guard lock(g_lock);
        copier = std::move(mapped.copier);
    }
    copier = {}; // stopped and waited for
    const std::lock_guard lock(g_lock);
    mapped.begin.store(UINTPTR_MAX);
    mapped.end.store(0);
    munmap(const_cast<char*>(pBegin), nMapped);
}

// Each piece copied, then put in place of the file's pages: the bytes never move, so readers
// meanwhile see the same bytes, from the file or from the copy. At the lowest priority: the
// copy takes no core from a keystroke typed meanwhile, and a stop waits for one piece at most.
void CopyIn(std::stop_token stop, char* pBegin, std::size_t nMapped) {
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
    void* const pCopy =
        mmap(nullptr, nMapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pCopy == MAP_FAILED)
        return;
    auto* const copy = static_cast<char*>(pCopy);
    std::size_t at = 0;
    for (; at < nMapped && !stop.stop_requested(); at += kCopiedAtOnce) {
        const std::size_t nPiece = std::min(kCopiedAtOnce, nMapped - at);
        std::memcpy(copy + at, pBegin + at, nPiece);
        if (mprotect(copy + at, nPiece, PROT_READ) != 0 ||
            mremap(copy + at, nPiece, nPiece, MREMAP_MAYMOVE | MREMAP_FIXED, pBegin + at) ==
                MAP_FAILED)
            break;
    }
    if (at < nMapped)
        munmap(copy + at, nMapped - at);
}

} // namespace

std::shared_ptr<const char[]> MapFile(int fd, std::size_t nBytes) {
    if (nBytes == 0 || !Guarded())
        return nullptr;
    void* const pBegin = mmap(nullptr, nBytes, PROT_READ, MAP_PRIVATE, fd, 0);
    if (pBegin == MAP_FAILED)
        return nullptr;
    const std::size_t nMapped = (nBytes + PageSize() - 1) / PageSize() * PageSize();
    Mapped* const pMapped = Register(pBegin, nMapped);
    if (!pMapped) {
        munmap(pBegin, nMapped);
        return nullptr;
    }
    return std::shared_ptr<const char[]>(
        static_cast<const char*>(pBegin),
        [pMapped, nMapped](const char* pBytes) { Unmap(*pMapped, pBytes, nMapped); });
}

bool MappedBytesLost(const char* pMapped) {
    const Mapped* const mapped = Find(pMapped);
    return mapped && mapped->bLost.load();
}

void CopyMappedIntoMemory(const char* pMapped) {
    const std::lock_guard lock(g_lock);
    Mapped* const mapped = Find(pMapped);
    if (!mapped || mapped->copier.joinable())
        return;
    mapped->copier =
        std::jthread(CopyIn, const_cast<char*>(pMapped),
                     static_cast<std::size_t>(mapped->end.load() - mapped->begin.load()));
}
