// A flip-book: plays a list of sprites on the image of its view, one step per interval.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"

// Steps through animationSpriteList on the Image of the same view, at most one sprite per frame.
// Time gathered beyond two intervals (a stall) is dropped, so the animation neither jumps ahead nor
// catches up. The image keeps its layout sprite until the first step, which shows index 1.
class AnimateImageControl final : public engine::Component {
public:
    // Sprite names in playing order (layout reference).
    std::vector<std::string> animationSpriteList;
    // Seconds between two sprites (layout value).
    float timeBetweenSpritesInSec = 0.1f;
    // Index of the sprite shown last.
    int spriteIndex = 0;
    // Time gathered towards the next sprite.
    float tempAccumTimerSeconds = 0;

    // One step of the flip-book for a frame of `deltaSeconds` (what update() runs with the frame's
    // duration; public so the sequence can be driven directly).
    void Step(float deltaSeconds);

protected:
    void awake() override { tempAccumTimerSeconds = 0; }
    void update() override;
};
