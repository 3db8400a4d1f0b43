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
};
