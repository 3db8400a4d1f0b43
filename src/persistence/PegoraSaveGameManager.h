// Per-board progress records: finished flag, best time and rounds, and the game in progress.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rules/PegoraBoardProgress.h"

class PegoraDifficultyType;
class PegoraPersistenceHost;

// The best values of a board right after a win was recorded (the win's own values included).
struct PegoraBoardWinResult {
    std::int32_t bestTimeInSec = -1;
    std::int32_t bestRounds = -1;
};

// Keeps each single-player board's progress in the preference store under keys made of a prefix,
// the difficulty code and the board number ("FINISHED_BOARD_EASY12"); rounds of the game in
// progress add "_" and the round number ("CURRENT_BOARD_HARD7_0"). Reads never fail: an absent
// key gives the record's absent value. Made and owned by the hub.
class PegoraSaveGameManager final : public PegoraBoardProgress {
public:
    static constexpr std::string_view FINISHED_BOARD = "FINISHED_BOARD_";
    static constexpr std::string_view BEST_BOARD_TIME = "BEST_BOARD_TIME_";
    static constexpr std::string_view BEST_BOARD_ROUND = "BEST_BOARD_ROUND_";
    static constexpr std::string_view CURRENT_BOARD_TIME = "CURRENT_BOARD_TIME_";
    static constexpr std::string_view CURRENT_BOARD_ROUND = "CURRENT_BOARD_ROUND_";
    static constexpr std::string_view CURRENT_BOARD = "CURRENT_BOARD_";

    // The hub, not owned: board count, star animation list and analytics. May be null in tests
    // of the plain records (the hub-dependent steps are then skipped).
    PegoraPersistenceHost* pegoraGame;

    explicit PegoraSaveGameManager(PegoraPersistenceHost* pegoraGame);

    // The finished record is above 0.
    bool HasFinishedBoard(const PegoraDifficultyType& diff, std::int32_t boardId) const;
    // Marks the board won: star animation pending on a first win, finished := 1, and
    // FINISHED_ALL_DIFF_BOARDS (with "Diff") whenever every board of the level is now finished.
    void SetBoardAsFinished(const PegoraDifficultyType& diff, std::int32_t boardId);
    // Finished := 1 and nothing else (legacy import).
    void MigrateBoardAsFinished(const PegoraDifficultyType& diff, std::int32_t boardId);
    // Every board 1..N of the hub's board count is finished, tested in ascending order. False
    // without a hub or with no boards.
    bool HasFinishedAllDiffBoards(const PegoraDifficultyType& diff) const;

    // Best time of a win in seconds, -1 when none.
    std::int32_t GetBestBoardTimeInSec(const PegoraDifficultyType& diff, std::int32_t boardId) const;
    // Stores time when there is no best yet or it is strictly lower.
    void UpdateBestBoardTimeInSecIfNeeded(const PegoraDifficultyType& diff, std::int32_t boardId, std::int32_t time);
    // Fewest rounds of a win, -1 when none.
    std::int32_t GetBestBoardScoreRounds(const PegoraDifficultyType& diff, std::int32_t boardId) const;
    // Stores roundCount when there is no best yet or it is strictly lower.
    void UpdateBestBoardScoreRoundsIfNeeded(const PegoraDifficultyType& diff, std::int32_t boardId,
                                            std::int32_t roundCount);

    // A stored current time above 0 means a game in progress.
    bool HasOnGoingBoard(const PegoraDifficultyType& diff, std::int32_t boardId) override;
    // Seconds played in the game in progress, -1 when none.
    std::int32_t GetCurrentBoardTimeInSec(const PegoraDifficultyType& diff, std::int32_t boardId) override;
    void SetCurrentBoardTimeInSec(const PegoraDifficultyType& diff, std::int32_t boardId, std::int32_t time) override;
    // Rounds of the game in progress to rebuild on resume, -1 when none.
    std::int32_t GetCurrentBoardRoundCount(const PegoraDifficultyType& diff, std::int32_t boardId) override;
    void SetCurrentBoardRoundCount(const PegoraDifficultyType& diff, std::int32_t boardId, std::int32_t count) override;
    // Stored round string number roundCount; empty when none.
    std::string GetCurrentBoardStr(const PegoraDifficultyType& diff, std::int32_t boardId,
                                   std::int32_t roundCount) override;
    void SetCurrentBoardStr(const PegoraDifficultyType& diff, int boardId, int roundCount,
                            const std::string& boardStr) override;
    void DeleteBoardStr(const PegoraDifficultyType& diff, std::int32_t boardId, std::int32_t roundCount) override;
    // Deletes rounds 0..count-1, the current time and the current round count of the board.
    void ResetCurrentBoardData(const PegoraDifficultyType& diff, std::int32_t boardId);
    // The same, in one write batch (a board given up).
    void ClearOnGoingBoard(const PegoraDifficultyType& diff, int boardId) override;

    // Records a win of the board in `seconds` and `rounds` as ONE store transaction: finished mark
    // (SetBoardAsFinished), best time and best rounds when better, the game in progress cleared,
    // and, for a board with a par, the level's par streaks (madePar: won in par or fewer rounds;
    // none for a board without a par, which leaves the streaks as they are). A crash leaves either
    // the whole win or none of it. Returns the best values after it.
    PegoraBoardWinResult RecordBoardWin(const PegoraDifficultyType& diff, std::int32_t boardId,
                                        std::int32_t seconds, std::int32_t rounds,
                                        std::optional<bool> madePar = std::nullopt);

    // Writes of the board records between these two calls are committed together (nesting).
    void BeginWriteBatch() override;
    void EndWriteBatch() override;

    // "{prefix}{diffCode}{boardId}", e.g. FINISHED_BOARD_EASY12.
    static std::string BoardKey(std::string_view prefix, const PegoraDifficultyType& diff, std::int32_t boardId);
    // "CURRENT_BOARD_{diffCode}{boardId}_{round}", e.g. CURRENT_BOARD_EASY1_12.
    static std::string RoundKey(const PegoraDifficultyType& diff, std::int32_t boardId, std::int32_t round);
};
