// The free-play records the match model reads and writes: the one game in progress and results.
#pragma once

#include <optional>
#include <string>

#include "rules/PegoraBoardProgress.h"
#include "rules/PegoraFreePlaySettings.h"

// The free-play game in progress and the results per setting. Implemented by the persistence layer
// over keys of their own (no board record is touched). There is one free-play game in progress at
// a time, so the level and board number of the inherited round and time operations are ignored.
class PegoraFreePlayProgress : public PegoraBoardProgress {
public:
    // A stored game: its setting, its colour shift and its code as a round string.
    struct StoredGame {
        PegoraFreePlaySettings settings;
        int colorShift = 0;
        std::string code;
    };

    // The game in progress, or none (also for damaged records, which are logged).
    virtual std::optional<StoredGame> GetStoredGame() = 0;
    // Stores a new game in progress with no rounds and time 0, replacing any other.
    virtual void SetStoredGame(const StoredGame& game) = 0;
    // Counts a game of the setting as played (won or not; `rounds` counts toward the average of
    // wins) and clears the game in progress, all in one write batch.
    virtual void RecordFreePlayResult(const PegoraFreePlaySettings& settings, bool won, int rounds) = 0;
};
