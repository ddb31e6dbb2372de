#pragma once

#include "platform/Dialog.h"

#include <functional>

class QWidget;
struct ControlTemplate;

// Runs fn for each notification nCode of a control made from row. Only the user's own
// typing raises CBN_EDITUPDATE, and only once an input method has committed its text.
void ConnectNotification(QWidget* control, const ControlTemplate& row, Notify nCode,
                         std::function<void()> fn);
