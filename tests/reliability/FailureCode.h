#pragma once

#include "os/FileException.h"
#include "store/StoreRefusal.h"

// A failed save as a number for a child's exit code: the system's cause, or the store's
// reason counted on after the last of those.
constexpr int FailureCode(CFileException::Cause cause) {
    return cause;
}

constexpr int FailureCode(CStoreRefusal::Reason reason) {
    return CFileException::refused + 1 + reason;
}

inline int FailureCode(const CFileException& error) {
    const auto* refusal = dynamic_cast<const CStoreRefusal*>(&error);
    return refusal ? FailureCode(refusal->m_reason) : FailureCode(error.m_cause);
}
