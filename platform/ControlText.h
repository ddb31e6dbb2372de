#pragma once

#include "os/String.h"

class QString;
class QVariant;
class QWidget;

// The text a control shows (an edit's or a combo box's field, a button's or a label's text,
// a window's caption). A text set through here comes back byte for byte while the control
// still shows it, even when its bytes are not valid in the code page.
CString GetControlText(const QWidget* control);
void SetControlText(QWidget* control, const CString& text);

// Item texts of combo and list boxes keep their bytes under this item data role
// (Qt::UserRole) when converting back would not give them.
constexpr int kItemBytesRole = 0x0100;
QVariant ItemBytes(const CString& text, const QString& shown);
CString ItemText(const QVariant& bytes, const QString& shown);
