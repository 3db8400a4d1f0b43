// The flip-book step: gather frame time, drop stalls, advance one sprite per interval.
#include "shell/AnimateImageControl.h"

#include <algorithm>

#include "engine/Image.h"
#include "engine/Time.h"
#include "engine/View.h"

void AnimateImageControl::update() { Step(engine::Time::deltaTime()); }

void AnimateImageControl::Step(float deltaSeconds) {
    tempAccumTimerSeconds = std::max(tempAccumTimerSeconds + deltaSeconds, 0.0f);
    // With an interval of 0.1, 0.09 + 0.05 = 0.14 steps once and keeps 0.04, while 0.09 + 0.15 =
    // 0.24 is dropped without a step.
    if (tempAccumTimerSeconds >= 2 * timeBetweenSpritesInSec) tempAccumTimerSeconds = 0;
    if (tempAccumTimerSeconds < timeBetweenSpritesInSec) return;
    tempAccumTimerSeconds -= timeBetweenSpritesInSec;
    if (animationSpriteList.empty()) return;
    ++spriteIndex;
    // Wraps after the last sprite, and also recovers if the list became shorter than the index.
    if (spriteIndex < 0 || static_cast<std::size_t>(spriteIndex) >= animationSpriteList.size()) spriteIndex = 0;
    if (auto* img = getComponent<engine::Image>()) img->setSprite(animationSpriteList[static_cast<std::size_t>(spriteIndex)]);
}
