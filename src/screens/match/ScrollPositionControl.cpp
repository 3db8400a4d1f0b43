// Brings the round list back to its top (scrollbar value 1.0) in a short linear animation.
#include "screens/match/ScrollPositionControl.h"

#include "engine/ScrollRect.h"
#include "engine/Time.h"

// Drives the scrollbar from a recorded start time and start value, not by adding to its last
// position, so the frame rate does not change the pace.
void ScrollPositionControl::AnimateToStartPosition() {
    auto* bar = getComponent<engine::Scrollbar>();
    if (!bar || IsAnimationScroll || bar->value() >= 1.0f) return;
    IsAnimationScroll = true;
    StartAnimeTime = engine::Time::time();
    StartScrollValue = bar->value();
}

void ScrollPositionControl::UpdateScrollAnimation() {
    if (!IsAnimationScroll) return;
    auto* bar = getComponent<engine::Scrollbar>();
    if (!bar) {
        IsAnimationScroll = false;
        return;
    }
    const float elapsed = engine::Time::time() - StartAnimeTime;
    // A late frame lands here and writes exactly 1.0, so the value cannot overshoot.
    if (elapsed >= ANIMATION_DURATION_IN_SEC) {
        bar->setValue(1.0f);
        IsAnimationScroll = false;
        return;
    }
    // From 0.4, after 0.25 s: 0.4 + 0.6 * 0.25 / 0.5 = 0.7.
    bar->setValue(StartScrollValue + (1.0f - StartScrollValue) * elapsed / ANIMATION_DURATION_IN_SEC);
}
