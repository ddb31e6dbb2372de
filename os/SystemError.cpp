#include "os/SystemError.h"

#include <cerrno>
#include <cstring>

std::string SystemErrorText(int nOsError) {
    switch (nOsError) {
    case ENOENT:
        return "ファイルまたはフォルダーがありません。";
    case EACCES:
    case EPERM:
        return "アクセスが拒否されました。";
    case ENOSPC:
        return "ディスクの空き容量が足りません。";
    case EDQUOT:
        return "ディスクの使用量の上限 (クォータ) を超えました。";
    case EFBIG:
        return "ファイルの大きさの上限を超えました。";
    case EOVERFLOW:
        return "ファイルが大きすぎます。";
    case EROFS:
        return "読み取り専用のファイルシステムのため書き込めません。";
    case ENOTDIR:
        return "パスの途中にフォルダーではないものがあります。";
    case EISDIR:
        return "ファイルではなくフォルダーです。";
    case ENAMETOOLONG:
        return "パスが長すぎます。";
    case ELOOP:
        return "シンボリックリンクをたどりきれません (多すぎるか、輪になっています)。";
    case EEXIST:
        return "同じ名前のものがすでにあります。";
    case EIO:
        return "読み書き中にエラーが発生しました。";
    case ENOMEM:
        return "メモリが足りません。";
    case EMFILE:
    case ENFILE:
        return "開いているファイルが多すぎます。";
    case EBUSY:
    case ETXTBSY:
        return "ほかのプログラムが使用中です。";
    default:
        return std::string("システムのエラーが発生しました (") + std::strerror(nOsError) + ")。";
    }
}
