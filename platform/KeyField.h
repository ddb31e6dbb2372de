#pragma once

#include "os/String.h"

class QWidget;

// A field that takes a key press rather than text: the key with its modifiers, shown in Qt's
// portable text ("Ctrl+Alt+K"). A key counts with Ctrl, Alt or Meta held, or alone when it
// types nothing (F1 to F35, Pause, Print, the media keys); Backspace or Delete, or the clear
// button, empties the field. Tab, Escape and Enter go to the dialog as in any field.
QWidget* NewKeyField();

// The one key that text names, in the portable text the field shows; empty when it names
// none or more than one.
CString KeyFieldText(const CString& text);
