// Preference keys, counters, rating timestamp and device identifier of the app.
#include "persistence/PegoraPrefsManager.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "persistence/PegoraPersistenceHost.h"
#include "persistence/PegoraPreferenceAccess.h"
#include "platform/Services.h"
#include "rules/PegoraDifficultyType.h"

namespace {

// Alphabet of device identifiers; index = byte value mod 64.
constexpr std::string_view kKeyAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890-_";
// Gives the app's settings, counters and one-time flags typed access to the preference store, with
// a default for each value that is absent. Reads go to the store on each call, so a setter's
// effect is not held in a second copy here. Setting the sound or finishing a match also tells the
// hub, when there is one, after the store has been written. The rating time needs the installed
// clock, and a new device identifier needs the installed random source; without them nothing is
// stored for these.
static_assert(kKeyAlphabet.size() == 64);

const PegoraPreferenceAccess& access() {
    // Kept for the whole program so that a missing store is logged once by this manager, not at
    // each access.
    static const PegoraPreferenceAccess a{"PegoraPrefsManager: no preference store installed; using defaults"};
    return a;
}

platform::PreferenceStore* store() { return access().store(); }

}  // namespace

PegoraPrefsManager::PegoraPrefsManager(PegoraPersistenceHost* pegoraGame) : pegoraGame(pegoraGame) {}

std::int32_t PegoraPrefsManager::getInt(std::string_view key, std::int32_t defaultValue) const {
    return access().getInt(key, defaultValue);
}

void PegoraPrefsManager::setInt(std::string_view key, std::int32_t value) {
    access().setInt(key, value);
}

// An absent counter starts from 0, so the first call stores 1. At INT32_MAX the value stays, since
// adding 1 would overflow a signed integer.
void PegoraPrefsManager::increment(std::string_view key) {
    const std::int32_t value = getInt(key, 0);
    setInt(key, value == INT32_MAX ? value : value + 1);
}

// ---- Rating ----

void PegoraPrefsManager::SetAskedRateTheGameNow() {
    platform::Clock* clock = platform::services().clock;
    platform::PreferenceStore* prefs = store();
    if (clock == nullptr || prefs == nullptr) {
        platform::log().error("PegoraPrefsManager: no clock installed; rating time not stored");
        return;
    }
    // Written in the invariant form that parseInvariant reads back in GetDaysSinceLastRateTheGame;
    // the two formats must change together.
    prefs->setString(LAST_ASKED_RATE_GAME, clock->now().toInvariantText());
}

void PegoraPrefsManager::IncrementRemindMeLater() { increment(LAST_COUNT_OF_REMIND_ME_LATER); }

std::int32_t PegoraPrefsManager::GetRemindMeLaterCount() const { return getInt(LAST_COUNT_OF_REMIND_ME_LATER, 0); }

bool PegoraPrefsManager::IsRatingFinished() const { return getInt(APP_RATE_FINISHED, 0) > 0; }

// Both answers store a value above 0, so IsRatingFinished is true after either; 1 or 2 keeps which
// answer it was.
void PegoraPrefsManager::SetRatingFinished(bool isPositiveAnswer) { setInt(APP_RATE_FINISHED, isPositiveAnswer ? 1 : 2); }

// The result counts whole hours since the stored time: 90000 seconds gives 25. With no usable
// stamp it stores the present time, so that counting starts now, and returns 0.
std::int32_t PegoraPrefsManager::GetDaysSinceLastRateTheGame() {
    platform::PreferenceStore* prefs = store();
    const std::string stamp = prefs != nullptr ? prefs->getString(LAST_ASKED_RATE_GAME, "") : std::string();
    // Absent or very short text skips the parsing and is handled like a first call, unlike longer
    // unreadable text, which counts from the earliest date.
    if (stamp.size() > 4) {
        try {
            platform::Clock* clock = platform::services().clock;
            if (clock == nullptr) throw std::runtime_error("no clock installed");
            // An unreadable stamp counts from the earliest date, so the waiting time is long past
            // rather than restarted.
            const platform::LocalDateTime then =
                platform::LocalDateTime::parseInvariant(stamp).value_or(platform::LocalDateTime::earliest());
            // Division drops the part hour, so 5400 seconds gives 1. A stamp later than the clock
            // gives a negative count or 0.
            const std::int64_t hours = (clock->now().secondsSinceYearOne() - then.secondsSinceYearOne()) / 3600;
            // Both limits are checked in 64 bits before the cast, which could otherwise change the
            // value.
            if (hours > INT32_MAX) return INT32_MAX;
            if (hours < INT32_MIN) return INT32_MIN;
            return static_cast<std::int32_t>(hours);
        } catch (const std::exception& e) {
            platform::log().info(std::string("Invalid date: ") + e.what());
        }
    }
    // Also reached after an exception. Without a clock this call logs and stores nothing, and the
    // result is still 0.
    SetAskedRateTheGameNow();
    return 0;
}

