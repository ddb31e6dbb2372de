#pragma once

#include "platform/Dialog.h"
#include "platform/Picture.h"

class QAbstractItemModel;
class QObject;

// The lines of a list box or of a combo box's list: a count, and each line's text read from a
// source whenever a view shows that line. The source is the box's own texts until the owner
// gives one of its own, as a list box without data of its own is given; the box then keeps no
// text at all.
QAbstractItemModel* NewListLines(QObject* parent);
// False, and nothing inserted, while the lines are the owner's.
bool InsertOwnLines(QAbstractItemModel* lines, int row, int nCount, const TextSource& textAt);
void SetOwnLine(QAbstractItemModel* lines, int row, const CString& text);
// The owner's lines in place of all others.
void ShowOwnersLines(QAbstractItemModel* lines, int nCount, TextSource textAt);
// What the owner tells of its texts; rows removed go through removeRows, of either source.
void OwnersLinesChanged(QAbstractItemModel* lines, int first, int last);
void OwnersLinesInserted(QAbstractItemModel* lines, int row, int nCount);
std::string_view LineText(const QAbstractItemModel* lines, int row);
// Each line's picture before its text, read from pictureAt as the line comes into view, hNone's
// for a line without one; none at all for an empty source. Told to no view: a combo box told
// of a change to its current item would put that item's text back into its field.
void ShowLinePictures(QAbstractItemModel* lines, PictureSource pictureAt, HICON hNone);
