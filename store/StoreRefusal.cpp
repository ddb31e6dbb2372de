#include "store/StoreRefusal.h"

#include <utility>

CStoreRefusal::CStoreRefusal(Reason reason, CString strFileName)
    : CFileException(std::move(strFileName), ReasonText(reason)), m_reason(reason) {}

void CStoreRefusal::Throw(Reason reason, const CString& strFileName) {
    throw CStoreRefusal(reason, strFileName);
}

std::string CStoreRefusal::ReasonText(Reason reason) {
    switch (reason) {
    case notOurFile:
        return "QUIVERMARK のファイルではないため、書き込まずにそのままにしました。";
    case notOurFileRead:
        return "QUIVERMARK のファイルではないため、読み込まずにそのままにしました。";
    case notReadWhole:
        return "最後まで読み込めなかったため、内容を使わずにそのままにしました。";
    case notSavedOver:
        return "読み込めなかったファイルのため、書き込まずにそのままにしました。";
    case ownFile:
        return "QUIVERMARK が使っているファイル (一覧ファイルか設定ファイル) のため、"
               "書き出さずにそのままにしました。別のファイル名を指定してください。";
    case otherVersion:
        return "読み込んだあとにほかのプログラムがファイルを書き換えたため、保存しませんでした。";
    case keptChanging:
        return "ほかのプログラムが保存のたびにファイルを書き換えるため、何度試しても"
               "保存できませんでした。しばらくしてからもう一度保存してください。";
    }
    return {};
}
