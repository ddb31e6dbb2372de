/*
 * Runs a function on an object's events through an event filter that is the object's child and
 * dies with it.
 */
#include "platform/EventHook.h"

#include <utility>

EventHook::EventHook(QObject* watched, std::function<bool(QEvent*)> fn)
    : QObject(watched), m_fn(std::move(fn)) {
    watched->installEventFilter(this);
}

void WatchEvents(QObject* watched, std::function<void(QEvent*)> fn) {
    new EventHook(watched, [fn = std::move(fn)](QEvent* event) {
        fn(event);
        return false;
    });
}
