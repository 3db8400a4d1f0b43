// Rules within a match: pin placement, the finish check, hint pins and the victory.
#include "rules/PegoraIntraMatchManager.h"

#include <algorithm>
#include <stdexcept>

#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraFreePlayProgress.h"
#include "rules/PegoraHintRule.h"

PegoraIntraMatchManager::PegoraIntraMatchManager(PegoraRulesHost& pegoraGame) : pegoraGame(pegoraGame) {}

namespace {

PegoraMatchRoundGuess* OpenRound(PegoraRulesHost& host) {
    PegoraCurrentMatch* match = host.GetCurrentMatch();
    return match == nullptr ? nullptr : match->getCurrentRound();
}

}  // namespace

int PegoraIntraMatchManager::setCurrentRoundGuessColorTo(int pinIndex, const PegoraGuessColorType& colorType) {
    PegoraMatchRoundGuess* round = OpenRound(pegoraGame);
    if (pinIndex < 0 || round == nullptr || std::size_t(pinIndex) >= round->guessColor.size()) {
        return -1;
    }
    round->guessColor[std::size_t(pinIndex)] = &colorType;
    return pinIndex;
}

int PegoraIntraMatchManager::getFirstEmptyIndexOfCurrentRound() {
    const PegoraMatchRoundGuess* round = OpenRound(pegoraGame);
    if (round == nullptr) {
        return -1;
    }
    const auto it = std::find(round->guessColor.begin(), round->guessColor.end(), &PegoraGuessColorType::EMPTY);
    return it == round->guessColor.end() ? -1 : int(it - round->guessColor.begin());
}

int PegoraIntraMatchManager::setFirstEmptyPinOfCurrentRoundTo(const PegoraGuessColorType& clickedColorType) {
    const int index = getFirstEmptyIndexOfCurrentRound();
    if (index < 0) {
        return -1;
    }
    return setCurrentRoundGuessColorTo(index, clickedColorType);
}

const PegoraRoundFinishableType& PegoraIntraMatchManager::GetRoundFinishableStatus() {
    PegoraCurrentMatch* match = pegoraGame.GetCurrentMatch();
    const PegoraMatchRoundGuess* open = match == nullptr ? nullptr : match->getCurrentRound();
    if (open == nullptr) {
        return PegoraRoundFinishableType::NOT_FINISHABLE_GUESS_NOT_SET;
    }
    if (pegoraGame.GetGameTimeNow() < lastRoundFinishedTime + 1.0f) {
        return PegoraRoundFinishableType::NOT_FINISHABLE_TOO_SOON;
    }
    const PegoraMatchRoundGuess* previous =
        match->rounds.size() >= 2 ? match->rounds[match->rounds.size() - 2].get() : nullptr;
    // A board keeps its level's rule (read from the selected level, which is the board's); free
    // play its own setting's.
    const int maxEmpty = match->freePlay ? match->MaxEmptyHolesInGuess()
                                         : (pegoraGame.GetSelectedDiff().allowsEmptyPosition ? 1 : 0);
    const std::size_t holes = std::min(std::size_t(std::max(match->boardRawData->targetCount, 0)), open->guessColor.size());
    int emptyCount = 0;
    bool sameAsPrevious = previous != nullptr;
    for (std::size_t j = 0; j < holes; ++j) {
        const PegoraGuessColorType* pin = open->guessColor[j];
        if (pin == &PegoraGuessColorType::EMPTY) {
            if (maxEmpty == 0) {
                return PegoraRoundFinishableType::NOT_FINISHABLE_GUESS_NOT_SET;
            }
            if (++emptyCount > maxEmpty) {
                return PegoraRoundFinishableType::NOT_FINISHABLE_EXCEED_GUESS_NOT_SET;
            }
        }
        if (previous != nullptr && (j >= previous->guessColor.size() || previous->guessColor[j] != pin)) {
            sameAsPrevious = false;
        }
    }
    if (sameAsPrevious) {
        return PegoraRoundFinishableType::NOT_FINISHABLE_REPEATED_GUESS_STATIC;
    }
    return PegoraRoundFinishableType::FINISHABLE_OK;
}

