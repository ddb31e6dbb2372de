#include "dialogs/ChangedList.h"
#include "os/FileException.h"
#include "os/VisibleName.h"

#include <optional>

bool SaveListAsking(CDialog& owner, CUrlStore& store) {
    const CString question = "リストファイル「" + QuoteInMessage(store.GetListPath()) +
                             "」は、ほかのプログラムによって変更されています。\n"
                             "このリストで上書きしますか？\n\n"
                             "「いいえ」を選ぶと上書きせず、ここでの変更は破棄されます。";
    std::optional<CFileSignature> asked;
    for (;;) {
        try {
            if (asked)
                store.SaveOver(CUrlStore::FILE_LIST, *asked);
            else
                store.Save(CUrlStore::FILE_LIST);
            return true;
        } catch (const CFileException& error) {
            if (!error.IsWriteConflict())
                throw;
        }
        // A file that went holds nothing to ask about.
        asked = store.VersionOnDisk(CUrlStore::FILE_LIST);
        if (asked->Exists() &&
            owner.MessageBox(question, "確認", MB_YESNO | MB_ICONWARNING) != IDYES)
            return false;
    }
}
