#pragma once

class QListView;

// A list box's view over its lines (ListLines): one line selected at most, every line of one
// height. With no line selected, Down and Home select the first line and Up and End the last,
// as the original list box does; Qt would start from its current line, which may be any.
QListView* NewListBoxView();
