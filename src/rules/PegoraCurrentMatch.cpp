// The match in progress: rounds, and storing/rebuilding a single-player game in progress.
#include "rules/PegoraCurrentMatch.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/Services.h"
#include "rules/PegoraFreePlayProgress.h"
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

int PegoraCurrentMatch::PaletteSize() const {
    return freePlay ? freePlay->colourCount : boardRawData->diffType->diffColorNumber;
}

std::vector<const PegoraGuessColorType*> PegoraCurrentMatch::Palette() const {
    return PaletteOf(*boardRawData, PaletteSize());
}

std::vector<const PegoraGuessColorType*> PegoraCurrentMatch::PaletteOf(const PegoraStaticBoardRawData& board,
                                                                       int colours) {
    std::vector<const PegoraGuessColorType*> palette;
    for (int i = 1; i <= colours; ++i)
        if (const PegoraGuessColorType* c = PegoraGuessColorType::GetValidPinByOrdinalSeq(board.shiftNum + i, board.diffType))
            palette.push_back(c);
    return palette;
}

bool PegoraCurrentMatch::GuessMayRepeatColours() const {
    return freePlay ? freePlay->repeats != PegoraRepeatRule::NONE : boardRawData->diffType->allowsColorRepetition;
}

int PegoraCurrentMatch::MaxSameColourInGuess() const {
    if (freePlay) return freePlay->MaxPerColour();
    const PegoraDifficultyType& diff = *boardRawData->diffType;
    if (!diff.allowsColorRepetition) return 1;
    if (diff == PegoraDifficultyType::HARD || diff == PegoraDifficultyType::INSANE) return 2;
    return boardRawData->targetCount;
}

int PegoraCurrentMatch::MaxEmptyHolesInGuess() const {
    if (freePlay) return freePlay->MaxEmpty();
    return boardRawData->diffType->allowsEmptyPosition ? 1 : 0;
}

PegoraBoardProgress& PegoraCurrentMatch::ProgressRecords() {
    if (freePlay && freePlayRecords != nullptr) return *freePlayRecords;
    return pegoraGame.GetBoardProgress();
}

void PegoraCurrentMatch::SaveMatchHeaderOnly() {
    if (boardRawData->boardId < 0) {
        return;
    }
    const PegoraDifficultyType& diff = pegoraGame.GetSelectedDiff();
    PegoraBoardProgress& progress = ProgressRecords();
    progress.SetCurrentBoardTimeInSec(diff, boardRawData->boardId, totalSecondsPlayed);
    progress.SetCurrentBoardRoundCount(diff, boardRawData->boardId, int(rounds.size()) - 1);
}

void PegoraCurrentMatch::SaveMatchCurrentRoundOnly() {
    if (boardRawData->boardId < 0 || rounds.empty()) {
        return;
    }
    ProgressRecords().SetCurrentBoardStr(pegoraGame.GetSelectedDiff(), boardRawData->boardId,
                                                     int(rounds.size()) - 1, rounds.back()->GetRoundString());
}

void PegoraCurrentMatch::PopulateBoardData(const PegoraDifficultyType& selectedDiff, int boardId) {
    PegoraBoardProgress& progress = ProgressRecords();
    // Dropping damaged rounds and renumbering the kept ones is stored all at once or not at all.
    PegoraBoardProgress::WriteBatch batch(progress);
    const int storedCount = progress.GetCurrentBoardRoundCount(selectedDiff, boardId);
    constexpr int kMaxStoredRounds = PegoraBoardProgress::kMaxStoredRounds;
    if (storedCount > kMaxStoredRounds) {
        platform::log().error("ERROR stored round count out of range: " + std::to_string(storedCount));
    }
    const int readCount = std::min(storedCount, kMaxStoredRounds);
    bool dropped = false;
    // Stored number of each kept round.
    std::vector<int> keptFrom;
    for (int k = 0; k < readCount; ++k) {
        const std::string stored = progress.GetCurrentBoardStr(selectedDiff, boardId, k);
        // Kept rounds are numbered by their place in the list: the screen finds a round by its
        // number, and the next round (numbered by the list's length) must not share one.
        auto round = PegoraMatchRoundGuess::BuildExistingRound(int(rounds.size()), stored, boardRawData->targetCount);
        const bool valid = freePlay ? round->GetUsedColorCount(PegoraGuessColorType::EMPTY) <= MaxEmptyHolesInGuess()
                                    : PegoraInterMatchManager::IsValidRoundForDiff(*round, selectedDiff);
        if (valid) {
            rounds.push_back(std::move(round));
            keptFrom.push_back(k);
        } else {
            progress.DeleteBoardStr(selectedDiff, boardId, k);
            dropped = true;
        }
    }
    if (!dropped) return;
    // The store follows the list: the kept rounds under numbers 0..m-1 and a count of m. Rounds
    // finished from here on are stored by their place in the list, so a store left with gaps would
    // have them overwrite kept rounds and be read back short.
    const int kept = int(rounds.size());
    for (int k = 0; k < kept; ++k)
        progress.SetCurrentBoardStr(selectedDiff, boardId, k, rounds[std::size_t(k)]->GetRoundString());
    // A kept round that moved down leaves its old number behind (dropped ones are deleted above).
    for (int from : keptFrom)
        if (from >= kept) progress.DeleteBoardStr(selectedDiff, boardId, from);
    progress.SetCurrentBoardRoundCount(selectedDiff, boardId, kept);
}
