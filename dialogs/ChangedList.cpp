/*
 * Saves the list through the store with a callback that settles a conflict: the signature it
 * returns names the version that may be overwritten, and nullopt gives the save up.
 */
#include "dialogs/ChangedList.h"
#include "os/Translate.h"
#include "os/VisibleName.h"

#include <optional>

bool SaveListAsking(CDialog& owner, CUrlStore& store) {
    // Built once, before the save, because the callback can run several times.
    const CString question(Format(Tr("リストファイル「%s」は、ほかのプログラムによって変更されて"
                                     "います。\nこのリストで上書きしますか？\n\n"
                                     "「いいえ」を選ぶと上書きせず、ここでの変更は破棄されます。"),
                                  QuoteInMessage(store.GetListPath()).GetString()));
    return store.SaveResolving(
        CUrlStore::FILE_LIST, [&](const CFileSignature& onDisk) -> std::optional<CFileSignature> {
            // A file that went holds nothing to ask about.
            if (onDisk.Exists() &&
                owner.MessageBox(question, Tr("確認"), MB_YESNO | MB_ICONWARNING) != IDYES)
                return std::nullopt;
            return onDisk;
        });
}
