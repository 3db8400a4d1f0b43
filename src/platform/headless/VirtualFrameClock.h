// A frame clock that moves only when told, so headless runs and tests are exact and instant.
#pragma once

#include "platform/Window.h"

namespace platform::headless {

// Starts at 0. sleepFor(s) and advance(s) move it forward at once; nothing else moves it.
class VirtualFrameClock final : public FrameClock {
public:
    double nowSeconds() const override { return now_; }
    // Advances by seconds (negative or non-finite values are ignored: time never runs backwards).
    void sleepFor(double seconds) override { advance(seconds); }
    void advance(double seconds) {
        if (seconds > 0 && seconds < 1e12) now_ += seconds;
    }

private:
    double now_ = 0;
};

}  // namespace platform::headless
