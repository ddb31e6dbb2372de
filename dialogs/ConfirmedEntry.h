#pragma once

#include "dialogs/EntryDlg.h"

// What a confirmed entry dialog puts into the store: the URL completed and the title marked
// as an e-mail address when it begins with "mailto:".
CString EntryTitle(const CEntryDlg& dlg);
CString EntryUrl(const CEntryDlg& dlg);

// Adds the entry of a confirmed add-mode dialog at the head of the list, or at its tail when
// the user ticked "リストの最後に追加"; gives its position.
int AddConfirmedEntry(CUrlStore& store, const CEntryDlg& dlg);
