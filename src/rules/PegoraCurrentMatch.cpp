// The match in progress: rounds, and storing/rebuilding a single-player game in progress.
#include "rules/PegoraCurrentMatch.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/Services.h"
#include "rules/PegoraInterMatchManager.h"

namespace {

std::shared_ptr<const PegoraStaticBoardRawData> RequireBoard(std::shared_ptr<const PegoraStaticBoardRawData> board) {
    if (!board) {
        throw std::invalid_argument("match without board");
    }
    return board;
}

}  // namespace

PegoraCurrentMatch::PegoraCurrentMatch(PegoraRulesHost& pegoraGame,
                                       std::shared_ptr<const PegoraStaticBoardRawData> boardRawData)
    : pegoraGame(pegoraGame), boardRawData(RequireBoard(std::move(boardRawData))) {}

PegoraMatchRoundGuess* PegoraCurrentMatch::getCurrentRound() {
    return rounds.empty() ? nullptr : rounds.back().get();
}

const PegoraMatchRoundGuess* PegoraCurrentMatch::getCurrentRound() const {
    return rounds.empty() ? nullptr : rounds.back().get();
}

void PegoraCurrentMatch::StartNewRound() {
    rounds.push_back(PegoraMatchRoundGuess::BuildInitialRound(int(rounds.size()), boardRawData->targetCount));
}

int PegoraCurrentMatch::GetBoardId() const {
    return boardRawData->boardId;
}

void PegoraCurrentMatch::SaveMatchHeaderOnly() {
    if (boardRawData->boardId < 0) {
        return;
    }
    const PegoraDifficultyType& diff = pegoraGame.GetSelectedDiff();
    PegoraBoardProgress& progress = pegoraGame.GetBoardProgress();
    progress.SetCurrentBoardTimeInSec(diff, boardRawData->boardId, totalSecondsPlayed);
    progress.SetCurrentBoardRoundCount(diff, boardRawData->boardId, int(rounds.size()) - 1);
}

void PegoraCurrentMatch::SaveMatchCurrentRoundOnly() {
    if (boardRawData->boardId < 0 || rounds.empty()) {
        return;
    }
    pegoraGame.GetBoardProgress().SetCurrentBoardStr(pegoraGame.GetSelectedDiff(), boardRawData->boardId,
                                                     int(rounds.size()) - 1, rounds.back()->GetRoundString());
}

void PegoraCurrentMatch::PopulateBoardData(const PegoraDifficultyType& selectedDiff, int boardId) {
    PegoraBoardProgress& progress = pegoraGame.GetBoardProgress();
    const int storedCount = progress.GetCurrentBoardRoundCount(selectedDiff, boardId);
    constexpr int kMaxStoredRounds = PegoraBoardProgress::kMaxStoredRounds;
    if (storedCount > kMaxStoredRounds) {
        platform::log().error("ERROR stored round count out of range: " + std::to_string(storedCount));
    }
    const int readCount = std::min(storedCount, kMaxStoredRounds);
    for (int k = 0; k < readCount; ++k) {
        const std::string stored = progress.GetCurrentBoardStr(selectedDiff, boardId, k);
        auto round = PegoraMatchRoundGuess::BuildExistingRound(k, stored, boardRawData->targetCount);
        if (PegoraInterMatchManager::IsValidRoundForDiff(*round, selectedDiff)) {
            rounds.push_back(std::move(round));
        } else {
            // The count written is always the one read above minus one, however many rounds drop.
            progress.DeleteBoardStr(selectedDiff, boardId, k);
            progress.SetCurrentBoardRoundCount(selectedDiff, boardId, storedCount - 1);
        }
    }
}
