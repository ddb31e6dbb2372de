#pragma once

#include "os/String.h"

#include <set>
#include <string>
#include <vector>

// The copies of a list file that sync tools keep beside it when two changes meet, such as
// "url.sync-conflict-20261220-101500-ABCDEFG.qvl" or "url (conflicted copy 2026-12-20).qvl":
// the list's name and extension with "conflict" between them. Never removed: the user looks.
class CConflictCopies {
public:
    // The full paths of the copies beside the list file that no earlier call gave.
    std::vector<CString> TakeNew(const CString& listPath);

private:
    std::set<std::string> m_told;
};
