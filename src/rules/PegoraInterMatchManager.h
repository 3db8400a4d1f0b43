// Turns a board number into the hub's current match, new or resumed from its stored rounds.
#pragma once

#include <memory>

#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraMatchRoundGuess.h"
#include "rules/PegoraRulesHost.h"
#include "rules/PegoraStaticBoardRawData.h"

// Starts and resumes single-player boards of the hub's selectedDiff. One instance for the whole run,
// made by the hub. Two-player matches are built by the multiplayer flow.
class PegoraInterMatchManager {
public:
    // The hub; not owned.
    PegoraRulesHost& pegoraGame;

    explicit PegoraInterMatchManager(PegoraRulesHost& pegoraGame);

    // Makes the board the hub's current match, resumed when it has a game in progress, else new.
    // Always stores boardId as the level's selection board number. Returns true when currentMatch was
    // replaced; false (error logged, currentMatch unchanged) when the board has no line or its line
    // is damaged, so that callers can keep the player on the calling screen.
    bool startOrResumeMatch(int boardId);
    // A new match on the board with one empty open round and time 0.
    std::unique_ptr<PegoraCurrentMatch> createNewMatch(std::shared_ptr<const PegoraStaticBoardRawData> puzzleRawData);
    // A match rebuilt from the board's stored rounds and time, without an open round.
    std::unique_ptr<PegoraCurrentMatch> resumeExistingMatch(
        std::shared_ptr<const PegoraStaticBoardRawData> puzzleRawData);
    // A rebuilt round may be kept: no EMPTY hole, or at most one on a level that allows empty holes
    // (the hub's selectedDiff).
    bool IsValidRound(const PegoraMatchRoundGuess& newRound);
    // The same rule for an explicit level.
    static bool IsValidRoundForDiff(const PegoraMatchRoundGuess& newRound, const PegoraDifficultyType& diff);
    // Number of boards of selectedDiff.
    int GetBoardCount();
    // Code length of that board of selectedDiff; 0 when it cannot be read.
    int GetBoardPinCount(int boardId);
};
