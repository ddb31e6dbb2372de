#pragma once

#include <QObject>

#include <functional>

class QEvent;

// Shows every event of an object to a function before the object gets it; the function takes
// the event from the object by returning true. It lives as long as the object.
class EventHook : public QObject {
public:
    EventHook(QObject* watched, std::function<bool(QEvent*)> fn);

protected:
    bool eventFilter(QObject*, QEvent* event) override { return m_fn(event); }

private:
    std::function<bool(QEvent*)> m_fn;
};

// A hook that only looks.
void WatchEvents(QObject* watched, std::function<void(QEvent*)> fn);
