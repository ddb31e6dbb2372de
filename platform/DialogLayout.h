#pragma once

class QDialog;
struct DialogTemplate;

// Gives the window the template's caption, frame, font and size, and creates its controls
// in tab order, placed in dialog units of that font. Each control's objectName is its id
// in decimal.
void LayOutDialog(QDialog* window, const DialogTemplate& dialogTemplate);
