// Game time, frame duration, real time and the target frame rate of the running engine.
#pragma once

#include <cstdint>

namespace engine {

// Clock values of the running engine, read from anywhere on the main thread (0 without an engine).
// Game time advances by the frame duration, which is clamped (maximumDeltaTime) so that a long
// stall counts as one short frame instead of a jump; real time follows the backend's clock.
class Time {
public:
    // Game time in seconds since the engine started; the same value throughout one frame.
    static float time();
    // Game time as a double (no float rounding after long runs).
    static double timeAsDouble();
    // Duration of the current frame in seconds (clamped to maximumDeltaTime; 0 on the first frame).
    static float deltaTime();
    // Real seconds since the engine started, read fresh at each call (not fixed within a frame).
    static float realtimeSinceStartup();
    // Number of frames started so far (1 during the first frame).
    static std::uint64_t frameCount();

    // Reading any of the clock values above from an update() keeps the loop running at the frame
    // rate (the reader is taken to be animating). A component that only counts towards a known
    // moment calls scheduleFrame right after its read: the loop may then sleep until that moment.
    // Asks for a frame within the given seconds of game time (see Engine::scheduleFrame).
    static void scheduleFrame(float seconds);

    // Frames per second the loop aims at (sleeping between frames); default 60, at least 1.
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
    // Longest frame duration counted; default 1/3 second.
    static float maximumDeltaTime();
    static void setMaximumDeltaTime(float seconds);
};

}  // namespace engine
