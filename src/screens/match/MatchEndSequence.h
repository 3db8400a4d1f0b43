// The match screen's solution cover and end sequence: the new-game slide, the cover's removal, the
// trophy pause and the end panel.
#pragma once

#include "engine/View.h"
#include "screens/match/ControlEndPanelAnimation.h"

class MatchBoardViews;

// What the sequence works with: the cover over the solution row, the end panel and its fade, and
// the board views whose solution row it repaints. All outlive this part.
struct MatchEndSequenceRefs {
    engine::View& SolutionCover;
    engine::View& EndGamePanel;
    ControlEndPanelAnimation& EndPanelAnimation;
    MatchBoardViews& views;
};

// Moves the solution cover (screen pixels, sideways) in two animations, in game time:
//  - new game: the cover slides back over the solution in NEW_GAME_ANIME_DURATION_SEC while the
//    hidden pins change to random colours six times, then show the code;
//  - end of a won match: the cover slides off in REMOVE_COVER_ANIME_DURATION_SEC, then a pause of
//    SHOW_TROPHY_ANIME_DURATION_SEC, then the end panel fades in (ControlEndPanelAnimation).
// Both move the cover by exactly NewGameAnimeDistance in total, whatever the frame times.
class MatchEndSequence {
public:
    bool IsAnimationNewGame = false;
    // Game time at which the new-game animation started.
    float StartNewGameAnimationTime = 0;
    // Horizontal distance, canvas units, by which the solution cover moves.
    float NewGameAnimeDistance = 0;
    // Game time of the last cover movement step.
    float LastAnimeUpdateTime = 0;
    // Random recolourings done by the running new-game animation.
    int colorChanges = 0;
    bool IsAnimatingRemoveCoverGame = false;
    bool IsAnimatingTrophyShowGame = false;
    // Game time at which the running end phase started.
    float StartEndGameAnimationTime = 0;

    explicit MatchEndSequence(const MatchEndSequenceRefs& refs) : refs_(refs) {}

    // A match with more than one round shows its code at once (the cover, moved off by an ended
    // match, comes back when not at the screen's start); otherwise the new-game animation starts.
    void StartNewGameAnimationIfNeeded(bool isStartScreen, std::size_t roundCount);
    void UpdateNewGameAnimationIfNeeded();
    // The cover starts sliding off.
    void StartEndGameAnimation();
    // True in the frame the cover is off (the trophy pause is the screen's to start).
    bool UpdateRemoveCoverAnime();
    void StartTrophyPause();
    // True in the frame the trophy pause ends (the end panel is the screen's to show).
    bool UpdateShowTrophyAnime();
    // The end panel fades in; with the trophy for a win.
    void ShowEndPanel(bool withTrophy);
    // The end panel is shown (and so the screen has a modal panel open).
    bool IsEndPanelShown() const { return refs_.EndGamePanel.activeSelf(); }
    void HideEndPanel() { refs_.EndGamePanel.setActive(false); }

private:
    void moveSolutionCover(float dx);
    // 0.78 of the canvas's reference width (the board's width), canvas units.
    float coverDistance() const;

    MatchEndSequenceRefs refs_;
};
