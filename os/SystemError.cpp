/*
 * Turns an errno value into one translated sentence by a plain switch, keeping no state.
 */
#include "os/SystemError.h"
#include "os/Translate.h"

#include <cerrno>
#include <cstring>

std::string SystemErrorText(int nOsError) {
    switch (nOsError) {
    case ENOENT:
        return Tr("ファイルまたはフォルダーがありません。");
    // Codes that mean the same to the user share one sentence: EACCES and EPERM both read as
    // access denied.
    case EACCES:
    case EPERM:
        return Tr("アクセスが拒否されました。");
    case ENOSPC:
        return Tr("ディスクの空き容量が足りません。");
    case EDQUOT:
        return Tr("ディスクの使用量の上限 (クォータ) を超えました。");
    case EFBIG:
        return Tr("ファイルの大きさの上限を超えました。");
    case EOVERFLOW:
        return Tr("ファイルが大きすぎます。");
    case EROFS:
        return Tr("読み取り専用のファイルシステムのため書き込めません。");
    case ENOTDIR:
        return Tr("パスの途中にフォルダーではないものがあります。");
    case EISDIR:
        return Tr("ファイルではなくフォルダーです。");
    case ENAMETOOLONG:
        return Tr("パスが長すぎます。");
    case ELOOP:
        return Tr("シンボリックリンクをたどりきれません (多すぎるか、輪になっています)。");
    case EEXIST:
        return Tr("同じ名前のものがすでにあります。");
    case EIO:
        return Tr("読み書き中にエラーが発生しました。");
    case ENOMEM:
        return Tr("メモリが足りません。");
    case EMFILE:
    case ENFILE:
        return Tr("開いているファイルが多すぎます。");
    case EBUSY:
    case ETXTBSY:
        return Tr("ほかのプログラムが使用中です。");
    default:
        // The format is translated before the system's text goes in, so the catalogue needs one
        // entry for every remaining code, whatever strerror returns.
        return Format(Tr("システムのエラーが発生しました (%s)。"), std::strerror(nOsError));
    }
}
