#include "dialogs/ChangedList.h"
#include "dialogs/MessageQuote.h"

bool MayWriteOverList(CDialog& owner, const CUrlStore& store) {
    if (!store.ChangedOnDisk(CUrlStore::FILE_LIST))
        return true;
    const CString question = "リストファイル「" + QuoteInMessage(store.GetListPath()) +
                             "」は、ほかのプログラムによって変更されています。\n"
                             "このリストで上書きしますか？\n\n"
                             "「いいえ」を選ぶと上書きせず、ここでの変更は破棄されます。";
    return owner.MessageBox(question, "確認", MB_YESNO | MB_ICONWARNING) == IDYES;
}
