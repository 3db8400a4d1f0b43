// Static clock accessors reading the running engine.
#include "engine/Time.h"

#include "engine/Engine.h"

namespace engine {

// Forwards each call to the current engine and falls back to a fixed value when there is none, so
// callers need no check of their own. The clock getters also call noteTimeRead, which reports the
// caller as animating; the getters for frame rate and maximum duration do not, as they return
// settings rather than moving values.
float Time::time() {
    Engine* e = Engine::current();
    if (e) e->noteTimeRead();
    return e ? static_cast<float>(e->gameTime()) : 0.0f;
}

double Time::timeAsDouble() {
    Engine* e = Engine::current();
    if (e) e->noteTimeRead();
    return e ? e->gameTime() : 0.0;
}

float Time::deltaTime() {
    Engine* e = Engine::current();
    if (e) e->noteTimeRead();
    return e ? e->deltaTime() : 0.0f;
}

float Time::realtimeSinceStartup() {
    Engine* e = Engine::current();
    if (e) e->noteTimeRead();
    return e ? static_cast<float>(e->realTime()) : 0.0f;
}

std::uint64_t Time::frameCount() {
    Engine* e = Engine::current();
    if (e) e->noteTimeRead();
    return e ? e->frameCount() : 0;
}

int Time::targetFrameRate() {
    Engine* e = Engine::current();
    return e ? e->targetFrameRate() : 60;
}

// Without an engine the value is dropped, not kept for a later one.
void Time::setTargetFrameRate(int fps) {
    if (Engine* e = Engine::current()) e->setTargetFrameRate(fps);
}

float Time::maximumDeltaTime() {
    Engine* e = Engine::current();
    return e ? e->maximumDeltaTime() : 1.0f / 3.0f;
}

void Time::scheduleFrame(float seconds) {
    if (Engine* e = Engine::current()) e->scheduleFrame(seconds);
}

void Time::setMaximumDeltaTime(float seconds) {
    if (Engine* e = Engine::current()) e->setMaximumDeltaTime(seconds);
}

}  // namespace engine
