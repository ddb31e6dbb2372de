#pragma once

#include "external/BookmarkImport.h"

#include <functional>

// Appends the bookmarks to the list as the file holds it now and saves it, merging again
// when another writer changed the file meanwhile; the counts of what was added, which is on
// disk once this returns. Raises CFileException when the list cannot be saved (including a
// list the store refuses to save, and one that another writer keeps changing).
CImportCounts ImportIntoList(const CBookmarks& bookmarks, CUrlStore& store);
// The same with the bookmarks chosen already (ChooseBookmarks): bookmarks() gives them again
// for each version of the list read.
CImportCounts ImportChosen(CImportChoice choice, const std::function<CBookmarks()>& bookmarks,
                           CUrlStore& store);
