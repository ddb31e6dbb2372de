#pragma once

#include "platform/Wnd.h"

class QComboBox;

// A combo box's items kept as our texts' bytes in one buffer, converted for Qt only when it
// shows one: a box of a hundred thousand titles costs little more than their bytes, and
// filling it is one change.
void UseComboItems(QComboBox* combo); // once, before the first item
void InsertComboItems(QComboBox* combo, int index, int nCount, const TextSource& textAt);
