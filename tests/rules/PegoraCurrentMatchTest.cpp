// Tests of rounds, round strings, and storing and rebuilding a match in progress.
#include <gtest/gtest.h>

#include "RulesTestSupport.h"
#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraMatchRoundGuess.h"

namespace {

using C = PegoraGuessColorType;
using D = PegoraDifficultyType;
using rules_test::RulesTest;

// The hints start as one EMPTY per hole rather than as an empty list, so they can be indexed by
// hole from the start.
TEST(PegoraMatchRoundGuess, InitialRoundIsAllEmpty) {
    const auto round = PegoraMatchRoundGuess::BuildInitialRound(0, 4);
    EXPECT_EQ(round->GetRoundString(), "0000");
    ASSERT_EQ(round->guessHint.size(), 4u);
    for (const PegoraHintColorType* h : round->guessHint) EXPECT_EQ(h, &PegoraHintColorType::EMPTY);
}

class RoundStringTest : public RulesTest {};

// A short text is filled up with empty holes and a long one is cut. For example "AB" for four
// holes becomes "AB00", and the log names the found and the wanted length, 2 / 4.
TEST_F(RoundStringTest, LengthIsRepairedToTheCodeLengthAndLogged) {
    struct Case {
        int index;
        const char* text;
        int targetCount;
        const char* expected;
        const char* logged;  // nullptr: nothing logged
    };
    const Case cases[] = {
        {2, "AB", 4, "AB00", "ERROR guessColorLen wrong: 2 / 4"},
        {0, "ABCDE", 4, "ABCD", "ERROR guessColorLen wrong: 5 / 4"},
        {1, "", 5, "00000", "ERROR guessColorLen wrong: 0 / 5"},
        {3, "A0BB", 4, "A0BB", nullptr},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a message from an earlier case can't satisfy this one, and the
        // case of the right length can require that nothing was logged at all.
        log.errors.clear();
        log.infos.clear();
        const auto round = PegoraMatchRoundGuess::BuildExistingRound(c.index, c.text, c.targetCount);
        EXPECT_EQ(round->roundIndex, c.index);
        EXPECT_EQ(round->GetRoundString(), c.expected) << c.text;
        EXPECT_EQ(round->guessHint.size(), std::size_t(c.targetCount));
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged)) << c.text;
        } else {
            EXPECT_TRUE(log.errors.empty() && log.infos.empty()) << c.text;
        }
    }
}

// The unknown characters become the EMPTY instance instead of a null pointer, so the round string
// can still be built from the holes, with '0' in their place.
TEST_F(RoundStringTest, CharacterThatIsNoColourReadsAsEmptyHole) {
    const auto round = PegoraMatchRoundGuess::BuildExistingRound(0, "AxB?", 4);
    EXPECT_EQ(round->guessColor[1], &C::EMPTY);
    EXPECT_EQ(round->GetRoundString(), "A0B0");
    EXPECT_FALSE(log.errors.empty());
}

// Hole k takes character k of the draft, and holes beyond its end keep their colour. Hints already
// given stay as they are.
TEST_F(RoundStringTest, UpdateRoundPinsChangesOnlyTheGivenPrefix) {
    auto round = PegoraMatchRoundGuess::BuildExistingRound(0, "ABCD", 4);
    round->guessHint[0] = &PegoraHintColorType::BLACK;
    round->UpdateRoundPins("C");
    EXPECT_EQ(round->GetRoundString(), "CBCD");
    EXPECT_EQ(round->guessHint[0], &PegoraHintColorType::BLACK);
    // A longer draft than the round never writes past its last hole.
    round->UpdateRoundPins("EEEEEE");
    EXPECT_EQ(round->GetRoundString(), "EEEE");
    EXPECT_EQ(round->guessColor.size(), 4u);
}

