#include "store/StoreRefusal.h"
#include "os/Translate.h"

#include <utility>

CStoreRefusal::CStoreRefusal(Reason reason, CString strFileName)
    : CFileException(std::move(strFileName), ReasonText(reason)), m_reason(reason) {}

void CStoreRefusal::Throw(Reason reason, const CString& strFileName) {
    throw CStoreRefusal(reason, strFileName);
}

std::string CStoreRefusal::ReasonText(Reason reason) {
    switch (reason) {
    case notOurFile:
        return Tr("QUIVERMARK のファイルではないため、書き込まずにそのままにしました。");
    case notOurFileRead:
        return Tr("QUIVERMARK のファイルではないため、読み込まずにそのままにしました。");
    case notReadWhole:
        return Tr("最後まで読み込めなかったため、内容を使わずにそのままにしました。");
    case notSavedOver:
        return Tr("読み込めなかったファイルのため、書き込まずにそのままにしました。");
    case ownFile:
        return Tr("QUIVERMARK が使っているファイル (一覧ファイルか設定ファイル) のため、"
                  "書き出さずにそのままにしました。別のファイル名を指定してください。");
    case otherVersion:
        return Tr(
            "読み込んだあとにほかのプログラムがファイルを書き換えたため、保存しませんでした。");
    case keptChanging:
        return Tr("ほかのプログラムが保存のたびにファイルを書き換えるため、何度試しても"
                  "保存できませんでした。しばらくしてからもう一度保存してください。");
    }
    return {};
}
