#pragma once

#include <atomic>
#include <cstdint>

// How far a long job on a thread of its own has come, and whether the user asked it to stop:
// the job writes it and checks it, the window's thread reads it and cancels. No Qt.
class CProgress {
public:
    // Raised in the job where it stops once cancelled.
    struct CCancelled {};

    void SetTotal(std::uint64_t nTotal) {
        m_nDone = 0;
        m_nTotal = nTotal;
    }
    void Advance(std::uint64_t nDone) { m_nDone += nDone; }
    std::uint64_t Done() const { return m_nDone; }
    std::uint64_t Total() const { return m_nTotal; }

    void Cancel() { m_bCancelled = true; }
    bool IsCancelled() const { return m_bCancelled; }
    void ThrowIfCancelled() const {
        if (m_bCancelled)
            throw CCancelled();
    }

private:
    std::atomic<std::uint64_t> m_nDone = 0;
    std::atomic<std::uint64_t> m_nTotal = 0;
    std::atomic<bool> m_bCancelled = false;
};