TEST(PegoraMatchRoundGuess, UsedColorCountCountsEmptyHolesToo) {
    const auto round = PegoraMatchRoundGuess::BuildExistingRound(0, "BB0A", 4);
    EXPECT_EQ(round->GetUsedColorCount(C::BLUE), 2);
    EXPECT_EQ(round->GetUsedColorCount(C::EMPTY), 1);
    EXPECT_EQ(round->GetUsedColorCount(C::GREEN), 0);
}

class CurrentMatchTest : public RulesTest {
protected:
    std::shared_ptr<const PegoraStaticBoardRawData> Board(int id, const D& diff = D::EASY) {
        // The code is the same four holes for any number and level, so a test can give the board
        // another level than the hub and see which one is used.
        return std::make_shared<const PegoraStaticBoardRawData>(id, &diff, 4, 0, "ABCD");
    }
};

TEST_F(CurrentMatchTest, NewMatchHasNoRoundAndRoundIndexFollowsPosition) {
    PegoraCurrentMatch match(host, Board(3));
    EXPECT_EQ(match.getCurrentRound(), nullptr);
    EXPECT_TRUE(match.isPendingAvailablePinsReset);
    EXPECT_FALSE(match.finished || match.isAnimatingMatchEnd || match.isMultiplayerMatch);
    EXPECT_EQ(match.totalSecondsPlayed, 0);
    EXPECT_EQ(match.lastMultiplayerServerUpdate, nullptr);
    EXPECT_EQ(match.GetBoardId(), 3);
    match.StartNewRound();
    PegoraMatchRoundGuess* first = match.getCurrentRound();
    match.StartNewRound();
    ASSERT_EQ(match.rounds.size(), 2u);
    EXPECT_EQ(match.rounds[0].get(), first);  // rounds keep their address as the list grows
    EXPECT_EQ(match.getCurrentRound()->roundIndex, 1);
    EXPECT_EQ(match.getCurrentRound()->GetRoundString(), "0000");
}

// The last round in the list is the open one, so the header stores one less than the list holds:
// three rounds give a count of 2. That count is what keeps the open round's pins, though stored,
// from coming back as a finished round.
TEST_F(CurrentMatchTest, StoredHeaderCountsFinishedRoundsAndRebuildReadsOnlyThose) {
    host.selectedDiff = &D::MEDIUM;  // the keys use the hub's level, not the board's
    PegoraCurrentMatch match(host, Board(5, D::EASY));
    match.StartNewRound();
    match.rounds.back()->UpdateRoundPins("ABCE");
    match.SaveMatchCurrentRoundOnly();
    match.StartNewRound();
    match.rounds.back()->UpdateRoundPins("BACE");
    match.SaveMatchCurrentRoundOnly();
    match.StartNewRound();
    match.rounds.back()->UpdateRoundPins("FFFF");
    match.SaveMatchCurrentRoundOnly();  // the open round's pins stored as number 2
    match.totalSecondsPlayed = 42;
    match.SaveMatchHeaderOnly();

    auto& p = host.progress;
    EXPECT_EQ(p.GetCurrentBoardRoundCount(D::MEDIUM, 5), 2);
    EXPECT_EQ(p.GetCurrentBoardTimeInSec(D::MEDIUM, 5), 42);
    EXPECT_EQ(p.GetCurrentBoardStr(D::MEDIUM, 5, 1), "BACE");
    // A count that was not stored reads as -1, which shows that nothing was written under the
    // board's own level.
    EXPECT_EQ(p.GetCurrentBoardRoundCount(D::EASY, 5), -1);

    // A second match object shares only the store with the first. It reads numbers 0 and 1, so
    // "FFFF" under number 2 is left out.
    PegoraCurrentMatch rebuilt(host, Board(5, D::EASY));
    rebuilt.PopulateBoardData(D::MEDIUM, 5);
    ASSERT_EQ(rebuilt.rounds.size(), 2u);
    EXPECT_EQ(rebuilt.rounds[0]->GetRoundString(), "ABCE");
    EXPECT_EQ(rebuilt.rounds[1]->GetRoundString(), "BACE");
    EXPECT_EQ(rebuilt.rounds[1]->roundIndex, 1);
}

