/*
 * Wraps a function in a QObject event filter that installs itself on the watched object and
 * belongs to it as a child. The look-only form uses the same hook, with a lambda that returns
 * false so that the event goes on.
 */
#include "platform/EventHook.h"

#include <QObject>

#include <utility>

namespace {

// A child of the object it watches, so that it goes with it.
class EventHook : public QObject {
public:
    EventHook(QObject* watched, std::function<bool(QEvent*)> fn)
        : QObject(watched), m_fn(std::move(fn)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override { return m_fn(event); }

private:
    std::function<bool(QEvent*)> m_fn;
};

} // namespace

void HookEvents(QObject* watched, std::function<bool(QEvent*)> fn) {
    new EventHook(watched, std::move(fn));
}

void WatchEvents(QObject* watched, std::function<void(QEvent*)> fn) {
    HookEvents(watched, [fn = std::move(fn)](QEvent* event) {
        fn(event);
        return false;
    });
}
