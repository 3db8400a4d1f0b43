// A bobbing animation that moves its own view up and down for a while (attachable to any view).
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

// Swings the view by up to 0.2 of its own height, one swing per half second, alternating down and
// up (up first with changeDirection), for 250 seconds; then it rests at its start position.
// Positions are the view's anchored position in its parent's units (layout space, y up).
class ShakeAnimationControl : public engine::Component {
public:
    // Length of one swing, seconds.
    static constexpr float ANIME_STEP_TIME_SEC = 0.5f;
    // Number of swings.
    static constexpr int ANIME_STEP_COUNT = 500;
    // Duration of the whole animation, seconds.
    static constexpr float ANIME_TOTAL_TIME_SEC = ANIME_STEP_TIME_SEC * ANIME_STEP_COUNT;
    // Amplitude as a fraction of the view's own height.
    static constexpr float ANIME_MAX_POSITION_VAR = 0.2f;

    bool isAnimating = false;
    // Game time of the start.
    float animationStartTime = 0;
    // Position set in the last frame, and the position at the start.
    engine::Vec2 newPosition;
    engine::Vec2 OriginalPosition;
    // Swing the other way first.
    bool changeDirection = false;

    // Starts unless it already runs; remembers the present position.
    void StartShakeAnimation();
    // Ends the movement where it is.
    void StopAnimation() { isAnimating = false; }
    bool IsAnimatingShake() const { return isAnimating; }
    void SetShakeDirectionOrder(bool isOpositeDirection) { changeDirection = isOpositeDirection; }
    // How far below its start the view is t seconds after the start (negative: above).
    float GetRelativePositionByTime(float timeSec) const;

protected:
    void awake() override { StartShakeAnimation(); }
    void update() override;
};
