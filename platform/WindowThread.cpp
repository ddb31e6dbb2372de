/*
 * Queues work for the application object's thread, dropping it when no application object exists.
 */
#include "platform/WindowThread.h"

#include <QCoreApplication>
#include <QMetaObject>

void PostToWindowThread(std::function<void()> fn) {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}
