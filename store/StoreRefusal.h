#pragma once

#include "os/FileException.h"
#include "os/String.h"

#include <string>

// A file the store would not read or write, and why: it holds what is no list or settings of
// ours, it was not read whole, or another program wrote it since the store read it. Its cause
// is CFileException::refused; the message names the file as every file error does.
class CStoreRefusal : public CFileException {
public:
    enum Reason {
        notOurFile,     // holds bytes that are not a QUIVERMARK file: left unchanged
        notOurFileRead, // the same found by loading: not read, and never saved over
        notReadWhole,   // loading met a read error or text after a 0x1A: not taken
        notSavedOver,   // a file that loading did not take: left unchanged
        ownFile,        // the list or the settings as the place to export to: left unchanged
        otherVersion,   // not the version last read or written: another program wrote it
        keptChanging,   // the same at every try of a save that merges
    };

    CStoreRefusal(Reason reason, CString strFileName);
    [[noreturn]] static void Throw(Reason reason, const CString& strFileName);

    bool IsWriteConflict() const override { return m_reason == otherVersion; }

    Reason m_reason;

private:
    static std::string ReasonText(Reason reason);
};
