#pragma once

#include <functional>

// Runs fn on the user-interface thread from its event loop, soon; called from any thread.
// What fn touches must outlive it, or fn must find out that it did not.
void PostToWindowThread(std::function<void()> fn);
