// One hint pin of a round row (BLACK, WHITE or none), with its fly-in animation.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/View.h"
#include "rules/PegoraHintColorType.h"

class PegoraGameManager;
class PegoraTextureManager;

// A hint position. The view is placed and sized by its row; the child Pin is what flies in: it
// starts AnimeDistance to the right at scale 1.2, slides to 0 in 0.27 s, then shrinks to 1.0 in
// 0.03 s. Pin's anchored position is 0 at rest.
class RoundHintPinControl : public engine::Component {
public:
    // Duration of the fly-in, seconds.
    static constexpr float MoveAnimeTimeInSec = 0.27f;
    // Duration of the shrink that follows, seconds.
    static constexpr float ScaleAnimeTimeInSec = 0.03f;

    // The hub; taken on creation from its static reference.
    PegoraGameManager* pegoraGame = nullptr;
    // The sprites; handed over by the row that makes the hint pin.
    const PegoraTextureManager* textures = nullptr;
    // The hint pin image (layout reference); inactive for an empty hint.
    engine::Ref<engine::View> Pin;
    // The fly-in or the shrink runs.
    bool isAnimatingPin = false;
    // Game time at which it started.
    float startPinAnimeTime = 0;
    // Horizontal start offset of the fly-in, in the row's units.
    float AnimeDistance = 0;

    // EMPTY hides the pin; BLACK or WHITE show their sprite.
    void SetPinColor(const PegoraHintColorType& hintPinColor);
    // Starts the fly-in from startDistance × 1.1 to the right, after delayTime × 0.1 seconds (at
    // once for 0 or less). Nothing for an empty hint.
    void StartPinAnimation(float startDistance, int delayTime);
    // Delayed start of the fly-in.
    void AnimatePinAfterDelay();
    bool IsAnimatingPin() const { return isAnimatingPin; }

protected:
    void awake() override;
    void update() override;
};