// ---- Sound ----

bool PegoraPrefsManager::isSoundEffectsOn() const { return getInt(SOUNDEFFECTS, 1) > 0; }

void PegoraPrefsManager::setSoundEffectsOn(bool isOn) {
    setInt(SOUNDEFFECTS, isOn ? 1 : 0);
    // Comes after the write because the sound manager reads the stored setting again.
    if (pegoraGame != nullptr) pegoraGame->OnSoundSettingChanged();
}

// ---- Match counters ----

std::int32_t PegoraPrefsManager::GetPegoraOfMatchesFinished() const { return getInt(NUMBER_OF_MATCHES_FINISHED, 0); }

// Raises two counts: the stored total and the hub's count for this session, which starts again
// with the app.
void PegoraPrefsManager::IncrementNumberOfMatchesFinished() {
    increment(NUMBER_OF_MATCHES_FINISHED);
    if (pegoraGame != nullptr) pegoraGame->IncrementSessionMatchCount();
}

// Replaces the total instead of adding to it, and leaves the session count alone.
void PegoraPrefsManager::MigrateNumberOfMatchesFinished(std::int32_t value) { setInt(NUMBER_OF_MATCHES_FINISHED, value); }

std::int32_t PegoraPrefsManager::GetNumberOfMultiplayerMatchesFinished() const {
    return getInt(MULTIPLAYER_MATCH_COUNT, 0);
}

void PegoraPrefsManager::IncrementNumberOfMultiplayerMatchesFinished() { increment(MULTIPLAYER_MATCH_COUNT); }

std::int32_t PegoraPrefsManager::GetNumberOfMultiplayerWins() const { return getInt(MULTIPLAYER_WIN_COUNT, 0); }

void PegoraPrefsManager::IncrementNumberOfMultiplayerWins() { increment(MULTIPLAYER_WIN_COUNT); }

// ---- Board selection ----

std::string PegoraPrefsManager::SelectionBoardKey(const PegoraDifficultyType& diffType) {
    std::string key(CURRENT_SELECTION_BOARD_NUMBER);
    key += diffType.diffCode;
    return key;
}

// A level with no stored selection starts at 1, not 0.
std::int32_t PegoraPrefsManager::GetSelectionBoardNumber(const PegoraDifficultyType& diffType) const {
    return getInt(SelectionBoardKey(diffType), 1);
}

void PegoraPrefsManager::SetSelectionBoardNumber(const PegoraDifficultyType& diffType, std::int32_t pageNum) {
    setInt(SelectionBoardKey(diffType), pageNum);
}

// ---- One-time hints ----

bool PegoraPrefsManager::isFirstTimeMedium() const { return getInt(PEGORA_FIRST_TIME_MEDIUM_DIALOG, 0) == 0; }
void PegoraPrefsManager::setMediumFirstTime() { setInt(PEGORA_FIRST_TIME_MEDIUM_DIALOG, 1); }
bool PegoraPrefsManager::isFirstTimeHard() const { return getInt(PEGORA_FIRST_TIME_HARD_DIALOG, 0) == 0; }
void PegoraPrefsManager::setHardFirstTime() { setInt(PEGORA_FIRST_TIME_HARD_DIALOG, 1); }
bool PegoraPrefsManager::hasShowedNextPageHand() const { return getInt(PEGORA_SHOWED_HAND, 0) > 0; }
void PegoraPrefsManager::setNextPageHandAsShowed() { setInt(PEGORA_SHOWED_HAND, 1); }

// ---- Legacy import ----

bool PegoraPrefsManager::IsDatabaseMigrated() const { return getInt(MIGRATE_DATABASE, 0) > 0; }
void PegoraPrefsManager::SetDatabaseAsMigrated() { setInt(MIGRATE_DATABASE, 1); }
// Kept apart from the migrated flag, so counting a failed attempt does not mark the import as
// done.
std::int32_t PegoraPrefsManager::GetDatabaseMigrationAttempts() const { return getInt(MIGRATE_DATABASE_ATTEMPTS, 0); }
void PegoraPrefsManager::IncrementDatabaseMigrationAttempts() { increment(MIGRATE_DATABASE_ATTEMPTS); }

