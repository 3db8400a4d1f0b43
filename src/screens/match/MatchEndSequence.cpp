// The solution cover's slides, the trophy pause and the end panel's fade-in.
#include "screens/match/MatchEndSequence.h"

#include "engine/Canvas.h"

#include "engine/Engine.h"
#include "engine/Time.h"
#include "rules/PegoraConfigConstants.h"
#include "screens/match/MatchBoardViews.h"

// Slides a cover sideways off the solution row and back, and times the phases around it. Each
// Start method that begins a phase stamps the time and raises a flag; the matching Update method
// returns at once while that flag is down and lowers it when the phase's time is up. The two
// end-phase updates return true on that one frame, which MatchSceneManager uses to start what
// follows.
float MatchEndSequence::coverDistance() const {
    // 0.78 of the board's width, in canvas units: the same part of the board on every window
    // shape, and a window resized while the cover moves does not leave it off its place.
    const engine::Canvas* canvas = engine::Canvas::rootOf(refs_.SolutionCover);
    return 0.78f * (canvas ? canvas->referenceResolution().x : 1080.0f);
}

void MatchEndSequence::moveSolutionCover(float dx) {
    engine::RectTransform& r = refs_.SolutionCover.rect();
    r.setAnchoredPosition({r.anchoredPosition().x + dx, r.anchoredPosition().y});
}

void MatchEndSequence::StartNewGameAnimationIfNeeded(bool isStartScreen, std::size_t roundCount) {
    NewGameAnimeDistance = coverDistance();
    // With a second round present no slide runs. The cover is shifted left only on a screen
    // already in use, which undoes the end sequence's move to the right.
    if (roundCount > 1) {
        if (!isStartScreen) moveSolutionCover(-NewGameAnimeDistance);
        refs_.views.UpdateSolutionWithCorrectColors();
        return;
    }
    refs_.views.UpdateSolutionWithRandomColor();
    // Puts the cover off to the right first, so the leftward slide ends at its layout place.
    if (isStartScreen) moveSolutionCover(NewGameAnimeDistance);
    StartNewGameAnimationTime = LastAnimeUpdateTime = engine::Time::time();
    IsAnimationNewGame = true;
    colorChanges = 0;
}

void MatchEndSequence::UpdateNewGameAnimationIfNeeded() {
    if (!IsAnimationNewGame) return;
    constexpr float D = PegoraConfigConstants::NEW_GAME_ANIME_DURATION_SEC;
    const float t = engine::Time::time();
    float step;
    if (t - StartNewGameAnimationTime >= D) {
        IsAnimationNewGame = false;
        // Only the time left up to the planned end counts, so a late frame cannot overshoot: for a
        // 2 s slide begun at 10 and last moved at 11.9, a frame at 12.3 moves it 0.1 s worth.
        step = StartNewGameAnimationTime + D - LastAnimeUpdateTime;
    } else {
        step = t - LastAnimeUpdateTime;
    }
    moveSolutionCover(-(step * NewGameAnimeDistance / D));
    if (IsAnimationNewGame) {
        // Six equal slots, k from 0 to 5; slot 0 keeps the colours painted at the start. A frame
        // jumping from slot 1 to 3 repaints once.
        const int k = static_cast<int>((t - StartNewGameAnimationTime) / (D / 6.0f));
        if (colorChanges < k) {
            refs_.views.UpdateSolutionWithRandomColor();
            colorChanges = k;
        }
    } else {
        refs_.views.UpdateSolutionWithCorrectColors();
    }
    LastAnimeUpdateTime = t;
}

void MatchEndSequence::StartEndGameAnimation() {
    NewGameAnimeDistance = coverDistance();
    StartEndGameAnimationTime = LastAnimeUpdateTime = engine::Time::time();
    IsAnimatingRemoveCoverGame = true;
}

bool MatchEndSequence::UpdateRemoveCoverAnime() {
    if (!IsAnimatingRemoveCoverGame) return false;
    constexpr float C = PegoraConfigConstants::REMOVE_COVER_ANIME_DURATION_SEC;
    const float now = engine::Time::time();
    float step;
    bool ended = false;
    if (now - StartEndGameAnimationTime >= C) {
        step = StartEndGameAnimationTime + C - LastAnimeUpdateTime;
        ended = true;
    } else {
        step = now - LastAnimeUpdateTime;
    }
    moveSolutionCover(step * NewGameAnimeDistance / C);
    if (ended) IsAnimatingRemoveCoverGame = false;
    LastAnimeUpdateTime = now;
    return ended;
}

void MatchEndSequence::StartTrophyPause() {
    // Reuses the cover slide's start time, so the pause must not begin before that slide has
    // ended.
    StartEndGameAnimationTime = LastAnimeUpdateTime = engine::Time::time();
    IsAnimatingTrophyShowGame = true;
}

bool MatchEndSequence::UpdateShowTrophyAnime() {
    if (!IsAnimatingTrophyShowGame) return false;
    const float now = engine::Time::time();
    bool ended = false;
    if (now - StartEndGameAnimationTime >= PegoraConfigConstants::SHOW_TROPHY_ANIME_DURATION_SEC) {
        IsAnimatingTrophyShowGame = false;
        ended = true;
    }
    LastAnimeUpdateTime = now;
    return ended;
}

void MatchEndSequence::ShowEndPanel(bool withTrophy) { refs_.EndPanelAnimation.StartEndAnimation(withTrophy); }
