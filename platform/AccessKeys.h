#pragma once

class QWidget;

// Alt+letter is an access key only: it never types its letter into the field, whether a
// control carries the key or not, enabled or not. Qt would type it when no enabled control
// takes it.
void KeepAccessKeysOutOf(QWidget* field);
