// The match screen's clock: one second at most per frame, and its label.
#include "screens/match/MatchClock.h"

#include <algorithm>
#include <cmath>

bool MatchClock::AddFrameTime(float delta) {
    // A NaN delta must not poison the accumulator.
    float a = std::isfinite(delta) ? std::max(tempAccumTimerSeconds + delta, 0.0f) : 0.0f;
    if (a >= 2.0f) a = 0;
    tempAccumTimerSeconds = a;
    if (a < 1.0f) return false;
    tempAccumTimerSeconds = a - 1.0f;
    return true;
}

void MatchClock::SetColor(const PegoraRgba& color) {
    refs_.clockLabel.setColor(engine::Color{color.r, color.g, color.b, color.a});
}
