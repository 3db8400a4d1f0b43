// What the hub needs from the engine's timing: delayed calls and the game clock.
#pragma once

#include <functional>

// Implemented by the engine (and by a manual clock in tests). Main thread only; delayed calls run
// on the main thread between frames.
class PegoraScheduler {
public:
    virtual ~PegoraScheduler() = default;
    // Runs call once after delaySeconds of game time. owner tags the call so that it can be
    // dropped when its object dies (CancelDelayedCalls).
    virtual void InvokeAfter(const void* owner, double delaySeconds, std::function<void()> call) = 0;
    // Drops every pending call of owner.
    virtual void CancelDelayedCalls(const void* owner) = 0;
    // Game time: seconds since start, fixed within a frame.
    virtual double GameTimeNow() const = 0;
    // Asks for a frame within delaySeconds of game time, for a step that read the clock and knows
    // when it next has something to do (a poll's next second): until then the loop may sleep.
    // The default does nothing (a manual clock runs the frames its test asks for).
    virtual void WakeAfter(double delaySeconds) { (void)delaySeconds; }
};
