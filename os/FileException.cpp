/*
 * Turns a failed file operation into an exception that carries a cause, an errno value and a
 * finished Japanese message. Errno values are mapped to causes on the way in; the reason is chosen
 * once, in the constructor, and the message for the user and what() are both built from it.
 */
#include "os/FileException.h"
#include "os/SystemError.h"
#include "os/Translate.h"
#include "os/VisibleName.h"

#include <cerrno>

// The members are initialized in their declared order, which matters here: the reason reads the
// cause, error number and limit, and the message then reads the file name and the reason.
CFileException::CFileException(Cause cause, int nOsError, CString strFileName,
                               std::uint64_t nSizeLimit)
    : m_cause(cause), m_lOsError(nOsError), m_strFileName(std::move(strFileName)),
      m_nSizeLimit(nSizeLimit), m_strReason(ReasonOfCause()), m_strWhat(GetErrorMessage().str()) {}

// Skips ReasonOfCause, so a derived class's own words reach both GetErrorMessage and what().
CFileException::CFileException(CString strFileName, std::string strReason)
    : m_cause(refused), m_lOsError(0), m_strFileName(std::move(strFileName)), m_nSizeLimit(0),
      m_strReason(std::move(strReason)), m_strWhat(GetErrorMessage().str()) {}

CFileException::Cause CFileException::OsErrorToCause(int nOsError) {
    switch (nOsError) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EISDIR:
        return badPath;
    case EACCES:
    case EPERM:
        return accessDenied;
    case EROFS:
        return readOnly;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    case EIO:
        return hardIO;
    default:
        return genericException;
    }
}

void CFileException::ThrowOsError(int nOsError, const CString& strFileName) {
    throw CFileException(OsErrorToCause(nOsError), nOsError, strFileName);
}

void CFileException::Throw(Cause cause, const CString& strFileName, int nOsError) {
    throw CFileException(cause, nOsError, strFileName);
}

// Only whole GiB are shown as such: 1.5 GiB gives "1536 MiB". A remainder below one MiB is
// dropped.
std::string CFileException::LimitText(std::uint64_t nLimit) {
    constexpr std::uint64_t kMiB = std::uint64_t(1) << 20;
    constexpr std::uint64_t kGiB = std::uint64_t(1) << 30;
    return nLimit % kGiB == 0 ? std::to_string(nLimit / kGiB) + " GiB"
                              : std::to_string(nLimit / kMiB) + " MiB";
}

// The numbered arguments let a translation put the reason before the name.
CString CFileException::GetErrorMessage() const {
    return CString(Format(Tr("ファイル \"%1$s\" : %2$s"), VisibleName(m_strFileName.str()).c_str(),
                          GetReason().c_str()));
}

std::string CFileException::GetReason() const {
    return m_strReason;
}

// ENOSPC with diskFull gives the system's text, while changedOnDisk with any errno gives the text
// below, since no errno maps to it.
std::string CFileException::ReasonOfCause() const {
    // An error of the system says its own cause more precisely than the cause it maps to.
    if (m_lOsError != 0 && m_cause == OsErrorToCause(m_lOsError))
        return SystemErrorText(m_lOsError);
    // Stays empty for a cause without a case, so a new Cause needs one here.
    const char* reason = "";
    switch (m_cause) {
    case none:
    case genericException:
    // Reached when refused is given to the public constructor, which takes no reason.
    case refused:
        reason = Tr("ファイルを読み書きできませんでした。");
        break;
    case fileNotFound:
        reason = Tr("ファイルが見つかりません。");
        break;
    case badPath:
        reason = Tr("パスが正しくありません。");
        break;
    case accessDenied:
        reason = Tr("アクセスが拒否されました。");
        break;
    case readOnly:
        reason = Tr("読み取り専用のため書き込めません。");
        break;
    case diskFull:
        reason = Tr("ディスクの空き容量が足りないか、ファイルの大きさの上限を超えました。");
        break;
    case hardIO:
        reason = Tr("読み書き中にエラーが発生しました。");
        break;
    case foreignLink:
        reason = Tr("ほかのユーザーのシンボリックリンクのため、たどらずにそのままにしました。");
        break;
    case danglingLink:
        reason = Tr("シンボリックリンクの指す先にファイルがありません。"
                    "リンクをたどってファイルを作ることはしません。");
        break;
    case notRegularFile:
        reason = Tr("通常のファイルではない (フォルダー、デバイス、パイプなど) ため、"
                    "読み書きしません。");
        break;
    case changedOnDisk:
        reason =
            Tr("保存の途中でほかのプログラムにファイルを置き換えられたため、保存しませんでした。");
        break;
    case newFileSwapped:
        reason = Tr("保存の途中でほかのプログラムに書きかけのファイルを置き換えられたため、"
                    "保存しませんでした。");
        break;
    case otherNames:
        reason = Tr(
            "このファイルにはほかの名前 (ハードリンク) もあります。"
            "保存するとこの名前のファイルだけが新しくなり、ほかの名前は古い内容のまま残ります。");
        break;
    case tooLarge:
        // Returned at once, as this text is built here and reason could only point to it.
        return Format(
            Tr("大きすぎるため、使わずにそのままにしました。読み書きできるのは %s までです。"),
            LimitText(m_nSizeLimit).c_str());
    }
    return reason;
}

// Returns the stored text, since building one could throw. The pointer lasts as long as the
// exception, and later changes to the public members do not show in it.
const char* CFileException::what() const noexcept {
    return m_strWhat.c_str();
}
