#pragma once

#include "platform/String.h"

#include <vector>

class QComboBox;

// A combo box's items kept as our texts, converted for Qt only when it shows one: a box of
// a hundred thousand titles costs little more than their bytes, and filling it is one change.
void UseComboItems(QComboBox* combo); // once, before the first item
void InsertComboItems(QComboBox* combo, int index, std::vector<CString> texts);
