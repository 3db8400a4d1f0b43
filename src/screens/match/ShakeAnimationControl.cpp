// A bobbing animation that moves its own view up and down for a while (attachable to any view).
#include "screens/match/ShakeAnimationControl.h"

#include <cmath>

#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "engine/View.h"

// Bobs a view around the position stored at the start: each update turns the elapsed time into a
// triangular offset and subtracts it from the stored y, so offsets do not add up.
void ShakeAnimationControl::StartShakeAnimation() {
    if (isAnimating) return;
    isAnimating = true;
    animationStartTime = engine::Time::time();
    OriginalPosition = newPosition = view().rect().anchoredPosition();
}

float ShakeAnimationControl::GetRelativePositionByTime(float timeSec) const {
    // Written as a negated comparison so that NaN also gives 0.
    if (!(timeSec < ANIME_TOTAL_TIME_SEC) || timeSec < 0) return 0;
    // Height 100 at 0.6 s: n = 1, u = 0.1, peak = -20, result -8, so the view sits 8 above its
    // start.
    const int n = static_cast<int>(std::floor(timeSec / ANIME_STEP_TIME_SEC));
    const float u = timeSec - ANIME_STEP_TIME_SEC * static_cast<float>(n);
    const float h = view().rect().size().y;
    float sigma = n % 2 == 0 ? 1.0f : -1.0f;
    if (changeDirection) sigma = -sigma;
    const float peak = sigma * ANIME_MAX_POSITION_VAR * h;
    const float half = ANIME_STEP_TIME_SEC * 0.5f;
    if (u <= half) return peak * u / half;
    return peak - peak * (u - half) / half;
}

void ShakeAnimationControl::update() {
    if (!isAnimating) return;
    newPosition.y = OriginalPosition.y - GetRelativePositionByTime(engine::Time::time() - animationStartTime);
    view().rect().setAnchoredPosition(newPosition);
}
