// The player's statistics per level, read from the board progress records, the pars and the par
// streak keys; and the online record.
#pragma once

#include <cstdint>

class PegoraDifficultyType;
class PegoraPrefsManager;
class PegoraSaveGameManager;

// One level's numbers. Rounds and times are those of each finished board's best win (the records
// keep no other); a board finished without a recorded best (a partial legacy import) counts as
// finished but adds no rounds or time.
struct PegoraLevelStatistics {
    int boardCount = 0;         // boards of the level's catalogue
    int finished = 0;           // boards won at least once
    std::int64_t totalRounds = 0;
    int roundsCounted = 0;      // finished boards with a best round count
    int bestTimeInSec = -1;     // fastest best time, -1 when none
    std::int64_t totalTimeInSec = 0;
    int timesCounted = 0;       // finished boards with a best time
    int atOrUnderPar = 0;       // finished boards whose best round count is at most their par
    int parStreak = 0;          // boards won in a row in par or fewer rounds
    int bestParStreak = 0;

    // Mean rounds of the best wins, 0 when none.
    double AverageRounds() const { return roundsCounted > 0 ? double(totalRounds) / roundsCounted : 0.0; }
    // Mean best time in whole seconds (rounded), -1 when none.
    int AverageTimeInSec() const {
        return timesCounted > 0 ? int((totalTimeInSec + timesCounted / 2) / timesCounted) : -1;
    }
};

// Reads the level's records: one pass over its boards (a few store reads per board).
PegoraLevelStatistics PegoraComputeLevelStatistics(const PegoraDifficultyType& diff, PegoraSaveGameManager& saves,
                                                   const PegoraPrefsManager& prefs);
