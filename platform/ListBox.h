#pragma once

class QListView;

// A list box's view over its lines (ListLines), every line of one height: one line selected at
// most, or with bExtended several (Shift and Ctrl with a click, Shift with the arrow and page
// keys). With no line selected, Down and Home select the first line and Up and End the last,
// with Shift too, as the original list box does; Qt would start from its current line, which
// may be any.
QListView* NewListBoxView(bool bExtended);
