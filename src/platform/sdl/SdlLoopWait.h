// The loop's waits on an X11 window done by the game itself: the display connection, a wake-up
// descriptor and a wait source's sockets watched in one poll().
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/Window.h"

namespace platform::sdl {

// Replaces SDL_WaitEventTimeout, which can watch nothing but the display, so that transfers run
// by the main loop wake it only when their sockets are ready. Available where SDL's window is on
// an X11 display (whose connection descriptor can be watched); elsewhere open() gives null.
class SdlLoopWait {
public:
    // Null when the window's display cannot be watched this way.
    static std::unique_ptr<SdlLoopWait> open(SDL_Window* window);
    ~SdlLoopWait();
    SdlLoopWait(const SdlLoopWait&) = delete;
    SdlLoopWait& operator=(const SdlLoopWait&) = delete;

    void setSource(WaitSource* source) { source_ = source; }
    // Waits for input, a wake(), a ready descriptor of the source or the time-out (seconds,
    // negative: none), whichever comes first. Input stays queued in SDL.
    WaitEnd waitIdle(double timeoutSeconds);
    // Waits the given seconds unless input arrives first (true then); wakes and the source's
    // sockets wait for the frame that follows.
    bool pause(double seconds);
    // Ends a wait from any thread.
    void wake();

private:
    SdlLoopWait(int displayFd, int wakeFd) : displayFd_(displayFd), wakeFd_(wakeFd) {}
    // True when SDL has events queued, after reading what the display sent.
    static bool inputQueued();
    void drainWake();

    int displayFd_;
    int wakeFd_;
    WaitSource* source_ = nullptr;
    std::vector<WaitFd> fds_;  // what the next poll() watches
};

}  // namespace platform::sdl