bool PegoraIntraMatchManager::FinishCurrentRound(bool ForceRoundFinish) {
    PegoraCurrentMatch* match = pegoraGame.GetCurrentMatch();
    if (match == nullptr || match->getCurrentRound() == nullptr) {
        return false;
    }
    // A won match has no open round: its last round is the winning one. Finishing it again (even
    // forced) would append a round to a finished match and store a game in progress for a board
    // that was just won and cleared. A game ended unsolved is over the same way.
    if (match->IsOver()) {
        return false;
    }
    if (!GetRoundFinishableStatus().isFinishable && !ForceRoundFinish) {
        return false;
    }
    lastRoundFinishedTime = pegoraGame.GetGameTimeNow();
    // The round, its number and the count that covers it are stored as one batch: a crash between
    // them would keep a round the count does not reach, or a count past the stored rounds.
    PegoraBoardProgress::WriteBatch batch(pegoraGame.GetBoardProgress());
    // Stored before the hints and before the next round exists: the stored count then excludes the
    // round being finished, which is stored under that count as its number.
    match->SaveMatchHeaderOnly();
    match->SaveMatchCurrentRoundOnly();
    updateHintsForRoundIndex(int(match->rounds.size()) - 1);
    if (!checkIfMatchEnded()) {
        if (match->RoundLimit() > 0 && int(match->rounds.size()) >= match->RoundLimit()) {
            // The last round of a free-play game with a round limit: the game is lost.
            endUnsolved(*match, int(match->rounds.size()));
            return true;
        }
        match->StartNewRound();
        match->isPendingAvailablePinsReset = true;
        // The count stored above excludes the round just finished; store it again now that the new
        // open round is last, so a game killed before the player leaves the screen (a phone app
        // swiped away, a crash) still resumes with every finished round.
        match->SaveMatchHeaderOnly();
    }
    return true;
}

void PegoraIntraMatchManager::updateHintsForRoundIndex(int refRoundIndex) {
    PegoraCurrentMatch* match = pegoraGame.GetCurrentMatch();
    if (match == nullptr || refRoundIndex < 0 || std::size_t(refRoundIndex) >= match->rounds.size()) {
        pegoraGame.ReportError("ERROR_REF_ROUND_GREATER_THAN_ROUNDS");
        return;
    }
    PegoraMatchRoundGuess& round = *match->rounds[std::size_t(refRoundIndex)];
    const std::vector<const PegoraGuessColorType*>& code = match->boardRawData->targetColors;
    const std::vector<const PegoraGuessColorType*>& guess = round.guessColor;
    const std::size_t n = code.size();
    if (guess.size() != n || round.guessHint.size() != n) {
        throw std::length_error("round " + std::to_string(refRoundIndex) + " has " + std::to_string(guess.size()) +
                                " holes, the code " + std::to_string(n));
    }
    const std::vector<const PegoraHintColorType*> hints = hintsFor(code, guess);
    for (std::size_t slot = 0; slot < hints.size(); ++slot) round.guessHint[slot] = hints[slot];
    // Slots past the earned pins keep what they held (EMPTY for a round never evaluated before).
}

void PegoraIntraMatchManager::UpdateHintsForAllRounds() {
    PegoraCurrentMatch* match = pegoraGame.GetCurrentMatch();
    if (match == nullptr) {
        return;
    }
    try {
        for (std::size_t k = 0; k < match->rounds.size(); ++k) {
            updateHintsForRoundIndex(int(k));
        }
    } catch (const std::exception& e) {
        pegoraGame.ReportError("ERROR_EXCEPT_UPDATE_HINTS", e);
    }
}

bool PegoraIntraMatchManager::checkIfMatchEnded() {
    PegoraCurrentMatch* match = pegoraGame.GetCurrentMatch();
    if (match == nullptr || match->finished) {
        return false;
    }
    const PegoraMatchRoundGuess* last = match->getCurrentRound();
    if (last == nullptr) {
        return false;
    }
    const std::vector<const PegoraGuessColorType*>& code = match->boardRawData->targetColors;
    if (last->guessColor.size() < code.size()) {
        return false;
    }
    for (std::size_t j = 0; j < code.size(); ++j) {
        if (last->guessColor[j] != code[j]) {
            return false;
        }
    }
    finishCurrentMatchVictory();
    return true;
}

void PegoraIntraMatchManager::finishCurrentMatchVictory() {
    PegoraCurrentMatch* match = pegoraGame.GetCurrentMatch();
    if (!match->freePlay) pegoraGame.SetBoardStarAnimAsPending(match->GetBoardId());
    match->finished = true;
    pegoraGame.IncrementNumberOfMatchesFinished();
    if (match->freePlay && match->freePlayRecords != nullptr)
        match->freePlayRecords->RecordFreePlayResult(*match->freePlay, true, int(match->rounds.size()));
}

bool PegoraIntraMatchManager::RevealCode() {
    PegoraCurrentMatch* match = pegoraGame.GetCurrentMatch();
    if (match == nullptr || match->isMultiplayerMatch || match->IsOver() || match->GetBoardId() < 0) {
        return false;
    }
    match->codeShown = true;
    // The open round is not played: it counts for nothing.
    endUnsolved(*match, int(match->rounds.size()) - 1);
    return true;
}

void PegoraIntraMatchManager::endUnsolved(PegoraCurrentMatch& match, int finishedRounds) {
    match.endedUnsolved = true;
    if (match.freePlay) {
        if (match.freePlayRecords != nullptr)
            match.freePlayRecords->RecordFreePlayResult(*match.freePlay, false, finishedRounds);
        return;
    }
    // A board stays unsolved: its best values are untouched, only the game in progress goes.
    if (match.GetBoardId() > 0) match.ProgressRecords().ClearOnGoingBoard(pegoraGame.GetSelectedDiff(), match.GetBoardId());
}
