#pragma once

#include "platform/SearchList.h"

#include <vector>

class QListView;

// The rows a search list shows at once: each its first line and, smaller and greyed under it,
// its second, the marked parts in bold; before them, where they are shown, its picture. The view
// takes no focus and has no scroll bars: the list scrolls by giving it other rows.
QListView* NewSearchRowsView();
// Whether the rows show their pictures, and hNone's where a row has none.
struct CRowPictures {
    bool bShown = false;
    HICON hNone = nullptr;
};

// Shows rows in the view, row nCurrent highlighted (-1: none); returns the width, in pixels,
// that the widest of them needs.
int ShowSearchRows(QListView* view, const std::vector<CSearchRow>& rows, int nCurrent,
                   CRowPictures pictures = {});
// The height of one row.
int SearchRowHeight(const QListView* view);
