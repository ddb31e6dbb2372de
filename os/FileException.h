#pragma once

#include "os/String.h"

#include <cstdint>
#include <exception>
#include <string>

// A failed file operation: which file, why, and the operating system's error number. A layer
// above that refuses a file for reasons of its own throws a class of its own derived from this
// one, with the cause refused and its own reason.
class CFileException : public std::exception {
public:
    enum Cause {
        none,
        genericException,
        fileNotFound,
        badPath,
        accessDenied,
        readOnly, // the file's mode grants its owner no write permission
        diskFull, // includes a file-size limit reached
        hardIO,
        foreignLink,    // a symbolic link that another user owns: not followed
        danglingLink,   // a symbolic link to nothing: no file is created through it
        notRegularFile, // a folder, device, pipe or socket: neither read nor written
        changedOnDisk,  // the name came to stand for another file during a save
        newFileSwapped, // the save's new file was replaced by someone else's: not saved
        otherNames,     // more hard links: a save gives only this name the new content
        tooLarge,       // larger than the program reads or writes it: left unchanged
        refused,        // by a layer above, for the reason its exception gives
    };

    CFileException(Cause cause = none, int nOsError = 0, CString strFileName = CString(),
                   std::uint64_t nSizeLimit = 0);

    // The cause that matches an errno value.
    static Cause OsErrorToCause(int nOsError);
    [[noreturn]] static void ThrowOsError(int nOsError, const CString& strFileName);
    [[noreturn]] static void Throw(Cause cause, const CString& strFileName, int nOsError = 0);
    // A size limit as messages state it: "16 MiB", "2 GiB".
    static std::string LimitText(std::uint64_t nLimit);

    // Another program wrote the file before or during a save, which replaced nothing: the
    // file is to be read again, and the change merged or the user asked.
    virtual bool IsWriteConflict() const { return m_cause == changedOnDisk; }

    // A Japanese message naming the file and the cause, for a message box.
    CString GetErrorMessage() const;
    // The cause alone, in Japanese, for a message that names the file its own way.
    std::string GetReason() const;
    const char* what() const noexcept override;

    Cause m_cause;
    int m_lOsError;
    CString m_strFileName;
    std::uint64_t m_nSizeLimit; // of tooLarge

protected:
    // A refusal (cause refused) for the reason given, in Japanese.
    CFileException(CString strFileName, std::string strReason);

private:
    std::string ReasonOfCause() const;

    std::string m_strReason; // made by the constructor, so that what() holds a derived reason
    std::string m_strWhat;
};
