// The app's settings, flags, counters and device identifier in the preference store.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class PegoraDifficultyType;
class PegoraPersistenceHost;

// The only way to the app's own preference keys (board progress keys belong to
// PegoraSaveGameManager). Every key text equals its constant's name. Reads go to the store each
// time (no cache), so values written by the legacy import or another manager are seen at once.
// Made and owned by the hub; uses platform::services().prefs, .clock and .random.
class PegoraPrefsManager {
public:
    // Length of a new device identifier in characters.
    static constexpr std::int32_t DEVICE_ID_KEY_SIZE = 50;

    static constexpr std::string_view LAST_ASKED_RATE_GAME = "LAST_ASKED_RATE_GAME";
    static constexpr std::string_view LAST_COUNT_OF_REMIND_ME_LATER = "LAST_COUNT_OF_REMIND_ME_LATER";
    static constexpr std::string_view APP_RATE_FINISHED = "APP_RATE_FINISHED";
    static constexpr std::string_view SOUNDEFFECTS = "SOUNDEFFECTS";
    static constexpr std::string_view NUMBER_OF_MATCHES_FINISHED = "NUMBER_OF_MATCHES_FINISHED";
    // Prefix of the per-difficulty key; the difficulty code follows with no separator.
    static constexpr std::string_view CURRENT_SELECTION_BOARD_NUMBER = "CURRENT_SELECTION_BOARD_NUMBER";
    static constexpr std::string_view MIGRATE_DATABASE = "MIGRATE_DATABASE";
    // Number of starts that found the legacy database and began importing it (0 when absent).
    static constexpr std::string_view MIGRATE_DATABASE_ATTEMPTS = "MIGRATE_DATABASE_ATTEMPTS";
    static constexpr std::string_view PEGORA_FIRST_TIME_MEDIUM_DIALOG = "PEGORA_FIRST_TIME_MEDIUM_DIALOG";
    static constexpr std::string_view PEGORA_FIRST_TIME_HARD_DIALOG = "PEGORA_FIRST_TIME_HARD_DIALOG";
    static constexpr std::string_view PEGORA_SHOWED_HAND = "PEGORA_SHOWED_HAND";
    static constexpr std::string_view PREF_UNIQUE_DEVICE_ID = "PREF_UNIQUE_DEVICE_ID";
    static constexpr std::string_view MULTIPLAYER_MATCH_COUNT = "MULTIPLAYER_MATCH_COUNT";
    static constexpr std::string_view MULTIPLAYER_WIN_COUNT = "MULTIPLAYER_WIN_COUNT";
    // Optional helps, off (0) until switched on in the settings.
    static constexpr std::string_view COLOR_BLIND_PINS = "COLOR_BLIND_PINS";
    static constexpr std::string_view CODES_LEFT_HELPER = "CODES_LEFT_HELPER";
    // The counts beside a finished round's hint pins: 0 none (the default), 1 as numbers and
    // symbols ("2 ● 1 ○"), 2 in words.
    static constexpr std::string_view HINT_COUNTS = "HINT_COUNTS";
    // Per difficulty (code appended, as for the selection board): boards won in a row in par or
    // fewer rounds, and the longest such run.
    static constexpr std::string_view PAR_STREAK = "PAR_STREAK_";
    static constexpr std::string_view BEST_PAR_STREAK = "BEST_PAR_STREAK_";

    // The hub, not owned; reached for the sound hook and the session match count. May be null
    // in tools and tests that need only the stored values.
    PegoraPersistenceHost* pegoraGame;

    explicit PegoraPrefsManager(PegoraPersistenceHost* pegoraGame);

