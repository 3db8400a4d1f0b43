// Fuzz target: a whole board catalogue text. The reader must refuse what it cannot use (a null
// board, a logged line, PegoraInvalidBoardDataError) and never crash, overflow or hang; every board
// it does return must be one a player can match.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/MemoryLog.h"
#include "platform/MemoryTextResources.h"
#include "platform/Services.h"
#include "rules/PegoraDifficultyType.h"
#include "rules/PegoraGuessColorType.h"
#include "rules/PegoraStaticBoardRawData.h"

namespace {

// Every colour of the code is in the board's palette or an allowed empty hole.
void checkPlayable(const PegoraStaticBoardRawData& board) {
    const PegoraDifficultyType& diff = *board.diffType;
    if (board.boardId < 1 || board.boardId > PegoraStaticBoardRawData::kMaxBoardNumber) std::abort();
    if (int(board.targetColors.size()) != board.targetCount) std::abort();
    for (const PegoraGuessColorType* c : board.targetColors) {
        if (c == nullptr) std::abort();
        if (*c == PegoraGuessColorType::EMPTY) {
            if (!diff.allowsEmptyPosition) std::abort();
            continue;
        }
        bool inPalette = false;
        for (int i = 1; i <= diff.diffColorNumber; ++i)
            inPalette = inPalette || PegoraGuessColorType::GetValidPinByOrdinalSeq(board.shiftNum + i, &diff) == c;
        if (!inPalette) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static platform::MemoryLog log;
    static platform::MemoryTextResources resources;
    platform::services().log = &log;
    platform::services().resources = &resources;
    log.clear();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The first byte picks the level whose resource the text becomes.
    const PegoraDifficultyType& diff = *PegoraDifficultyType::values[size > 0 ? data[0] % 4 : 0];
    resources.set(PegoraStaticBoardRawData::GetBoardDataFilenameForKey(diff.diffCode), text.substr(size > 0 ? 1 : 0));
    PegoraStaticBoardRawData::ClearBoardDataCache();

    const int count = PegoraStaticBoardRawData::GetBoardCountByDiff(diff);
    if (count < 0 || count > PegoraStaticBoardRawData::kMaxBoardNumber) std::abort();
    // The boards a grid page would ask for, and numbers around the edges.
    for (int id : {1, 2, 3, count, count + 1, 0, -1, PegoraStaticBoardRawData::kMaxBoardNumber, 2147483647}) {
        try {
            if (auto board = PegoraStaticBoardRawData::ReadRegularBoardDataLineWithKey(id, diff)) checkPlayable(*board);
        } catch (const PegoraInvalidBoardDataError&) {
        }
        PegoraStaticBoardRawData::GetBoardPinCountByDiff(diff, id);
    }
    // Each line on its own.
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        try {
            if (auto board = PegoraStaticBoardRawData::BuildBoardFromReadLine(text.substr(start, end - start)))
                checkPlayable(*board);
        } catch (const PegoraInvalidBoardDataError&) {
        }
        start = end + 1;
    }
    PegoraStaticBoardRawData::ClearBoardDataCache();
    return 0;
}
