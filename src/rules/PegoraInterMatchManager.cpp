// Starting a board afresh or resuming its stored game in progress.
#include "rules/PegoraInterMatchManager.h"

#include <algorithm>
#include <string>

#include "platform/Services.h"
#include "rules/PegoraIntraMatchManager.h"

// Opens a board for play: the selected level and a board number pick a packaged board, and a match
// built around it becomes the hub's current match. A board with a game in progress first gets its
// rounds and time back, then has its hints recomputed and an open round added, while a fresh one
// starts with a blank round. The other methods judge a round's empty holes and look up board
// counts and code lengths. The level is read from the hub at each call, so it must be selected
// beforehand.
PegoraInterMatchManager::PegoraInterMatchManager(PegoraRulesHost& pegoraGame) : pegoraGame(pegoraGame) {}

bool PegoraInterMatchManager::startOrResumeMatch(int boardId) {
    const PegoraDifficultyType& diff = pegoraGame.GetSelectedDiff();
    std::shared_ptr<const PegoraStaticBoardRawData> board;
    bool damaged = false;
    try {
        board = PegoraStaticBoardRawData::ReadRegularBoardDataLineWithKey(boardId, diff);
    } catch (const PegoraInvalidBoardDataError& e) {
        platform::log().error(std::string("START_OR_RESUME_INVALID_BOARD_DATA - ") + e.what());
        // No return yet: the board number must still be stored below when the line is damaged.
        damaged = true;
    }
    // Remembered even for a missing board, so the board grid reopens at the page the player chose.
    pegoraGame.SetSelectionBoardNumber(diff, boardId);
    if (damaged) {
        return false;
    }
    if (!board) {
        platform::log().error("START_OR_RESUME_NULL_PUZZLE_DATA - Error loading match");
        return false;
    }
    const std::string boardText = std::to_string(boardId);
    if (pegoraGame.GetBoardProgress().HasOnGoingBoard(diff, boardId)) {
        pegoraGame.SetCurrentMatch(resumeExistingMatch(board));
        pegoraGame.SendEvent(PegoraAnalyticsEventType::RESUME_MATCH, "BOARD_ID", boardText);
        // Works on the hub's current match, so it has to follow SetCurrentMatch. Running before
        // StartNewRound limits it to the stored rounds.
        pegoraGame.GetIntraMatchManager().UpdateHintsForAllRounds();
        pegoraGame.GetCurrentMatch()->StartNewRound();
    } else {
        pegoraGame.SetCurrentMatch(createNewMatch(board));
        pegoraGame.SendEvent(PegoraAnalyticsEventType::START_NEW_MATCH, "BOARD_ID", boardText);
    }
    return true;
}

std::unique_ptr<PegoraCurrentMatch> PegoraInterMatchManager::createNewMatch(
    std::shared_ptr<const PegoraStaticBoardRawData> puzzleRawData) {
    auto match = std::make_unique<PegoraCurrentMatch>(pegoraGame, std::move(puzzleRawData));
    match->StartNewRound();
    return match;
}

std::unique_ptr<PegoraCurrentMatch> PegoraInterMatchManager::resumeExistingMatch(
    std::shared_ptr<const PegoraStaticBoardRawData> puzzleRawData) {
    const PegoraDifficultyType& diff = pegoraGame.GetSelectedDiff();
    // Read before the move below, which leaves puzzleRawData null.
    const int boardId = puzzleRawData ? puzzleRawData->boardId : -1;
    auto match = std::make_unique<PegoraCurrentMatch>(pegoraGame, std::move(puzzleRawData));
    match->PopulateBoardData(diff, boardId);
    match->totalSecondsPlayed = pegoraGame.GetBoardProgress().GetCurrentBoardTimeInSec(diff, boardId);
    return match;
}

bool PegoraInterMatchManager::IsValidRound(const PegoraMatchRoundGuess& newRound) {
    return IsValidRoundForDiff(newRound, pegoraGame.GetSelectedDiff());
}

bool PegoraInterMatchManager::IsValidRoundForDiff(const PegoraMatchRoundGuess& newRound,
                                                  const PegoraDifficultyType& diff) {
    const int empty = newRound.GetUsedColorCount(PegoraGuessColorType::EMPTY);
    // Levels are matched by address here, while GetRoundFinishableStatus reads
    // allowsEmptyPosition; both must agree for a finishable round to pass. One EMPTY hole passes
    // on HARD (1 <= 1) but fails on a level not named here (1 <= 0).
    const bool emptyAllowed = &diff == &PegoraDifficultyType::HARD || &diff == &PegoraDifficultyType::INSANE;
    return empty <= (emptyAllowed ? 1 : 0);
}

int PegoraInterMatchManager::GetBoardCount() {
    return PegoraStaticBoardRawData::GetBoardCountByDiff(pegoraGame.GetSelectedDiff());
}

int PegoraInterMatchManager::GetBoardPinCount(int boardId) {
    return PegoraStaticBoardRawData::GetBoardPinCountByDiff(pegoraGame.GetSelectedDiff(), boardId);
}
