#include "platform/WaitCursor.h"

#include <QApplication>

// Qt keeps the override cursors as a stack, and restoring an empty stack changes nothing,
// so an end without a begin leaves the normal cursor in place.

void BeginWaitCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void EndWaitCursor() {
    QApplication::restoreOverrideCursor();
}
