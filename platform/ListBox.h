#pragma once

class QAbstractItemView;

// With no line selected, Down and Home select the first line and Up and End the last, as the
// original list box does; Qt would start from its current line, which may be any.
void SelectEndsByKey(QAbstractItemView* list);
