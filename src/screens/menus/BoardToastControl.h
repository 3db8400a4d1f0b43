// One tile of the board selection grid: board number, pin count, progress and the finished star.
#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/View.h"

class PegoraGameManager;
class PegoraTranslationManager;

// What a board tile shows: read by the board grid (SelectBoardSceneManager::ReadTileValues) from
// the progress records, the catalogue and the hub, and handed to the tile.
struct BoardTileValues {
    // The 1-based board number.
    std::int32_t boardId = 1;
    // Won at least once.
    bool finished = false;
    // A game on it is stored (also for a finished board played again).
    bool inProgress = false;
    // Holes of the board's code.
    std::int32_t pinCount = 0;
    // Best win, -1 when none is recorded.
    std::int32_t bestTimeInSec = -1;
    std::int32_t bestRounds = -1;
    // Rounds of the reference solver, -1 when the board has no par.
    std::int32_t par = -1;
    // The finished star is still to grow (a win just recorded).
    bool starPending = false;
};

// Lives on every copy of the grid's tile template. The screen fills it with SetToastId right after
// copying it, handing it the values to show; the tile then only animates its star (real time, so a
// paused game clock does not freeze it) and answers a tap by starting or resuming its board.
// Copyable, as templates need.
class BoardToastControl final : public engine::Component {
public:
    // The hub; taken on creation or when first filled. Not owned.
    PegoraGameManager* pegoraGame = nullptr;
    // The 1-based board number shown.
    std::int32_t BoardId = 1;

    // ---- Layout references ----
    engine::Ref<engine::Label> ToastLabel;
    // The star of a finished board (its scale is animated from its pivot).
    engine::Ref<engine::View> FinishedBoardImg;
    engine::Ref<engine::Label> TimeLabel;
    engine::Ref<engine::Label> PinsLabel;
    engine::Ref<engine::Label> RoundsLabel;
    engine::Ref<engine::Label> UnsolvedLabel;
    // The board's par ("Par 5") on a small pill; hidden when the board has no par.
    engine::Ref<engine::View> ParBadge;
    engine::Ref<engine::Label> ParLabel;
    // The second star mark: the board was won in at most its par of rounds. Grows with the star.
    engine::Ref<engine::View> ParStarImg;

    // ---- Star animation ----
    bool isAnimatingStar = false;
    // Real time (seconds since start) at which the star started growing.
    float startAnimTimeInSec = 0;
    // Seconds the star takes to grow to full size.
    float animeDuration = 0.5f;

    // Fills the tile: number, pins, par, stars, best time and rounds, or the "unsolved" word while
    // a game on it is in progress. Reads nothing but the values and the texts.
    void SetToastId(const BoardTileValues& values, const PegoraTranslationManager& texts);
    // Tap on the tile: the board-select sound, start or resume the board, then the match screen.
    // When the board cannot be loaded the player stays on the grid.
    void OnToastClick();

    // Starts the star's growth at a real time (scale 0.01, shown).
    void StartStarAnimation(float realTimeNow);
    // One step of the growth at a real time; public so tests can drive it with exact times.
    void UpdateStarAnimation(float realTimeNow);

protected:
    void awake() override;
    void update() override;

private:
    // Takes the hub from its static reference when this tile has none yet; false without a hub.
    bool takeHub();
};
