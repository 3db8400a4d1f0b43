// What a backend (SDL window or headless) gives the engine's main loop: events, drawing, time.
#pragma once

#include <vector>

#include "platform/InputEvents.h"
#include "platform/Renderer.h"
#include "platform/WaitSource.h"

namespace platform {

// Why a wait of the loop ended: input (or something the backend cannot tell from input), its
// time-out, or work of the loop's own (a wake() or a wait source's descriptor) with no input.
enum class WaitEnd { Event, Timeout, Woken };

// Monotonic time source of the main loop. The window backend reads the real clock; the headless
// backend's virtual clock advances only when told (sleepFor advances it instantly).
class FrameClock {
public:
    virtual ~FrameClock() = default;
    // Seconds since the backend started.
    virtual double nowSeconds() const = 0;
    // Blocks (or, for a virtual clock, advances) for the given seconds, whatever arrives meanwhile:
    // the loop's pause between two frames. Events that arrive wait for the next frame.
    virtual void sleepFor(double seconds) = 0;
    // Blocks until an event arrives or the time-out passes; a negative time-out waits for an
    // event only. The loop's wait while nothing is due. The default (for clocks without events)
    // sleeps the time-out and returns at once when there is none.
    virtual WaitEnd waitForEvent(double timeoutSeconds) {
        if (timeoutSeconds > 0) sleepFor(timeoutSeconds);
        return WaitEnd::Event;
    }
    // Blocks for the given seconds like sleepFor, but returns as soon as an event arrives; true
    // when an event cut it short (it stays queued). The loop's pause between two frames, so it can
    // look for a close of the window. The default (clocks without events) sleeps it whole.
    virtual bool pauseFor(double seconds) {
        sleepFor(seconds);
        return false;
    }
};

// One output surface with its input: the engine's loop polls it once per frame.
class Window {
public:
    virtual ~Window() = default;
    // Appends every event that arrived since the last call.
    virtual void pollEvents(std::vector<InputEvent>& out) = 0;
    // The renderer that draws into this window or image.
    virtual Renderer& renderer() = 0;
    // The loop's clock.
    virtual FrameClock& clock() = 0;
    // Starts or stops delivering text input (on phones: shows the on-screen keyboard).
    virtual void setTextInputActive(bool active) = 0;
    // Whether the user has closed the window (the system's quit is waiting in the event queue,
    // which it leaves as it is). The loop asks when its pause between two frames is cut short by
    // an event (FrameClock::pauseFor), so a close ends the run at once instead of after the rest
    // of the frame period.
    virtual bool closeRequested() { return false; }
    // Ends the loop's wait (waitForEvent, pauseFor) from any thread: a transfer finished on a
    // worker thread. The default does nothing (a backend without waits).
    virtual void wake() {}
    // Makes the loop's idle waits also watch `source`'s descriptors (null: none any more). False
    // when this backend cannot; the source must then be served some other way.
    virtual bool setWaitSource(WaitSource* source) {
        (void)source;
        return false;
    }
};

}  // namespace platform
