// Tests of pin placement, the finish check, hint pins and the end of a match.
#include <gtest/gtest.h>

#include "RulesTestSupport.h"
#include "rules/PegoraIntraMatchManager.h"

namespace {

using C = PegoraGuessColorType;
using D = PegoraDifficultyType;
using F = PegoraRoundFinishableType;

// Each test drives the manager held by the fake host, so the match, clock, progress and errors it
// works with can be set and checked on host. The usual order is StartMatch, then Guess to fill the
// open round, then a finish; Guess dereferences the current match, so it must not come first.
class IntraMatchTest : public rules_test::RulesTest {
protected:
    PegoraIntraMatchManager& rules() { return host.intraMatchManager; }

    // Finishes the open round one second after the previous finish.
    bool FinishWith(std::string_view guess, bool force = false) {
        Guess(guess);
        // The clock moves before the finish because the manager refuses an unforced one less than
        // a second after the last. From the fake clock's start at 100, the first finish happens at
        // 101 and the next at 102.
        host.now += 1.0f;
        return rules().FinishCurrentRound(force);
    }
};

// The rule itself is tested as one table in PegoraHintRuleTest; here: the round's hint slots take
// the earned pins first and keep EMPTY after them.
TEST_F(IntraMatchTest, RoundHintSlotsTakeTheEarnedPinsInOrder) {
    struct Case {
        const D* diff;
        const char* code;
        const char* guess;
        const char* hints;
    };
    // In the first row A is in place (B), C and B are in the code but swapped (WW), and G is
    // absent, so one slot stays empty. Two empty holes at the same index earn nothing, which is
    // why a full match of A0BC gives three pins and not four.
    const Case cases[] = {
        {&D::EASY, "ABCD", "ACBG", "BWW-"},
        {&D::HARD, "A0BC", "A0BC", "BBB-"},
        {&D::HARD, "A0BC", "0000", "----"},
        {&D::INSANE, "IJ0AB", "JI0BA", "WWWW-"},
    };
    for (const Case& c : cases) {
        StartMatch(*c.diff, c.code);
        Guess(c.guess);
        rules().updateHintsForRoundIndex(0);
        EXPECT_EQ(Hints(*host.currentMatch->rounds[0]), c.hints) << c.code << " / " << c.guess;
    }
    EXPECT_TRUE(host.errors.empty());
}

TEST_F(IntraMatchTest, HintsOfAMissingRoundAreReportedAndChangeNothing) {
    StartMatch(D::EASY, "ABCD");
    // The guess equals the code, so hints computed for round 0 by mistake would show as BBBB. That
    // makes the unchanged "----" below proof that neither bad index was redirected to an existing
    // round.
    Guess("ABCD");
    rules().updateHintsForRoundIndex(1);
    rules().updateHintsForRoundIndex(-1);
    EXPECT_EQ(host.errors, (std::vector<std::string>{"ERROR_REF_ROUND_GREATER_THAN_ROUNDS",
                                                     "ERROR_REF_ROUND_GREATER_THAN_ROUNDS"}));
    EXPECT_EQ(Hints(*host.currentMatch->rounds[0]), "----");
}

TEST_F(IntraMatchTest, RecomputingAllHintsReportsADamagedRoundAndStops) {
    PegoraCurrentMatch& match = StartMatch(D::MEDIUM, "ABCD");
    Guess("ABCE");
    // Two colours against a four-hole code make the hint computation of this round throw. Round 0
    // before it has its hints by then, and the intact round 2 after it shows that the loop ends at
    // the first failure.
    match.rounds.push_back(PegoraMatchRoundGuess::BuildExistingRound(1, {&C::RED, &C::BLUE}));
    match.rounds.push_back(PegoraMatchRoundGuess::BuildExistingRound(2, "ABCD", 4));
    rules().UpdateHintsForAllRounds();
    EXPECT_EQ(Hints(*match.rounds[0]), "BBB-");
    EXPECT_EQ(Hints(*match.rounds[2]), "----");  // not reached
    ASSERT_EQ(host.errors.size(), 1u);
    // rfind with position 0 is a starts-with test. The text after the bar comes from the
    // exception, so it is left out of the comparison.
    EXPECT_EQ(host.errors[0].rfind("ERROR_EXCEPT_UPDATE_HINTS|", 0), 0u);
}

TEST_F(IntraMatchTest, FinishableStatus) {
    struct Case {
        const D* diff;
        const char* previous;  // nullptr: first round
        const char* guess;
        // Statuses are shared objects compared by address, so a row names the exact reason and not
        // just whether the round may be finished.
        const F* expected;
    };
    // An easy or medium guess needs all its holes filled, while a hard one may leave one empty:
    // AB0D passes and 0BC0, with two, does not. A repeat means the same colour in the same hole,
    // so ABE0 after AB0E is a new guess although it uses the same pins.
    const Case cases[] = {
        {&D::EASY, nullptr, "ABCD", &F::FINISHABLE_OK},
        {&D::EASY, nullptr, "AB0D", &F::NOT_FINISHABLE_GUESS_NOT_SET},
        {&D::MEDIUM, nullptr, "0000", &F::NOT_FINISHABLE_GUESS_NOT_SET},
        {&D::HARD, nullptr, "AB0D", &F::FINISHABLE_OK},
        {&D::HARD, nullptr, "0BC0", &F::NOT_FINISHABLE_EXCEED_GUESS_NOT_SET},
        {&D::EASY, "ABCE", "ABCE", &F::NOT_FINISHABLE_REPEATED_GUESS_STATIC},
        {&D::EASY, "ABCE", "ABCF", &F::FINISHABLE_OK},
        {&D::HARD, "AB0E", "AB0E", &F::NOT_FINISHABLE_REPEATED_GUESS_STATIC},
        {&D::HARD, "AB0E", "ABE0", &F::FINISHABLE_OK},
        // an empty-hole fault wins over a repeat
        {&D::EASY, "AB0E", "AB0E", &F::NOT_FINISHABLE_GUESS_NOT_SET},
    };
    for (const Case& c : cases) {
        // No guess in the table contains H, so finishing the previous round cannot win the match,
        // and an open round remains for the guess under test.
        StartMatch(*c.diff, "HHHH");
        if (c.previous) {
            // Forced, because the last row's previous guess AB0E has an empty hole that an
            // unforced finish on EASY would refuse.
            ASSERT_TRUE(FinishWith(c.previous, true));
        }
        Guess(c.guess);
        // Without this step, rows with a previous round would report TOO_SOON instead of the
        // status they are about.
        host.now += 1.0f;
        EXPECT_EQ(&rules().GetRoundFinishableStatus(), c.expected)
            << c.diff->diffCode << " " << (c.previous ? c.previous : "-") << " -> " << c.guess;
    }
}

TEST_F(IntraMatchTest, TooSoonWithinOneSecondOfAnyFinish) {
    StartMatch(D::EASY, "HHHH");
    ASSERT_TRUE(FinishWith("ABCD"));
    Guess("ABCE");
    const float finishedAt = rules().lastRoundFinishedTime;
    host.now = finishedAt + 0.5f;
    EXPECT_EQ(&rules().GetRoundFinishableStatus(), &F::NOT_FINISHABLE_TOO_SOON);
    EXPECT_FALSE(rules().FinishCurrentRound(false));
    EXPECT_EQ(host.currentMatch->rounds.size(), 2u);
    // The limit itself is allowed: half a second after the finish is refused, exactly one second
    // is not.
    host.now = finishedAt + 1.0f;
    EXPECT_EQ(&rules().GetRoundFinishableStatus(), &F::FINISHABLE_OK);
    // The clock belongs to the manager, not the match: a new match is also held back.
    StartMatch(D::EASY, "HHHH");
    Guess("ABCD");
    host.now = finishedAt + 0.2f;
    EXPECT_EQ(&rules().GetRoundFinishableStatus(), &F::NOT_FINISHABLE_TOO_SOON);
}

// Only the round just before the open one counts for the repeat check. The third guess ABCD equals
// the first, but its neighbour is ABCE, so it is accepted.
TEST_F(IntraMatchTest, RepeatOfAnOlderGuessIsAllowed) {
    StartMatch(D::EASY, "HHHH");
    ASSERT_TRUE(FinishWith("ABCD"));
    ASSERT_TRUE(FinishWith("ABCE"));
    ASSERT_TRUE(FinishWith("ABCD"));
}

TEST_F(IntraMatchTest, FinishStoresBeforeTheNextRoundAndComputesHints) {
    PegoraCurrentMatch& match = StartMatch(D::EASY, "ABCD", 7);
    match.totalSecondsPlayed = 30;
    // Cleared by hand so that the true value expected later can only come from the finish.
    match.isPendingAvailablePinsReset = false;
    ASSERT_TRUE(FinishWith("ABDC"));
    auto& p = host.progress;
    // Stored as number 0 while it was still last, then the count is stored again once the new
    // open round is appended, so it counts the finished round.
    EXPECT_EQ(p.GetCurrentBoardRoundCount(D::EASY, 7), 1);
    EXPECT_EQ(p.GetCurrentBoardStr(D::EASY, 7, 0), "ABDC");
    EXPECT_EQ(p.GetCurrentBoardTimeInSec(D::EASY, 7), 30);
    ASSERT_EQ(match.rounds.size(), 2u);
    // A and B are in place and D and C are swapped, which gives two black and two white pins.
    EXPECT_EQ(Hints(*match.rounds[0]), "BBWW");
    EXPECT_EQ(match.getCurrentRound()->GetRoundString(), "0000");
    EXPECT_TRUE(match.isPendingAvailablePinsReset);
    EXPECT_EQ(rules().lastRoundFinishedTime, host.now);
    ASSERT_TRUE(FinishWith("ABCE"));
    EXPECT_EQ(p.GetCurrentBoardRoundCount(D::EASY, 7), 2);
    EXPECT_EQ(p.GetCurrentBoardStr(D::EASY, 7, 1), "ABCE");
    // Each finish stored its round, time and count as one batch, nothing outside it.
    EXPECT_EQ(p.batchesEnded, 2);
    // A depth of 0 shows that each batch opened by a finish was also closed; one left open would
    // hide later unbatched writes from the counter.
    EXPECT_EQ(p.batchDepth, 0);
    EXPECT_EQ(p.unbatchedWrites, 0);
}

TEST_F(IntraMatchTest, WinningRoundStaysLastAndIsRecordedOnce) {
    PegoraCurrentMatch& match = StartMatch(D::HARD, "A0BC", 4);
    ASSERT_TRUE(FinishWith("AB0C"));
    EXPECT_FALSE(match.finished);
    ASSERT_TRUE(FinishWith("A0BC"));
    EXPECT_TRUE(match.finished);
    ASSERT_EQ(match.rounds.size(), 2u);
    // A won round can still have an empty hint slot, because the code's empty hole earns no pin.
    // The win therefore cannot be recognised by a full row of black pins on levels with empty
    // holes.
    EXPECT_EQ(Hints(*match.getCurrentRound()), "BBB-");
    EXPECT_EQ(host.starAnims, std::vector<int>{4});
    EXPECT_EQ(host.matchesFinished, 1);
    // Asking again after the win returns false and leaves the counter at 1, so the end of a match
    // is handled once however often it is checked.
    EXPECT_FALSE(rules().checkIfMatchEnded());
    EXPECT_EQ(host.matchesFinished, 1);

    // The end of the match clears the board's game in progress; no later finish, forced or not,
    // may add a round to the won match or store a game in progress again.
    host.progress = {};
    for (const bool force : {false, true}) {
        // Time moves on so that the one-second guard cannot be what refuses these finishes.
        host.now += 1.0f;
        EXPECT_FALSE(rules().FinishCurrentRound(force)) << force;
        EXPECT_EQ(match.rounds.size(), 2u);
        EXPECT_TRUE(host.progress.times.empty() && host.progress.counts.empty() && host.progress.strs.empty());
        EXPECT_EQ(host.matchesFinished, 1);
    }
}

TEST_F(IntraMatchTest, ForcedFinishOfAnEmptyTwoPlayerRound) {
    // Built by hand because StartMatch makes only regular boards. This one has board number -1,
    // and the match must also be flagged as multiplayer before the finish.
    auto board = PegoraStaticBoardRawData::CreateMultiplayerBoardData(D::MEDIUM, 2, "ABCD");
    host.selectedDiff = &D::MEDIUM;
    host.currentMatch = std::make_unique<PegoraCurrentMatch>(host, board);
    host.currentMatch->isMultiplayerMatch = true;
    host.currentMatch->StartNewRound();
    rules().lastRoundFinishedTime = host.now;  // within the one-second guard
    EXPECT_FALSE(rules().FinishCurrentRound(false));
    // Force passes both obstacles at once, the empty guess and the time guard. The round is closed
    // without pins and a new one opens, but the finish stores no time or round text for a
    // multiplayer match.
    EXPECT_TRUE(rules().FinishCurrentRound(true));
    ASSERT_EQ(host.currentMatch->rounds.size(), 2u);
    EXPECT_EQ(Hints(*host.currentMatch->rounds[0]), "----");
    EXPECT_TRUE(host.progress.times.empty() && host.progress.strs.empty());
}

TEST_F(IntraMatchTest, PlacingPins) {
    StartMatch(D::EASY, "ABCD");
    // The pins go 0B00, AB00, ABC0, ABCD: the filled hole 1 is skipped, so the second call lands
    // on hole 2. Each setter returns the hole it changed, or -1 when it changed nothing.
    Guess("0B00");
    EXPECT_EQ(rules().getFirstEmptyIndexOfCurrentRound(), 0);
    EXPECT_EQ(rules().setFirstEmptyPinOfCurrentRoundTo(C::RED), 0);
    EXPECT_EQ(rules().setFirstEmptyPinOfCurrentRoundTo(C::GREEN), 2);
    EXPECT_EQ(rules().setCurrentRoundGuessColorTo(3, C::YELLOW), 3);
    EXPECT_EQ(host.currentMatch->getCurrentRound()->GetRoundString(), "ABCD");
    EXPECT_EQ(rules().getFirstEmptyIndexOfCurrentRound(), -1);
    EXPECT_EQ(rules().setFirstEmptyPinOfCurrentRoundTo(C::PINK), -1);
    // Setting EMPTY takes a pin out again and counts as a successful change. The two calls after
    // it use indexes just outside holes 0 to 3 and must leave the round as it is.
    EXPECT_EQ(rules().setCurrentRoundGuessColorTo(1, C::EMPTY), 1);
    EXPECT_EQ(rules().setCurrentRoundGuessColorTo(-1, C::PINK), -1);
    EXPECT_EQ(rules().setCurrentRoundGuessColorTo(4, C::PINK), -1);
    EXPECT_EQ(host.currentMatch->getCurrentRound()->GetRoundString(), "A0CD");
}

// The host has no current match until StartMatch runs. Even a forced finish returns false then,
// and no error is reported, so callers need not check for a match first.
TEST_F(IntraMatchTest, WithoutAMatchEverythingIsASafeNoOp) {
    EXPECT_EQ(rules().setCurrentRoundGuessColorTo(0, C::RED), -1);
    EXPECT_EQ(rules().setFirstEmptyPinOfCurrentRoundTo(C::RED), -1);
    EXPECT_FALSE(rules().GetRoundFinishableStatus().isFinishable);
    EXPECT_FALSE(rules().FinishCurrentRound(true));
    EXPECT_FALSE(rules().checkIfMatchEnded());
    rules().UpdateHintsForAllRounds();
    EXPECT_TRUE(host.errors.empty());
}

}  // namespace
