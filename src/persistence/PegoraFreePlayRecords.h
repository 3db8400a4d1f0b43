// Free-play records: the last setting chosen, the game in progress and the results per setting.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/PegoraFreePlayProgress.h"

// The results of one setting.
struct PegoraFreePlayResults {
    PegoraFreePlaySettings settings;
    std::int32_t games = 0;
    std::int32_t wins = 0;
    // Rounds of all wins together.
    std::int32_t winRounds = 0;

    // Mean rounds of the wins; 0 without a win.
    double AverageRounds() const { return wins > 0 ? double(winRounds) / wins : 0.0; }
};

// Keeps free play in the preference store under keys of its own, all beginning "FREEPLAY_"; no
// board record is read or written. The game in progress: FREEPLAY_CURRENT_GAME ("L4C6R1E0T0;3;ABCD":
// setting, colour shift, code), FREEPLAY_CURRENT_TIME, FREEPLAY_CURRENT_ROUND (round count) and
// FREEPLAY_CURRENT_<n> (round strings). Results: FREEPLAY_GAMES_<setting>, FREEPLAY_WINS_<setting>,
// FREEPLAY_WIN_ROUNDS_<setting>, and FREEPLAY_PLAYED, the settings played (most recent first, at
// most MAX_LISTED_SETTINGS). Reads never fail: damaged values read as absent (logged). Made and
// owned by the hub.
class PegoraFreePlayRecords final : public PegoraFreePlayProgress {
public:
    static constexpr std::string_view LAST_SETTINGS = "FREEPLAY_LAST_SETTINGS";
    static constexpr std::string_view CURRENT_GAME = "FREEPLAY_CURRENT_GAME";
    static constexpr std::string_view CURRENT_TIME = "FREEPLAY_CURRENT_TIME";
    static constexpr std::string_view CURRENT_ROUND = "FREEPLAY_CURRENT_ROUND";
    // Prefix of the round strings; the round number follows.
    static constexpr std::string_view CURRENT_ROUND_STR = "FREEPLAY_CURRENT_";
    static constexpr std::string_view PLAYED = "FREEPLAY_PLAYED";
    // Prefixes of the results; the setting's text form follows.
    static constexpr std::string_view GAMES = "FREEPLAY_GAMES_";
    static constexpr std::string_view WINS = "FREEPLAY_WINS_";
    static constexpr std::string_view WIN_ROUNDS = "FREEPLAY_WIN_ROUNDS_";
    // Settings kept in FREEPLAY_PLAYED; an older one drops off the list (its counts stay stored).
    static constexpr std::size_t MAX_LISTED_SETTINGS = 20;

    // The setting chosen last on the settings screen; the default setting when none is stored.
    PegoraFreePlaySettings GetLastSettings() const;
    void SetLastSettings(const PegoraFreePlaySettings& settings);

    // The results of every listed setting, most recently played first.
    std::vector<PegoraFreePlayResults> GetResults() const;
    // The results of one setting (zero counts when never played).
    PegoraFreePlayResults GetResults(const PegoraFreePlaySettings& settings) const;

    // ---- PegoraFreePlayProgress ----
    std::optional<StoredGame> GetStoredGame() override;
    void SetStoredGame(const StoredGame& game) override;
    void RecordFreePlayResult(const PegoraFreePlaySettings& settings, bool won, int rounds) override;

    // ---- PegoraBoardProgress: the one game in progress (level and board number ignored) ----
    bool HasOnGoingBoard(const PegoraDifficultyType& diff, int boardId) override;
    int GetCurrentBoardTimeInSec(const PegoraDifficultyType& diff, int boardId) override;
    void SetCurrentBoardTimeInSec(const PegoraDifficultyType& diff, int boardId, int time) override;
    int GetCurrentBoardRoundCount(const PegoraDifficultyType& diff, int boardId) override;
    void SetCurrentBoardRoundCount(const PegoraDifficultyType& diff, int boardId, int count) override;
    std::string GetCurrentBoardStr(const PegoraDifficultyType& diff, int boardId, int roundCount) override;
    void SetCurrentBoardStr(const PegoraDifficultyType& diff, int boardId, int roundCount,
                            const std::string& boardStr) override;
    void DeleteBoardStr(const PegoraDifficultyType& diff, int boardId, int roundCount) override;
    // Deletes the game in progress: its code, rounds, time and round count.
    void ClearOnGoingBoard(const PegoraDifficultyType& diff, int boardId) override;
    void BeginWriteBatch() override;
    void EndWriteBatch() override;

    // "FREEPLAY_CURRENT_{round}".
    static std::string RoundKey(int round);
};
