// Level statistics from the progress records, the shipped pars and the par streak.
#include "screens/menus/PegoraStatistics.h"

#include "persistence/PegoraPrefsManager.h"
#include "persistence/PegoraSaveGameManager.h"
#include "rules/PegoraBoardParData.h"
#include "rules/PegoraDifficultyType.h"
#include "rules/PegoraStaticBoardRawData.h"

PegoraLevelStatistics PegoraComputeLevelStatistics(const PegoraDifficultyType& diff, PegoraSaveGameManager& saves,
                                                   const PegoraPrefsManager& prefs) {
    PegoraLevelStatistics stats;
    stats.boardCount = PegoraStaticBoardRawData::GetBoardCountByDiff(diff);
    for (int b = 1; b <= stats.boardCount; ++b) {
        if (!saves.HasFinishedBoard(diff, b)) continue;
        ++stats.finished;
        const int rounds = saves.GetBestBoardScoreRounds(diff, b);
        if (rounds > 0) {
            stats.totalRounds += rounds;
            ++stats.roundsCounted;
            // The par is compared only for boards the player finished; a damaged board or par line,
            // or a par computed for another code, has none.
            int par = -1;
            try {
                if (const auto board = PegoraStaticBoardRawData::ReadRegularBoardDataLineWithKey(b, diff))
                    par = PegoraBoardParData::GetBoardPar(*board);
            } catch (const PegoraInvalidBoardDataError&) {
                par = -1;
            }
            if (par > 0 && rounds <= par) ++stats.atOrUnderPar;
        }
        const int seconds = saves.GetBestBoardTimeInSec(diff, b);
        if (seconds >= 0) {
            stats.totalTimeInSec += seconds;
            ++stats.timesCounted;
            if (stats.bestTimeInSec < 0 || seconds < stats.bestTimeInSec) stats.bestTimeInSec = seconds;
        }
    }
    stats.parStreak = prefs.GetParStreak(diff);
    stats.bestParStreak = prefs.GetBestParStreak(diff);
    return stats;
}
