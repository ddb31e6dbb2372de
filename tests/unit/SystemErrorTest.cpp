/*
 * Builds a CFileException from an errno value and reads its message back, to check the words a
 * user sees. ReasonOfFileError takes the path from number to cause to message and cuts the file
 * name off, so that the tests can compare the reason alone. Common errors must match
 * SystemErrorText without a Latin letter, others must carry strerror's text, and causes given
 * directly must keep fixed words.
 */
#include "os/SystemError.h"
#include "os/FileException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

namespace {

bool HasLatinLetter(const std::string& text) {
    // The bytes of Japanese in UTF-8 are 0x80 and above; taken as a negative char they would be
    // undefined input to isalpha, hence the unsigned char.
    return std::any_of(text.begin(), text.end(),
                       [](unsigned char ch) { return std::isalpha(ch) != 0; });
}

// The name is left out: a file's name may hold Latin letters of its own.
std::string ReasonOfFileError(int nOsError) {
    // The "/" here and in the prefix below must stay alike, as the prefix is cut by its length in
    // bytes.
    const CFileException error(CFileException::OsErrorToCause(nOsError), nOsError, "/");
    return error.GetErrorMessage().str().substr(std::strlen("ファイル \"/\" : "));
}

TEST(SystemErrorText, TheCommonErrorsAreSaidInJapaneseEachInWordsOfItsOwn) {
    const int common[] = {ENOENT, EACCES,  EPERM,  ENOSPC,       EDQUOT, EFBIG, EOVERFLOW,
                          EROFS,  ENOTDIR, EISDIR, ENAMETOOLONG, ELOOP,  EIO,   ENOMEM};
    // Repeats fall together in the set: the 14 errors must leave 13 reasons.
    std::set<std::string> reasons;
    for (const int nOsError : common) {
        const std::string reason = ReasonOfFileError(nOsError);
        EXPECT_FALSE(HasLatinLetter(reason)) << std::strerror(nOsError) << ": " << reason;
        EXPECT_EQ(reason, SystemErrorText(nOsError)) << std::strerror(nOsError);
        reasons.insert(reason);
    }
    // The same words twice only where the user can do the same about them.
    EXPECT_EQ(reasons.size(), std::size(common) - 1) << "EACCES and EPERM alone share theirs";
}

TEST(SystemErrorText, AnyOtherErrorCarriesTheSystemsOwnTextInBrackets) {
    for (const int nOsError : {ECONNRESET, EXDEV, 12345}) {
        const std::string reason = ReasonOfFileError(nOsError);
        EXPECT_EQ(reason, std::string("システムのエラーが発生しました (") +
                              std::strerror(nOsError) + ")。");
    }
}

TEST(SystemErrorText, ACauseOfTheProgramsOwnKeepsItsWordsBesideAnErrorNumber) {
    const CFileException readOnlyMode(CFileException::readOnly, 0, "/");
    EXPECT_EQ(readOnlyMode.GetErrorMessage().str(),
              "ファイル \"/\" : 読み取り専用のため書き込めません。");
    const CFileException changed(CFileException::changedOnDisk, EEXIST, "/");
    EXPECT_EQ(changed.GetErrorMessage().str(),
              "ファイル \"/\" : 保存の途中でほかのプログラムにファイルを置き換えられたため、"
              "保存しませんでした。");
}

} // namespace
