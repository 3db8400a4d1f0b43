// One hint pin of a round row (BLACK, WHITE or none), with its fly-in animation.
#include "screens/match/RoundHintPinControl.h"

#include <algorithm>

#include "engine/Image.h"
#include "engine/Time.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraTextureManager.h"

// Shows one hint of a round row and flies it in. SetPinColor has to come first, since
// StartPinAnimation skips an inactive pin; AnimatePinAfterDelay then stamps the start time, and
// update derives position and scale from the time elapsed.
void RoundHintPinControl::awake() { pegoraGame = PegoraGameManager::pegoraGame; }

void RoundHintPinControl::SetPinColor(const PegoraHintColorType& hintPinColor) {
    if (!Pin) return;
    if (hintPinColor == PegoraHintColorType::EMPTY) {
        Pin->setActive(false);
        return;
    }
    if (auto* img = Pin->getComponent<engine::Image>(); img && textures)
        img->setSprite(textures->GetHintPinSprite(hintPinColor));
    Pin->setActive(true);
}

void RoundHintPinControl::StartPinAnimation(float startDistance, int delayTime) {
    if (!Pin || !Pin->activeSelf()) return;
    AnimeDistance = startDistance * 1.1f;
    engine::RectTransform& r = Pin->rect();
    // Set before any delay, so a waiting pin already sits at its start offset.
    r.setAnchoredPosition({AnimeDistance, r.anchoredPosition().y});
    r.setLocalScale({1.2f, 1.2f});
    if (delayTime <= 0) {
        AnimatePinAfterDelay();
    } else {
        // A delayTime of 3 waits 0.3 s.
        invoke(&RoundHintPinControl::AnimatePinAfterDelay, static_cast<float>(delayTime) * 0.1f);
    }
}

void RoundHintPinControl::AnimatePinAfterDelay() {
    isAnimatingPin = true;
    startPinAnimeTime = engine::Time::time();
    pauseUpdates(false);
}

void RoundHintPinControl::update() {
    // At rest the pin leaves the update pass until its next fly-in: a board's finished rows are
    // most of its views, and they cost nothing per frame.
    if (!isAnimatingPin || !Pin) {
        pauseUpdates(true);
        return;
    }
    const float e = engine::Time::time() - startPinAnimeTime;
    engine::RectTransform& r = Pin->rect();
    r.setAnchoredPosition({AnimeDistance * std::max(1.0f - e / MoveAnimeTimeInSec, 0.0f), r.anchoredPosition().y});
    if (e >= MoveAnimeTimeInSec) {
        const float s = std::min((e - MoveAnimeTimeInSec) / ScaleAnimeTimeInSec, 1.0f);
        const float scale = 1.2f - 0.2f * s;
        r.setLocalScale({scale, scale});
        if (s >= 1.0f) isAnimatingPin = false;
    }
}
