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

    // Frames per second the loop aims at (sleeping between frames); default 60, at least 1.
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
    // Longest frame duration counted; default 1/3 second.
    static float maximumDeltaTime();
    static void setMaximumDeltaTime(float seconds);
};

}  // namespace engine
