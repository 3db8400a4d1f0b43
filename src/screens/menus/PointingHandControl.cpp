// Hint hand motion: a smooth push toward the target and back, once per period.
#include "screens/menus/PointingHandControl.h"

#include <cmath>

#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "engine/View.h"

void PointingHandControl::awake() { base_ = view().rect().anchoredPosition(); }

engine::Vec2 PointingHandControl::PositionAt(float realTimeSec) const {
    if (!(periodSec > 0)) return base_;
    const float phase = std::fmod(realTimeSec, periodSec) / periodSec;
    // |sin| gives a quick push and a softer return, like a finger tapping.
    const float push = std::fabs(std::sin(phase * 3.14159265f));
    return base_ + direction * (amplitude * push);
}

void PointingHandControl::update() { view().rect().setAnchoredPosition(PositionAt(engine::Time::realtimeSinceStartup())); }
