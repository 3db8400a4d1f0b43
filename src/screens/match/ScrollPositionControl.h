// Brings the round list back to its top (scrollbar value 1.0) in a short linear animation.
#pragma once

#include "engine/Component.h"

// A component on the round list's scrollbar. The open round sits at the top of the list, so the
// match screen calls AnimateToStartPosition after a new row, a pin put down or the first layout.
class ScrollPositionControl : public engine::Component {
public:
    // Duration of the scroll animation, seconds.
    static constexpr float ANIMATION_DURATION_IN_SEC = 0.5f;

    bool IsAnimationScroll = false;
    // Game time at which the animation started.
    float StartAnimeTime = 0;
    // Scrollbar value at the start.
    float StartScrollValue = 0;

    // Starts the animation, unless the value is already 1.0 or more or it already runs.
    void AnimateToStartPosition();
    // One step: linear from the start value to 1.0 over 0.5 s.
    void UpdateScrollAnimation();

protected:
    void update() override { UpdateScrollAnimation(); }
};
