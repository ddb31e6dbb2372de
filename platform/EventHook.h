#pragma once

#include <functional>

class QEvent;
class QObject;

// Shows every event of an object to a function before the object gets it; the function takes
// the event from the object by returning true. The hook lives as long as the object.
void HookEvents(QObject* watched, std::function<bool(QEvent*)> fn);

// A hook that only looks.
void WatchEvents(QObject* watched, std::function<void(QEvent*)> fn);
