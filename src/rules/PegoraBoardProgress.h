// The board progress record operations that the match model reads and writes.
#pragma once

#include <string>

#include "rules/PegoraDifficultyType.h"

// Per-board record of the game in progress, keyed by difficulty and board number. Implemented by the
// persistence layer's save-game manager over the preference store; the rules only see this seam.
// Reads never fail: a missing record gives the "absent" value stated per operation.
class PegoraBoardProgress {
public:
    virtual ~PegoraBoardProgress() = default;

    // No real game reaches this many rounds; a larger stored count comes from a damaged store, and
    // walking billions of missing round keys would freeze the app, so readers and cleaners stop here.
    static constexpr int kMaxStoredRounds = 1000;

    // True when the stored current time is above 0 (a game in progress exists).
    virtual bool HasOnGoingBoard(const PegoraDifficultyType& diff, int boardId) = 0;
    // Seconds played in the game in progress; -1 when none is stored.
    virtual int GetCurrentBoardTimeInSec(const PegoraDifficultyType& diff, int boardId) = 0;
    // Writes the seconds played in the game in progress.
    virtual void SetCurrentBoardTimeInSec(const PegoraDifficultyType& diff, int boardId, int time) = 0;
    // Number of stored rounds to rebuild on resume; -1 when none is stored.
    virtual int GetCurrentBoardRoundCount(const PegoraDifficultyType& diff, int boardId) = 0;
    // Writes the number of stored rounds.
    virtual void SetCurrentBoardRoundCount(const PegoraDifficultyType& diff, int boardId, int count) = 0;
    // Stored round string number roundCount; "" when none is stored.
    virtual std::string GetCurrentBoardStr(const PegoraDifficultyType& diff, int boardId, int roundCount) = 0;
    // Writes stored round string number roundCount.
    virtual void SetCurrentBoardStr(const PegoraDifficultyType& diff, int boardId, int roundCount,
                                    const std::string& boardStr) = 0;
    // Deletes stored round string number roundCount.
    virtual void DeleteBoardStr(const PegoraDifficultyType& diff, int boardId, int roundCount) = 0;

    // Deletes the game in progress of the board (its rounds, time and round count), so the board
    // shows no game in progress; nothing else of the board changes.
    virtual void ClearOnGoingBoard(const PegoraDifficultyType& diff, int boardId) {
        const int count = GetCurrentBoardRoundCount(diff, boardId);
        for (int k = 0; k < count && k < kMaxStoredRounds; ++k) DeleteBoardStr(diff, boardId, k);
        SetCurrentBoardRoundCount(diff, boardId, 0);
        SetCurrentBoardTimeInSec(diff, boardId, 0);
    }

    // Groups the writes until the matching EndWriteBatch() so that they are stored together or not
    // at all (a round and its count must never be split by a crash). Batches nest.
    virtual void BeginWriteBatch() {}
    virtual void EndWriteBatch() {}

    // Holds a write batch open for its lifetime.
    class WriteBatch {
    public:
        explicit WriteBatch(PegoraBoardProgress& progress) : progress_(progress) { progress_.BeginWriteBatch(); }
        ~WriteBatch() { progress_.EndWriteBatch(); }
        WriteBatch(const WriteBatch&) = delete;
        WriteBatch& operator=(const WriteBatch&) = delete;

    private:
        PegoraBoardProgress& progress_;
    };
};
