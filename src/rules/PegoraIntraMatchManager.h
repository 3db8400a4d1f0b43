// The rules applied within a match: placing pins, finishing rounds, hints and the end of the match.
#pragma once

#include "rules/PegoraGuessColorType.h"
#include "rules/PegoraRoundFinishableType.h"
#include "rules/PegoraRulesHost.h"

class PegoraCurrentMatch;

// Applies the game rules to the hub's currentMatch; holds no match of its own. One instance for the
// whole run, made by the hub. With no current match (or no open round) every operation is a safe
// no-op returning -1, false or NOT_FINISHABLE_GUESS_NOT_SET.
class PegoraIntraMatchManager {
public:
    // The hub; not owned.
    PegoraRulesHost& pegoraGame;
    // Engine game time of the last finished round in any match of this run; 0 until the first.
    float lastRoundFinishedTime = 0.0f;

    explicit PegoraIntraMatchManager(PegoraRulesHost& pegoraGame);

    // Sets hole pinIndex of the open round (EMPTY takes a pin away) and returns pinIndex; -1 and no
    // change for a negative index or one past the last hole.
    int setCurrentRoundGuessColorTo(int pinIndex, const PegoraGuessColorType& colorType);
    // The lowest EMPTY hole of the open round, or -1 when every hole holds a pin.
    int getFirstEmptyIndexOfCurrentRound();
    // Puts the colour into the first empty hole and returns its index; -1 and no change when full.
    int setFirstEmptyPinOfCurrentRoundTo(const PegoraGuessColorType& clickedColorType);
    // Whether the open round may be finished now (too soon, empty holes, repeat of the previous guess).
    const PegoraRoundFinishableType& GetRoundFinishableStatus();
    // Finishes the open round if allowed or forced: stores the match, computes the round's hints and
    // either records the victory, ends a free-play game whose round limit it reached, or opens the
    // next round. False when refused (nothing changes),
    // always for a match already won.
    bool FinishCurrentRound(bool ForceRoundFinish);
    // Computes the hint pins of round refRoundIndex. A round that does not exist is reported as
    // "ERROR_REF_ROUND_GREATER_THAN_ROUNDS". Throws std::length_error when the round's length
    // differs from the code's (only possible with damaged data).
    void updateHintsForRoundIndex(int refRoundIndex);
    // Hints of every round, first to last; a failure is reported as "ERROR_EXCEPT_UPDATE_HINTS" and
    // stops the recomputation, leaving the match playable.
    void UpdateHintsForAllRounds();
    // True, after recording the victory, when the last round equals the code; false when the match
    // is absent or already finished. A free-play win is counted in its setting's results.
    bool checkIfMatchEnded();
    // The player gives up: the board or free-play game ends unsolved (endedUnsolved), its game in
    // progress is cleared and a board's best values stay untouched; free play counts a game not
    // won. False (nothing changes) without a match, for a two-player match and for a match over.
    bool RevealCode();

private:
    // Star animation pending, finished flag, finished-match counter; in that order.
    void finishCurrentMatchVictory();
    // Ends the match unsolved after `finishedRounds` played rounds and clears its game in progress
    // (free play: counted as a game not won).
    void endUnsolved(PegoraCurrentMatch& match, int finishedRounds);
};
