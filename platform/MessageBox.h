#pragma once

class QString;
class QWidget;

// A modal message box over pParent (over the topmost modal window when null) with the
// buttons and icon of nType (MB_*). The text is shown exactly as given. Returns IDOK,
// IDCANCEL, IDYES or IDNO; Escape and the close box answer Cancel, or OK when OK is the
// only button, and do nothing on Yes and No.
int ShowMessageBox(QWidget* pParent, const QString& text, const QString& caption, unsigned nType);