    // ---- Rating ----
    // Stores the current local date and time in LAST_ASKED_RATE_GAME.
    void SetAskedRateTheGameNow();
    void IncrementRemindMeLater();
    std::int32_t GetRemindMeLaterCount() const;
    // The question is settled (accepted, or closed by the legacy import).
    bool IsRatingFinished() const;
    // Stores 1 for a positive answer, else 2.
    void SetRatingFinished(bool isPositiveAnswer);
    // Whole hours (truncated toward zero, negative for a future stamp) since LAST_ASKED_RATE_GAME.
    // With no usable stamp it stores the present time and answers 0; an unparsable stamp counts
    // from 0001-01-01. The name is historical: the unit is hours.
    std::int32_t GetDaysSinceLastRateTheGame();

    // ---- Sound ----
    bool isSoundEffectsOn() const;
    // Stores the setting and makes the sound manager read it again before its next sound.
    void setSoundEffectsOn(bool isOn);

    // ---- Match counters ----
    std::int32_t GetPegoraOfMatchesFinished() const;
    // Adds one to the stored count and one to the hub's session count.
    void IncrementNumberOfMatchesFinished();
    // Overwrites the stored count (legacy import only); the session count is untouched.
    void MigrateNumberOfMatchesFinished(std::int32_t value);
    std::int32_t GetNumberOfMultiplayerMatchesFinished() const;
    void IncrementNumberOfMultiplayerMatchesFinished();
    std::int32_t GetNumberOfMultiplayerWins() const;
    void IncrementNumberOfMultiplayerWins();

    // ---- Board selection ----
    // The 1-based board number at which the board selection screen opens for the level; 1 when unset.
    std::int32_t GetSelectionBoardNumber(const PegoraDifficultyType& diffType) const;
    void SetSelectionBoardNumber(const PegoraDifficultyType& diffType, std::int32_t pageNum);
    // CURRENT_SELECTION_BOARD_NUMBER followed by the level's code, e.g. ...NUMBERHARD.
    static std::string SelectionBoardKey(const PegoraDifficultyType& diffType);

    // ---- One-time hints ----
    bool isFirstTimeMedium() const;
    void setMediumFirstTime();
    bool isFirstTimeHard() const;
    void setHardFirstTime();
    bool hasShowedNextPageHand() const;
    void setNextPageHandAsShowed();

    // ---- Optional helps and the par streak ----
    bool isColorBlindPinsOn() const;
    void setColorBlindPinsOn(bool isOn);
    bool isCodesLeftHelperOn() const;
    void setCodesLeftHelperOn(bool isOn);
    // How the counts beside hint pins show: 0 none, 1 numbers and symbols, 2 words (a stored value
    // outside 0..2 reads as 0).
    std::int32_t GetHintCountsMode() const;
    void SetHintCountsMode(std::int32_t mode);
    std::int32_t GetParStreak(const PegoraDifficultyType& diffType) const;
    std::int32_t GetBestParStreak(const PegoraDifficultyType& diffType) const;
    // A board of the level was won: the streak grows when the win took par or fewer rounds (and the
    // best follows it), else it starts again at 0.
    void RecordParStreakWin(const PegoraDifficultyType& diffType, bool atOrUnderPar);

    // ---- Legacy import ----
    bool IsDatabaseMigrated() const;
    void SetDatabaseAsMigrated();
    // Starts that began importing the legacy database so far, and one more.
    std::int32_t GetDatabaseMigrationAttempts() const;
    void IncrementDatabaseMigrationAttempts();

    // ---- Device identifier ----
    // The stored identifier; a new DEVICE_ID_KEY_SIZE-character one is made and stored when none
    // (or one of 4 characters or fewer) is stored.
    std::string GetUniqueDeviceId();
    // maxSize characters of the 64-character alphabet, from the strong non-zero byte source.
    // Empty for maxSize <= 0 or when no random source is installed.
    static std::string GetUniqueKey(std::int32_t maxSize);

private:
    std::int32_t getInt(std::string_view key, std::int32_t defaultValue) const;
    void setInt(std::string_view key, std::int32_t value);
    // Adds one, saturating at INT32_MAX so a counter never wraps negative.
    void increment(std::string_view key);
};
