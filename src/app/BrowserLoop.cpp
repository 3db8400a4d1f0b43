// BrowserLoop: requestAnimationFrame and timers around Engine::runFrame.
#include "app/BrowserLoop.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>

#include "engine/Engine.h"
#include "platform/web/WebWake.h"

BrowserLoop::BrowserLoop(engine::Engine& engine) : engine_(engine) {
    platform::web::setWakeHandler([this] { wake(); });
}

BrowserLoop::~BrowserLoop() {
    platform::web::setWakeHandler(nullptr);
    cancel();
}

void BrowserLoop::start() { schedule(0); }

void BrowserLoop::wake() {
    if (running_) {
        wokenInFrame_ = true;  // handled when the frame in progress has planned the next
        return;
    }
    const double now = engine_.window().clock().nowSeconds();
    const double period = 1.0 / engine_.targetFrameRate();
    schedule(lastStart_ < 0 ? 0 : std::max(0.0, lastStart_ + period - now));
}

void BrowserLoop::onAnimationFrame(void* self) {
    auto* loop = static_cast<BrowserLoop*>(self);
    loop->animationFrame_ = false;
    loop->frame();
}

void BrowserLoop::onTimer(void* self) {
    auto* loop = static_cast<BrowserLoop*>(self);
    loop->timer_ = 0;
    loop->frame();
}

void BrowserLoop::cancel() {
    if (timer_ != 0) emscripten_clear_timeout(timer_);
    timer_ = 0;
    // A pending animation frame stays requested; it runs a frame that finds nothing to do.
    scheduledAt_ = animationFrame_ ? scheduledAt_ : std::numeric_limits<double>::infinity();
}

void BrowserLoop::schedule(double seconds) {
    const double now = engine_.window().clock().nowSeconds();
    const double at = now + seconds;
    if (at >= scheduledAt_) return;  // a frame is already due sooner
    if (timer_ != 0) {
        emscripten_clear_timeout(timer_);
        timer_ = 0;
    }
    scheduledAt_ = at;
    // Under a few milliseconds the next animation frame is the moment; the browser aligns it with
    // the screen and pauses it in a hidden tab.
    if (seconds < 0.004) {
        if (!animationFrame_) {
            animationFrame_ = true;
            emscripten_request_animation_frame(
                [](double, void* self) -> EM_BOOL {
                    onAnimationFrame(self);
                    return EM_FALSE;
                },
                this);
        }
        return;
    }
    timer_ = emscripten_set_timeout(onTimer, seconds * 1000.0, this);
}

void BrowserLoop::frame() {
    if (timer_ != 0) {
        emscripten_clear_timeout(timer_);
        timer_ = 0;
    }
    scheduledAt_ = std::numeric_limits<double>::infinity();
    const double start = engine_.window().clock().nowSeconds();
    lastStart_ = start;
    running_ = true;
    wokenInFrame_ = false;
    engine_.runFrame();
    ++frames_;
    if (!firstDrawMarked_ && engine_.drawCount() > 0) {
        firstDrawMarked_ = true;
        // The page's time of its first drawn frame, for the start-up benchmark.
        EM_ASM({ Module.pegoraFirstDrawMs = performance.now(); });
    }
    running_ = false;
    const double next = engine_.planNextFrame(start);
    if (next >= 0) schedule(next);
    if (wokenInFrame_) wake();
}
