// The bobbing motion of the hint hand that points at the next-page button.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

// Moves its view up and down from the layout position, a short tap-like push toward the target
// every period. Runs on real time so it keeps moving whatever the game clock does; does nothing
// (and costs nothing) while the hand is hidden. Copyable like every layout component.
class PointingHandControl final : public engine::Component {
public:
    // Distance of the push, in the parent's units, along direction.
    float amplitude = 28;
    // Seconds of one push and return.
    float periodSec = 0.9f;
    // Unit direction of the push (default up, toward a button above the hand).
    engine::Vec2 direction{0, 1};

    // The position for a real time (public so tests can check the motion without a clock).
    engine::Vec2 PositionAt(float realTimeSec) const;

protected:
    void awake() override;
    void update() override;

private:
    engine::Vec2 base_{};
};
