#pragma once

#include "platform/Wnd.h"

class QAbstractItemModel;
class QObject;

// The items of a combo box, kept as our texts' bytes in one buffer and converted for Qt only
// when a view shows one: a box of a million titles costs little more than their bytes, filling
// it is one change, and adding or removing an item touches that item alone (and the row
// numbers after it).
QAbstractItemModel* NewTextItems(QObject* parent);
void InsertTextItems(QAbstractItemModel* items, int row, int nCount, const TextSource& textAt);
