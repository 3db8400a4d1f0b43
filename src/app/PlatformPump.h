// The view that hands platform completions (HTTP replies, audio release) to the game each frame.
#pragma once

namespace platform {
class Window;
}

// Makes the persistent "PlatformServices" view with its pumps (see PlatformPump.cpp). With a
// window, finished HTTP exchanges wake it (the loop sleeps while they are in flight); without
// one the loop keeps running while requests are pending. The window must outlive the engine.
void installPlatformPump(platform::Window* wakeable = nullptr);