// Of the four counted rounds, number 0 is kept, 1 is missing, 2 is kept and 3 is refused. The old
// number 2 therefore becomes 1 both in the list and in the store, and the count falls from 4 to 2.
TEST_F(CurrentMatchTest, DroppedRoundsAreDeletedAndTheKeptOnesRenumberedInTheListAndTheStore) {
    auto& p = host.progress;
    p.SetCurrentBoardRoundCount(D::EASY, 2, 4);
    p.SetCurrentBoardStr(D::EASY, 2, 0, "ABCD");
    // 1 missing, 3 holds an empty hole (not allowed on EASY)
    p.SetCurrentBoardStr(D::EASY, 2, 2, "DCBA");
    p.SetCurrentBoardStr(D::EASY, 2, 3, "A0CD");
    PegoraCurrentMatch match(host, Board(2));
    match.PopulateBoardData(D::EASY, 2);
    ASSERT_EQ(match.rounds.size(), 2u);
    EXPECT_EQ(match.rounds[0]->roundIndex, 0);
    // Numbered by its place: the next round (number 2) must not share its number.
    EXPECT_EQ(match.rounds[1]->roundIndex, 1);
    // The store holds the kept rounds without gaps, so rounds finished later are stored after them.
    EXPECT_EQ(p.GetCurrentBoardRoundCount(D::EASY, 2), 2);
    EXPECT_EQ(p.GetCurrentBoardStr(D::EASY, 2, 0), "ABCD");
    EXPECT_EQ(p.GetCurrentBoardStr(D::EASY, 2, 1), "DCBA");
    // R gives the key of a stored round. The entries above the new count must be gone from the
    // map, not just left uncounted.
    EXPECT_FALSE(p.strs.contains(p.R(D::EASY, 2, 2)));
    EXPECT_FALSE(p.strs.contains(p.R(D::EASY, 2, 3)));
    // The new round takes the next place in the list as its number, which follows directly on the
    // kept rounds 0 and 1.
    match.StartNewRound();
    EXPECT_EQ(match.rounds[2]->roundIndex, 2);
}

TEST_F(CurrentMatchTest, DamagedHugeRoundCountIsReadOnlyUpToAPlayableLimit) {
    auto& p = host.progress;
    // Only number 0 has a text. Without a limit the rebuild would try two billion numbers before
    // it returned, and the missing ones are dropped like any other gap.
    p.SetCurrentBoardRoundCount(D::EASY, 3, 2000000000);
    p.SetCurrentBoardStr(D::EASY, 3, 0, "ABCD");
    PegoraCurrentMatch match(host, Board(3));
    match.PopulateBoardData(D::EASY, 3);  // must return promptly
    ASSERT_EQ(match.rounds.size(), 1u);
    EXPECT_EQ(match.rounds[0]->GetRoundString(), "ABCD");
}

// Both save calls must leave all three maps untouched when the board number is -1, even with a
// round open and time played.
TEST_F(CurrentMatchTest, NothingStoredForABoardWithoutNumber) {
    PegoraCurrentMatch match(host, Board(-1));
    match.StartNewRound();
    match.totalSecondsPlayed = 9;
    match.SaveMatchHeaderOnly();
    match.SaveMatchCurrentRoundOnly();
    EXPECT_TRUE(host.progress.times.empty());
    EXPECT_TRUE(host.progress.counts.empty());
    EXPECT_TRUE(host.progress.strs.empty());
}

// The constructor itself refuses a null board, so no match object can exist without one.
TEST_F(CurrentMatchTest, MatchRequiresABoard) {
    EXPECT_THROW(PegoraCurrentMatch(host, nullptr), std::invalid_argument);
}

}  // namespace
