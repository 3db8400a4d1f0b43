// Preference keys, counters, rating hours and device identifier over an in-memory store.
#include "persistence/PegoraPrefsManager.h"

#include <gtest/gtest.h>

#include "persistence/PersistenceTestSupport.h"
#include "rules/PegoraDifficultyType.h"

namespace {

using pegora_test::RecordingHost;
using pegora_test::ServicesTest;

// Drives the preference manager through a host that records its callbacks, and checks both what
// the getters answer and which keys reach the store. Setters are confirmed by raw store reads,
// while raw values seeded in the store show how getters treat short, extreme or malformed entries.
// The clock, random source and log are services that the tests steer, inspect or remove. Two
// getters also write: the rating check stamps its start time, and the device id is generated and
// saved when none is usable.
class PrefsManagerTest : public ServicesTest {
protected:
    RecordingHost host;
    // Bound to a member of host, so host has to stay declared first: members are initialised in
    // declaration order.
    PegoraPrefsManager& prefs = host.prefs;
};

TEST_F(PrefsManagerTest, FreshInstallReadsDefaults) {
    EXPECT_TRUE(prefs.isSoundEffectsOn());
    // Walking the values table covers a difficulty added there later without a change here, and
    // the streamed code names the one that failed.
    for (const PegoraDifficultyType* diff : PegoraDifficultyType::values)
        EXPECT_EQ(prefs.GetSelectionBoardNumber(*diff), 1) << diff->diffCode;
    EXPECT_TRUE(prefs.isFirstTimeMedium());
    EXPECT_TRUE(prefs.isFirstTimeHard());
    EXPECT_FALSE(prefs.hasShowedNextPageHand());
    EXPECT_FALSE(prefs.IsRatingFinished());
    EXPECT_FALSE(prefs.IsDatabaseMigrated());
    EXPECT_EQ(prefs.GetRemindMeLaterCount(), 0);
    EXPECT_EQ(prefs.GetPegoraOfMatchesFinished(), 0);
    EXPECT_EQ(prefs.GetNumberOfMultiplayerMatchesFinished(), 0);
    EXPECT_EQ(prefs.GetNumberOfMultiplayerWins(), 0);
    EXPECT_FALSE(store.hasKey("PREF_UNIQUE_DEVICE_ID"));
    // Has to come after the getters above, since it proves that none of them left a key behind.
    // The device id getter is not called here because it would store an id.
    EXPECT_TRUE(store.entries().empty()) << "reads must not write defaults";
}

TEST_F(PrefsManagerTest, FlagsAndCountersUseTheirOwnKeys) {
    prefs.setMediumFirstTime();
    prefs.setNextPageHandAsShowed();
    prefs.SetDatabaseAsMigrated();
    prefs.IncrementRemindMeLater();
    prefs.IncrementRemindMeLater();
    prefs.IncrementNumberOfMultiplayerMatchesFinished();
    prefs.IncrementNumberOfMultiplayerWins();
    EXPECT_FALSE(prefs.isFirstTimeMedium());
    EXPECT_TRUE(prefs.isFirstTimeHard());
    // The fallback -9 is a value the manager does not store in these tests, so a missing or
    // misspelled key cannot pass as a real entry. The flags store 1 for "already seen", which is
    // why isFirstTimeMedium answers the inverse.
    EXPECT_EQ(store.getInt("PEGORA_FIRST_TIME_MEDIUM_DIALOG", -9), 1);
    EXPECT_EQ(store.getInt("PEGORA_SHOWED_HAND", -9), 1);
    EXPECT_EQ(store.getInt("MIGRATE_DATABASE", -9), 1);
    EXPECT_EQ(store.getInt("LAST_COUNT_OF_REMIND_ME_LATER", -9), 2);
    EXPECT_EQ(store.getInt("MULTIPLAYER_MATCH_COUNT", -9), 1);
    EXPECT_EQ(store.getInt("MULTIPLAYER_WIN_COUNT", -9), 1);
    prefs.setHardFirstTime();
    EXPECT_FALSE(prefs.isFirstTimeHard());
}

TEST_F(PrefsManagerTest, SelectionBoardKeyIsPerDifficulty) {
    prefs.SetSelectionBoardNumber(PegoraDifficultyType::HARD, 37);
    // The difficulty code follows the prefix with no separator. Changing this form would orphan
    // the board numbers already saved under the old keys.
    EXPECT_EQ(store.getInt("CURRENT_SELECTION_BOARD_NUMBERHARD", -9), 37);
    EXPECT_EQ(prefs.GetSelectionBoardNumber(PegoraDifficultyType::HARD), 37);
    EXPECT_EQ(prefs.GetSelectionBoardNumber(PegoraDifficultyType::EASY), 1);
    EXPECT_EQ(prefs.GetSelectionBoardNumber(PegoraDifficultyType::MEDIUM), 1);
    EXPECT_EQ(prefs.GetSelectionBoardNumber(PegoraDifficultyType::INSANE), 1);
}

TEST_F(PrefsManagerTest, SoundSettingIsStoredAndTheSoundCacheInvalidated) {
    prefs.setSoundEffectsOn(false);
    EXPECT_FALSE(prefs.isSoundEffectsOn());
    EXPECT_EQ(store.getInt("SOUNDEFFECTS", -9), 0);
    // The host is told on each of these two changes, off and then on, so its count goes 1, 2.
    EXPECT_EQ(host.soundSettingChanges, 1);
    prefs.setSoundEffectsOn(true);
    EXPECT_TRUE(prefs.isSoundEffectsOn());
    EXPECT_EQ(host.soundSettingChanges, 2);
}

TEST_F(PrefsManagerTest, FinishedMatchesCountInStoreAndSession) {
    prefs.IncrementNumberOfMatchesFinished();
    prefs.IncrementNumberOfMatchesFinished();
    EXPECT_EQ(prefs.GetPegoraOfMatchesFinished(), 2);
    EXPECT_EQ(host.sessionMatchCount, 2);
    // The import overwrites the stored total rather than adding to it: 2 becomes 40, not 42.
    prefs.MigrateNumberOfMatchesFinished(40);
    EXPECT_EQ(prefs.GetPegoraOfMatchesFinished(), 40);
    EXPECT_EQ(host.sessionMatchCount, 2) << "the import must not count as play of this session";
}

TEST_F(PrefsManagerTest, CountersSaturateInsteadOfWrapping) {
    // Seeded directly at the upper limit, because one more increment is the edge: signed overflow
    // is undefined in C++, and a wrapped counter would read as a negative number of wins.
    store.setInt("MULTIPLAYER_WIN_COUNT", INT32_MAX);
    prefs.IncrementNumberOfMultiplayerWins();
    EXPECT_EQ(prefs.GetNumberOfMultiplayerWins(), INT32_MAX);
}

TEST_F(PrefsManagerTest, RatingAnswerSettlesTheQuestionEitherWay) {
    // Both answers end the question but stay distinguishable in the store: 2 for false, 1 for
    // true. An absent key is the remaining state, in which the rating is not finished.
    prefs.SetRatingFinished(false);
    EXPECT_TRUE(prefs.IsRatingFinished());
    EXPECT_EQ(store.getInt("APP_RATE_FINISHED", -9), 2);
    prefs.SetRatingFinished(true);
    EXPECT_EQ(store.getInt("APP_RATE_FINISHED", -9), 1);
}

TEST_F(PrefsManagerTest, DeviceIdIsMadeOnceFromTheAlphabet) {
    const std::string id = prefs.GetUniqueDeviceId();
    ASSERT_EQ(id.size(), 50u);
    for (char c : id)
        EXPECT_NE(std::string_view("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890-_").find(c),
                  std::string_view::npos)
            << c;
    EXPECT_EQ(store.getString("PREF_UNIQUE_DEVICE_ID", ""), id);
    // The second call has to return the stored id; generating again would give the same
    // installation a new identity.
    EXPECT_EQ(prefs.GetUniqueDeviceId(), id);
}

TEST_F(PrefsManagerTest, ShortStoredDeviceIdIsReplacedLongerOneKept) {
    // Four characters count as no id and are replaced by a new one of 50, while five are enough to
    // be kept unchanged. Together the two halves pin the limit from both sides.
    store.setString("PREF_UNIQUE_DEVICE_ID", "abcd");
    const std::string id = prefs.GetUniqueDeviceId();
    EXPECT_EQ(id.size(), 50u);
    EXPECT_EQ(store.getString("PREF_UNIQUE_DEVICE_ID", ""), id);

    store.setString("PREF_UNIQUE_DEVICE_ID", "abcde");
    EXPECT_EQ(prefs.GetUniqueDeviceId(), "abcde");
}

TEST_F(PrefsManagerTest, UniqueKeyMapsEachByteModulo64) {
    // Each byte modulo 64 indexes the alphabet of lower case, upper case, digits 1 to 9 and 0,
    // then - and _. So 26 gives A, 52 gives 1, and 64 wraps to a, as does 128; 255 leaves 63,
    // which is _. As 256 is a multiple of 64, no character is favoured.
    random.pushBytes({1, 26, 52, 62, 63, 64, 65, 128, 255});
    EXPECT_EQ(PegoraPrefsManager::GetUniqueKey(9), "bA1-_aba_");
    EXPECT_EQ(PegoraPrefsManager::GetUniqueKey(0), "");
}

TEST_F(PrefsManagerTest, UniqueKeyWithoutRandomSourceIsEmptyAndNotStored) {
    platform::services().random = nullptr;
    EXPECT_EQ(prefs.GetUniqueDeviceId(), "");
    // Leaving the key absent means a later call can still generate a proper id once a random
    // source is present.
    EXPECT_FALSE(store.hasKey("PREF_UNIQUE_DEVICE_ID"));
}

// ---- Rating hours ----

TEST_F(PrefsManagerTest, RatingHoursStartCountingAtTheFirstCheck) {
    // With no stamp stored, the check writes the current time and answers 0, so the wait begins
    // here and not at installation. The result is in whole hours, despite the method's name.
    EXPECT_EQ(prefs.GetDaysSinceLastRateTheGame(), 0);
    EXPECT_EQ(store.getString("LAST_ASKED_RATE_GAME", ""), "2026-03-10 09:30:00");
    // Five minutes still truncate to 0 hours, so the answer alone cannot show whether the stamp
    // was kept; the store check below does.
    clock.advanceSeconds(5 * 60);
    EXPECT_EQ(prefs.GetDaysSinceLastRateTheGame(), 0);
    EXPECT_EQ(store.getString("LAST_ASKED_RATE_GAME", ""), "2026-03-10 09:30:00") << "a valid stamp is kept";
}

struct StampCase {
    const char* stored;
    std::int64_t expectedHours;
};

// Combines the fixture with a parameter, so each stamp runs as its own test with a new fixture.
class RatingStampTest : public PrefsManagerTest, public ::testing::WithParamInterface<StampCase> {};

TEST_P(RatingStampTest, HoursSinceStoredStamp) {
    store.setString("LAST_ASKED_RATE_GAME", GetParam().stored);
    EXPECT_EQ(prefs.GetDaysSinceLastRateTheGame(), GetParam().expectedHours);
    EXPECT_EQ(store.getString("LAST_ASKED_RATE_GAME", ""), GetParam().stored) << "the stamp must not be rewritten";
}

// The clock shows 2026-03-10 09:30:00.
const std::int64_t kHoursSinceYearOne =
    platform::LocalDateTime{2026, 3, 10, 9, 30, 0}.secondsSinceYearOne() / 3600;

// Division truncates toward zero: 99 hours 59 minutes 59 seconds gives 99, and 1.5 hours in the
// future gives -1, not -2. Text that does not parse, and a day that does not exist such as 30
// February, count from year one, so the wait appears long over.
INSTANTIATE_TEST_SUITE_P(Stamps, RatingStampTest,
                         ::testing::Values(StampCase{"2026-03-06 05:30:00", 100},       // 100 hours ago
                                           StampCase{"2026-03-06 05:30:01", 99},        // truncated down
                                           StampCase{"2025-12-31 23:59:59", 1641},      // across a year end
                                           StampCase{"2026-03-10 11:00:00", -1},        // future, toward zero
                                           StampCase{"2026-03-12 09:30:00", -48},       // future
                                           StampCase{"not a date at all", kHoursSinceYearOne},
                                           StampCase{"2026-02-30 10:00:00", kHoursSinceYearOne}));

TEST_F(PrefsManagerTest, ShortStampRestartsTheWait) {
    // A four-character stamp is treated like an absent one and overwritten with the current time,
    // unlike the longer unparsable text above, which stays in the store.
    store.setString("LAST_ASKED_RATE_GAME", "2026");
    EXPECT_EQ(prefs.GetDaysSinceLastRateTheGame(), 0);
    EXPECT_EQ(store.getString("LAST_ASKED_RATE_GAME", ""), "2026-03-10 09:30:00");
}

TEST_F(PrefsManagerTest, MissingClockIsLoggedAndAnswersZero) {
    // This stamp would give 100 hours with the clock present, so the 0 below can only come from
    // the missing clock.
    store.setString("LAST_ASKED_RATE_GAME", "2026-03-06 05:30:00");
    platform::services().clock = nullptr;
    EXPECT_EQ(prefs.GetDaysSinceLastRateTheGame(), 0);
    EXPECT_TRUE(log.contains("Invalid date: "));
}

}  // namespace
