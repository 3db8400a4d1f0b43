// The browser loop's wake-up: browser callbacks (input, replies, storage) ask for the next frame.
#pragma once

#include <functional>

namespace platform::web {

// Installs what wakeLoop calls (the browser main loop sets it; empty uninstalls).
void setWakeHandler(std::function<void()> handler);
// Asks the loop for a frame soon: something arrived outside a frame that the app must handle.
// Does nothing when no loop is installed.
void wakeLoop();

}  // namespace platform::web