// ---- Device identifier ----

std::string PegoraPrefsManager::GetUniqueDeviceId() {
    platform::PreferenceStore* prefs = store();
    if (prefs != nullptr) {
        std::optional<std::string> stored = prefs->getString(PREF_UNIQUE_DEVICE_ID);
        if (stored && stored->size() > 4) return *stored;
    }
    std::string id = GetUniqueKey(DEVICE_ID_KEY_SIZE);
    // An empty key means no random source was there; leaving it unstored lets a later call try
    // again.
    if (prefs != nullptr && !id.empty()) prefs->setString(PREF_UNIQUE_DEVICE_ID, id);
    return id;
}

std::string PegoraPrefsManager::GetUniqueKey(std::int32_t maxSize) {
    // Must precede the cast to size_t below, where a negative size would become a huge one.
    if (maxSize <= 0) return {};
    platform::Random* random = platform::services().random;
    if (random == nullptr) {
        // Without a strong source there is no safe identifier to make; an empty key (never stored)
        // beats a predictable one that the server would accept as this player's.
        platform::log().error("PegoraPrefsManager: no random source installed; no key made");
        return {};
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(maxSize));
    random->strongNonZeroBytes(bytes);
    std::string key;
    key.reserve(bytes.size());
    // The remainder is 0 to 63, which fits the 64 letters checked by the static_assert: byte 65
    // gives index 1, the letter b. One byte makes one character, so the key has maxSize
    // characters.
    for (std::uint8_t b : bytes) key += kKeyAlphabet[b % 64];
    return key;
}

// ---- Optional helps and the par streak ----

bool PegoraPrefsManager::isColorBlindPinsOn() const { return getInt(COLOR_BLIND_PINS, 0) > 0; }
void PegoraPrefsManager::setColorBlindPinsOn(bool isOn) { setInt(COLOR_BLIND_PINS, isOn ? 1 : 0); }
bool PegoraPrefsManager::isCodesLeftHelperOn() const { return getInt(CODES_LEFT_HELPER, 0) > 0; }
void PegoraPrefsManager::setCodesLeftHelperOn(bool isOn) { setInt(CODES_LEFT_HELPER, isOn ? 1 : 0); }
// The modes are 0, 1 and 2. The range is checked on reading as well as on writing, so a damaged
// stored value such as 7 also reads as 0.
std::int32_t PegoraPrefsManager::GetHintCountsMode() const {
    const std::int32_t mode = getInt(HINT_COUNTS, 0);
    return mode >= 0 && mode <= 2 ? mode : 0;
}
void PegoraPrefsManager::SetHintCountsMode(std::int32_t mode) { setInt(HINT_COUNTS, mode >= 0 && mode <= 2 ? mode : 0); }

// A negative stored value reads as 0, so the next win at or under par continues from 1.
std::int32_t PegoraPrefsManager::GetParStreak(const PegoraDifficultyType& diffType) const {
    return std::max<std::int32_t>(0, getInt(std::string(PAR_STREAK) + std::string(diffType.diffCode), 0));
}

std::int32_t PegoraPrefsManager::GetBestParStreak(const PegoraDifficultyType& diffType) const {
    return std::max<std::int32_t>(0, getInt(std::string(BEST_PAR_STREAK) + std::string(diffType.diffCode), 0));
}

// A win over par sets the running streak to 0 and leaves the best one as it was. Otherwise the
// streak grows by 1: with streak 4 and best 4, both become 5.
void PegoraPrefsManager::RecordParStreakWin(const PegoraDifficultyType& diffType, bool atOrUnderPar) {
    const std::string key = std::string(PAR_STREAK) + std::string(diffType.diffCode);
    if (!atOrUnderPar) {
        setInt(key, 0);
        return;
    }
    const std::int32_t streak = GetParStreak(diffType);
    const std::int32_t next = streak < INT32_MAX ? streak + 1 : streak;
    setInt(key, next);
    // The best is written when the new streak passes it; with streak 2 and best 6, the streak
    // becomes 3 and the best stays 6.
    if (next > GetBestParStreak(diffType)) setInt(std::string(BEST_PAR_STREAK) + std::string(diffType.diffCode), next);
}
