// The game's frame loop in a browser page: the browser calls each frame, the engine says when.
#pragma once

#include <limits>

namespace engine {
class Engine;
}

// Runs engine frames from browser callbacks instead of the desktop's blocking loop, with the same
// pacing: frames at the target rate while something moves; after a quiet frame only a timer for
// the next due moment (none when nothing is due), so an idle page schedules no frames at all.
// Input, HTTP replies and storage answers wake it through platform::web::wakeLoop. Frames run
// from requestAnimationFrame when due at once, else from a timer.
class BrowserLoop {
public:
    explicit BrowserLoop(engine::Engine& engine);
    ~BrowserLoop();
    BrowserLoop(const BrowserLoop&) = delete;
    BrowserLoop& operator=(const BrowserLoop&) = delete;

    // Runs the first frame soon.
    void start();
    // Something arrived: the next frame runs at once, or one frame period after the last began.
    void wake();
    // Frames run so far (for benchmarks: an idle page's count stays still).
    unsigned long frames() const { return frames_; }

private:
    static void onAnimationFrame(void* self);
    static void onTimer(void* self);
    void frame();
    // Asks for a frame in `seconds` (0: the next animation frame) unless one is asked sooner.
    void schedule(double seconds);
    void cancel();

    engine::Engine& engine_;
    double lastStart_ = -1;
    double scheduledAt_ = std::numeric_limits<double>::infinity();  // clock seconds; inf: none
    long timer_ = 0;
    bool animationFrame_ = false;
    bool running_ = false;       // inside frame(): a wake waits for the plan made at its end
    bool wokenInFrame_ = false;  // a wake came while the frame ran
    bool firstDrawMarked_ = false;
    unsigned long frames_ = 0;
};
