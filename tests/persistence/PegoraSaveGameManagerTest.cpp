// Board progress records: absent values, best-value updates, key forms, reset and all-finished event.
#include "persistence/PegoraSaveGameManager.h"

#include <gtest/gtest.h>

#include "persistence/PersistenceTestSupport.h"
#include "rules/PegoraDifficultyType.h"

namespace {

using pegora_test::RecordingHost;
using pegora_test::ServicesTest;

// Checks how board progress is kept per difficulty and board number: a finished mark, best time
// and rounds, and the state of a game in progress. Most tests write through the manager and read
// raw store keys, or the reverse, so key forms are held fixed along with behaviour. The recording
// host supplies the number of boards in a level and collects analytics events and star animation
// requests. Finishing a board triggers those reports, while the migration call only sets the mark.
// RecordBoardWin joins the steps of a win: mark, best values and removal of the game in progress.
const PegoraDifficultyType& EASY = PegoraDifficultyType::EASY;
const PegoraDifficultyType& HARD = PegoraDifficultyType::HARD;

class SaveGameManagerTest : public ServicesTest {
protected:
    RecordingHost host;
    // Refers into host, which must therefore be declared, and so constructed, before it.
    PegoraSaveGameManager& saves = host.saves;
};

TEST_F(SaveGameManagerTest, NeverPlayedBoardReadsAbsentValues) {
    EXPECT_FALSE(saves.HasFinishedBoard(EASY, 3));
    // Numbers answer -1 when absent because 0 is a storable value; the round text answers an empty
    // string.
    EXPECT_EQ(saves.GetBestBoardTimeInSec(EASY, 3), -1);
    EXPECT_EQ(saves.GetBestBoardScoreRounds(EASY, 3), -1);
    EXPECT_FALSE(saves.HasOnGoingBoard(EASY, 3));
    EXPECT_EQ(saves.GetCurrentBoardTimeInSec(EASY, 3), -1);
    EXPECT_EQ(saves.GetCurrentBoardRoundCount(EASY, 3), -1);
    EXPECT_EQ(saves.GetCurrentBoardStr(EASY, 3, 0), "");
}

TEST_F(SaveGameManagerTest, StoredTimeOfZeroIsNoGameInProgress) {
    // The stored time alone decides whether a game is in progress, and it must be above zero:
    // absent (-1) and 0 both mean no game, 1 is enough.
    saves.SetCurrentBoardTimeInSec(EASY, 3, 0);
    EXPECT_FALSE(saves.HasOnGoingBoard(EASY, 3));
    saves.SetCurrentBoardTimeInSec(EASY, 3, 1);
    EXPECT_TRUE(saves.HasOnGoingBoard(EASY, 3));
    EXPECT_FALSE(saves.HasOnGoingBoard(HARD, 3)) << "records are per difficulty";
}

TEST_F(SaveGameManagerTest, KeysJoinPrefixCodeBoardAndRound) {
    saves.MigrateBoardAsFinished(EASY, 12);
    saves.UpdateBestBoardTimeInSecIfNeeded(EASY, 12, 95);
    saves.UpdateBestBoardScoreRoundsIfNeeded(EASY, 12, 6);
    saves.SetCurrentBoardTimeInSec(EASY, 12, 30);
    saves.SetCurrentBoardRoundCount(EASY, 12, 2);
    saves.SetCurrentBoardStr(HARD, 7, 0, "A0BB");
    // These two records show why the underscore before the round is needed: board 1 round 12 and
    // board 11 round 2 would otherwise both end in EASY112 and overwrite each other.
    saves.SetCurrentBoardStr(EASY, 1, 12, "ABCD");
    saves.SetCurrentBoardStr(EASY, 11, 2, "DCBA");
    EXPECT_EQ(store.getInt("FINISHED_BOARD_EASY12", -9), 1);
    EXPECT_EQ(store.getInt("BEST_BOARD_TIME_EASY12", -9), 95);
    EXPECT_EQ(store.getInt("BEST_BOARD_ROUND_EASY12", -9), 6);
    EXPECT_EQ(store.getInt("CURRENT_BOARD_TIME_EASY12", -9), 30);
    EXPECT_EQ(store.getInt("CURRENT_BOARD_ROUND_EASY12", -9), 2);
    EXPECT_EQ(store.getString("CURRENT_BOARD_HARD7_0", ""), "A0BB");
    EXPECT_EQ(store.getString("CURRENT_BOARD_EASY1_12", ""), "ABCD");
    EXPECT_EQ(store.getString("CURRENT_BOARD_EASY11_2", ""), "DCBA");
    EXPECT_EQ(saves.GetCurrentBoardStr(EASY, 1, 12), "ABCD");
}

// One stored value and one offered value, applied to time and rounds alike, since both follow the
// same lower-is-better rule.
struct BestCase {
    std::int32_t stored;  // -1: nothing stored
    std::int32_t offered;
    std::int32_t expected;
};

class BestValueTest : public SaveGameManagerTest, public ::testing::WithParamInterface<BestCase> {};

TEST_P(BestValueTest, OnlyStrictlyLowerValuesReplaceTheBest) {
    const BestCase c = GetParam();
    // Skipping the write leaves the keys truly absent. Storing -1 instead would test a different
    // state.
    if (c.stored != -1) {
        store.setInt("BEST_BOARD_TIME_EASY5", c.stored);
        store.setInt("BEST_BOARD_ROUND_EASY5", c.stored);
    }
    saves.UpdateBestBoardTimeInSecIfNeeded(EASY, 5, c.offered);
    saves.UpdateBestBoardScoreRoundsIfNeeded(EASY, 5, c.offered);
    EXPECT_EQ(saves.GetBestBoardTimeInSec(EASY, 5), c.expected);
    EXPECT_EQ(saves.GetBestBoardScoreRounds(EASY, 5), c.expected);
}

// An equal or higher offer leaves 95 in place, and 94 replaces it. The absent cases need their own
// handling: -1 is lower than any real result, so a plain comparison would reject the first one,
// including a legitimate 0.
INSTANTIATE_TEST_SUITE_P(Cases, BestValueTest,
                         ::testing::Values(BestCase{95, 95, 95}, BestCase{95, 94, 94}, BestCase{95, 120, 95},
                                           BestCase{-1, 0, 0}, BestCase{-1, 300, 300}));

TEST_F(SaveGameManagerTest, ResetDeletesCountedRoundsTimeAndCount) {
    saves.SetCurrentBoardTimeInSec(EASY, 4, 50);
    // The count sets how many round texts the reset deletes: 2 covers indexes 0 and 1. It
    // therefore has to be read before its own key is removed.
    saves.SetCurrentBoardRoundCount(EASY, 4, 2);
    saves.SetCurrentBoardStr(EASY, 4, 0, "ABCD");
    saves.SetCurrentBoardStr(EASY, 4, 1, "BCDA");
    saves.SetCurrentBoardStr(EASY, 4, 2, "CDAB");  // the round that was open: not counted
    saves.ResetCurrentBoardData(EASY, 4);
    EXPECT_FALSE(store.hasKey("CURRENT_BOARD_EASY4_0"));
    EXPECT_FALSE(store.hasKey("CURRENT_BOARD_EASY4_1"));
    // The text at index 2 outlives the reset, so a leftover round key is no sign of a game in
    // progress; the removed time is what ends it.
    EXPECT_TRUE(store.hasKey("CURRENT_BOARD_EASY4_2"));
    EXPECT_FALSE(store.hasKey("CURRENT_BOARD_TIME_EASY4"));
    EXPECT_FALSE(store.hasKey("CURRENT_BOARD_ROUND_EASY4"));
    EXPECT_FALSE(saves.HasOnGoingBoard(EASY, 4));
}

TEST_F(SaveGameManagerTest, ResetWithRoundCountZeroDeletesNoRound) {
    saves.SetCurrentBoardTimeInSec(EASY, 4, 50);
    // A count of 0 covers no index, so even round 0 stays, while time and count are still removed.
    saves.SetCurrentBoardRoundCount(EASY, 4, 0);
    saves.SetCurrentBoardStr(EASY, 4, 0, "ABCD");
    saves.ResetCurrentBoardData(EASY, 4);
    EXPECT_TRUE(store.hasKey("CURRENT_BOARD_EASY4_0"));
    EXPECT_FALSE(store.hasKey("CURRENT_BOARD_TIME_EASY4"));
    EXPECT_FALSE(store.hasKey("CURRENT_BOARD_ROUND_EASY4"));
    EXPECT_FALSE(saves.HasOnGoingBoard(EASY, 4));
}

TEST_F(SaveGameManagerTest, ResetWithDamagedHugeRoundCountFinishesAndEndsTheGame) {
    saves.SetCurrentBoardTimeInSec(EASY, 4, 50);
    // One deletion per counted round would mean two billion store calls, so the work must be
    // bounded by something other than this number. The round that really exists and the time must
    // still be removed.
    saves.SetCurrentBoardRoundCount(EASY, 4, 2000000000);
    saves.SetCurrentBoardStr(EASY, 4, 0, "ABCD");
    saves.ResetCurrentBoardData(EASY, 4);  // must return promptly
    EXPECT_FALSE(store.hasKey("CURRENT_BOARD_EASY4_0"));
    EXPECT_FALSE(saves.HasOnGoingBoard(EASY, 4));
}

TEST_F(SaveGameManagerTest, WinningTheLastUnfinishedBoardReportsTheLevelEveryTime) {
    host.boardCount = 3;
    // Boards 1 and 3 are won first to leave a gap: having won the highest number does not complete
    // a level of three.
    saves.SetBoardAsFinished(EASY, 1);
    saves.SetBoardAsFinished(EASY, 3);
    EXPECT_TRUE(host.events.empty());
    EXPECT_FALSE(saves.HasFinishedAllDiffBoards(EASY));

    saves.SetBoardAsFinished(EASY, 2);
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0].type, PegoraAnalyticsEventType::FINISHED_ALL_DIFF_BOARDS);
    EXPECT_EQ(host.events[0].paramName, "Diff");
    EXPECT_EQ(host.events[0].paramValue, "EASY");
    EXPECT_TRUE(saves.HasFinishedAllDiffBoards(EASY));

    // The event follows any win that finds the level complete, not just the one that completes it,
    // so receivers must expect repeats.
    saves.SetBoardAsFinished(EASY, 1);  // a board won again later
    EXPECT_EQ(host.events.size(), 2u);
}

