/*
 * Turns the texts of a confirmed dialog into the title and URL to store, and puts them at either
 * end of the list.
 */
#include "dialogs/ConfirmedEntry.h"

#include "address/AddressRules.h"

namespace {
const CString EMAIL_SUFFIX = " (E-mail Address)";
}

CString EntryTitle(const CEntryDlg& dlg) {
    CString title = dlg.m_strTitle;
    // Only once: a modified e-mail entry keeps its "mailto:" title and its suffix.
    if (title.Left(7) == "mailto:" && title.Right(EMAIL_SUFFIX.GetLength()) != EMAIL_SUFFIX)
        title += EMAIL_SUFFIX;
    return title;
}

CString EntryUrl(const CEntryDlg& dlg) {
    return CAddressRules().Complete(dlg.m_strUrl);
}

int AddConfirmedEntry(CUrlStore& store, const CEntryDlg& dlg) {
    // Any flag but "true", an empty one included, means the head.
    if (dlg.m_strAddAtEnd != "true") {
        store.Prepend(EntryTitle(dlg), EntryUrl(dlg));
        return 1;
    }
    store.Append(EntryTitle(dlg), EntryUrl(dlg));
    // Positions start at 1, so the count is the new entry's.
    return store.GetCount();
}