TEST_F(SaveGameManagerTest, StarAnimationIsAskedOnlyForAFirstWin) {
    host.boardCount = 10;
    saves.SetBoardAsFinished(EASY, 7);
    saves.SetBoardAsFinished(EASY, 7);
    // Carrying over an old result marks board 8 as finished without asking for an animation, so
    // the request list holds 7 alone, and just once despite two wins.
    saves.MigrateBoardAsFinished(EASY, 8);
    EXPECT_EQ(host.starAnimRequests, std::vector<int>{7});
    EXPECT_TRUE(saves.HasFinishedBoard(EASY, 7));
    EXPECT_TRUE(saves.HasFinishedBoard(EASY, 8));
}

TEST_F(SaveGameManagerTest, NoBoardsInTheLevelIsNotAllFinished) {
    // With no boards, a check that looks for an unfinished one would find none and report success,
    // so the empty level needs an explicit answer of false.
    host.boardCount = 0;
    saves.SetBoardAsFinished(EASY, 1);
    EXPECT_FALSE(saves.HasFinishedAllDiffBoards(EASY));
    EXPECT_TRUE(host.events.empty());
}

TEST_F(SaveGameManagerTest, RecordBoardWinStoresTheWholeWinInOneBatchAndReturnsTheBest) {
    host.boardCount = 2;
    saves.SetCurrentBoardTimeInSec(EASY, 2, 50);
    saves.SetCurrentBoardRoundCount(EASY, 2, 2);
    saves.SetCurrentBoardStr(EASY, 2, 0, "ABCD");
    saves.SetCurrentBoardStr(EASY, 2, 1, "DCBA");
    // Board 1 is marked through the migration call, which makes board 2 the last one open without
    // adding a star request to the list checked below.
    saves.MigrateBoardAsFinished(EASY, 1);
    // Taken after the setup writes, so the difference measures RecordBoardWin alone. A single
    // batch keeps the finished mark, best values and cleanup together instead of spreading them
    // over several.
    const int batchesBefore = store.batchCount();
    const PegoraBoardWinResult first = saves.RecordBoardWin(EASY, 2, 61, 7);
    EXPECT_EQ(store.batchCount(), batchesBefore + 1);
    EXPECT_EQ(first.bestTimeInSec, 61);
    EXPECT_EQ(first.bestRounds, 7);
    EXPECT_TRUE(saves.HasFinishedBoard(EASY, 2));
    EXPECT_FALSE(saves.HasOnGoingBoard(EASY, 2));
    EXPECT_EQ(saves.GetCurrentBoardRoundCount(EASY, 2), -1);
    EXPECT_EQ(saves.GetCurrentBoardStr(EASY, 2, 1), "");
    EXPECT_EQ(host.starAnimRequests, std::vector<int>{2});
    ASSERT_EQ(host.events.size(), 1u) << "every board of the level is now finished";
    // A slower win with fewer rounds keeps the best time and lowers the best rounds.
    const PegoraBoardWinResult second = saves.RecordBoardWin(EASY, 2, 90, 4);
    // Time and rounds are compared separately, so the returned pair can mix two wins: 61 seconds
    // from the first and 4 rounds from the second. The board was already finished, so no further
    // star is requested.
    EXPECT_EQ(second.bestTimeInSec, 61);
    EXPECT_EQ(second.bestRounds, 4);
    EXPECT_EQ(host.starAnimRequests.size(), 1u);
}

}  // namespace
