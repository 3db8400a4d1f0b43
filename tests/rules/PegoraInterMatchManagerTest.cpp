// Tests of starting a board afresh and resuming its stored game in progress.
#include <gtest/gtest.h>

#include "RulesTestSupport.h"
#include "rules/PegoraInterMatchManager.h"

namespace {

using C = PegoraGuessColorType;
using D = PegoraDifficultyType;
using E = PegoraAnalyticsEventType;

class InterMatchTest : public rules_test::RulesTest {
protected:
    PegoraInterMatchManager inter{host};

    void SetUp() override {
        RulesTest::SetUp();
        // The fields are number, level, hole count, a further number and the code. EASY board 3
        // holds K, which is no colour code, so it can't be loaded. The HARD code has an empty
        // hole, and MEDIUM gets no text here.
        resources.texts["EASYBOARDDATA"] = "1;EASY;4;0;ABCD\n2;EASY;4;0;DCBA\n3;EASY;4;0;ABKD\n";
        resources.texts["HARDBOARDDATA"] = "1;HARD;4;0;A0BC\n";
    }

    // Writes what a game left in progress leaves behind: the time, the number of finished rounds,
    // and their texts numbered from 0. The time must be above zero for the board to be resumed.
    void Store(const D& diff, int board, int time, std::vector<std::string> rounds) {
        host.progress.SetCurrentBoardTimeInSec(diff, board, time);
        host.progress.SetCurrentBoardRoundCount(diff, board, int(rounds.size()));
        for (std::size_t k = 0; k < rounds.size(); ++k) {
            host.progress.SetCurrentBoardStr(diff, board, int(k), rounds[k]);
        }
    }
};

TEST_F(InterMatchTest, BoardWithoutStoredTimeStartsAfresh) {
    // With -1 nothing is stored at all; with 0 a round is stored too, and it must be ignored.
    // Events and progress are reset in each pass so that the single start event belongs to that
    // pass.
    for (int storedTime : {-1, 0}) {
        host.events.clear();
        host.progress = {};
        if (storedTime == 0) Store(D::EASY, 2, 0, {"ABCE"});
        ASSERT_TRUE(inter.startOrResumeMatch(2));
        PegoraCurrentMatch* match = host.currentMatch.get();
        ASSERT_NE(match, nullptr);
        EXPECT_EQ(match->GetBoardId(), 2);
        ASSERT_EQ(match->rounds.size(), 1u);
        EXPECT_EQ(match->getCurrentRound()->GetRoundString(), "0000");
        EXPECT_EQ(match->totalSecondsPlayed, 0);
        ASSERT_EQ(host.events.size(), 1u);
        EXPECT_EQ(host.events[0].type, E::START_NEW_MATCH);
        EXPECT_EQ(host.events[0].name, "BOARD_ID");
        EXPECT_EQ(host.events[0].value, "2");
    }
    EXPECT_EQ(host.selectionNumbers.back(), (std::pair<std::string, int>{"EASY", 2}));
}

TEST_F(InterMatchTest, ResumeRebuildsRoundsWithHintsAndAFreshOpenRound) {
    // The hints are not stored but worked out again from the code ABCD. In ABDC, A and B are in
    // place and D and C are swapped, which gives BBWW; in BACD the last two are in place instead.
    Store(D::EASY, 1, 75, {"ABDC", "BACD"});
    host.progress.SetCurrentBoardStr(D::EASY, 1, 2, "EEEE");  // the open round when left: not restored
    ASSERT_TRUE(inter.startOrResumeMatch(1));
    PegoraCurrentMatch& match = *host.currentMatch;
    ASSERT_EQ(match.rounds.size(), 3u);
    EXPECT_EQ(Hints(*match.rounds[0]), "BBWW");
    EXPECT_EQ(Hints(*match.rounds[1]), "BBWW");
    EXPECT_EQ(match.rounds[2]->GetRoundString(), "0000");
    // The count of 2 ends the restored rounds, so a fresh round takes number 2 and the stored
    // "EEEE" is not read.
    EXPECT_EQ(match.rounds[2]->roundIndex, 2);
    EXPECT_EQ(match.totalSecondsPlayed, 75);
    EXPECT_FALSE(match.finished);
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0].type, E::RESUME_MATCH);
    EXPECT_EQ(host.events[0].value, "1");
    EXPECT_TRUE(host.errors.empty());
}

TEST_F(InterMatchTest, RoundsWithEmptyHolesAreKeptOnlyWhereTheLevelAllowsThem) {
    Store(D::EASY, 1, 10, {"AB0D", "ABDC"});
    ASSERT_TRUE(inter.startOrResumeMatch(1));
    ASSERT_EQ(host.currentMatch->rounds.size(), 2u);
    EXPECT_EQ(host.currentMatch->rounds[0]->GetRoundString(), "ABDC");

    host.selectedDiff = &D::HARD;
    // HARD accepts one empty hole but not the two in "A00D". The two kept rounds and the new open
    // one make three, and "ABCD" moves from number 2 to 1 in the store.
    Store(D::HARD, 1, 10, {"AB0D", "A00D", "ABCD"});
    ASSERT_TRUE(inter.startOrResumeMatch(1));
    const auto& rounds = host.currentMatch->rounds;
    ASSERT_EQ(rounds.size(), 3u);
    EXPECT_EQ(rounds[0]->GetRoundString(), "AB0D");
    EXPECT_EQ(rounds[1]->GetRoundString(), "ABCD");
    EXPECT_EQ(rounds[1]->roundIndex, 1);
    EXPECT_EQ(rounds[2]->roundIndex, 2);
    EXPECT_EQ(host.progress.GetCurrentBoardRoundCount(D::HARD, 1), 2);
    EXPECT_EQ(host.progress.GetCurrentBoardStr(D::HARD, 1, 1), "ABCD");
}

// A stored round with a character that is no colour code is read with that hole empty, so the
// level's empty-hole rule decides whether the round is kept, and the match stays drawable and
// storable (only colour codes in its round strings).
TEST_F(InterMatchTest, StoredCharacterThatIsNoColourCountsAsAnEmptyHole) {
    // The '#' turns the first round into "AB0D", which EASY refuses for its empty hole, so only
    // "ABDC" and the new open round remain.
    Store(D::EASY, 1, 10, {"AB#D", "ABDC"});
    ASSERT_TRUE(inter.startOrResumeMatch(1));
    ASSERT_EQ(host.currentMatch->rounds.size(), 2u);
    EXPECT_EQ(host.currentMatch->rounds[0]->GetRoundString(), "ABDC");
    // The kept round moves down to number 0; its old number is free.
    EXPECT_EQ(host.progress.GetCurrentBoardStr(D::EASY, 1, 0), "ABDC");
    EXPECT_EQ(host.progress.GetCurrentBoardStr(D::EASY, 1, 1), "");

    host.selectedDiff = &D::HARD;
    // "AB#C" reads as "AB0C" with one empty hole and is kept. "x0BC" reads as "00BC" with two and
    // is dropped.
    Store(D::HARD, 1, 10, {"AB#C", "x0BC", "ABCD"});
    ASSERT_TRUE(inter.startOrResumeMatch(1));
    const auto& rounds = host.currentMatch->rounds;
    ASSERT_EQ(rounds.size(), 3u);
    EXPECT_EQ(rounds[0]->GetRoundString(), "AB0C");
    // Against the code A0BC, A and C are in place and B is in the wrong hole. The empty hole earns
    // nothing and shows as '-'.
    EXPECT_EQ(Hints(*rounds[0]), "BBW-");
    EXPECT_EQ(rounds[1]->GetRoundString(), "ABCD");
    EXPECT_EQ(rounds[1]->roundIndex, 1);
    EXPECT_EQ(host.progress.GetCurrentBoardRoundCount(D::HARD, 1), 2);
    EXPECT_TRUE(host.errors.empty());
}

TEST_F(InterMatchTest, MissingOrDamagedBoardKeepsTheCurrentMatch) {
    ASSERT_TRUE(inter.startOrResumeMatch(2));
    PegoraCurrentMatch* before = host.currentMatch.get();
    // Boards 0 and 4 have no line in the text, and 3 has a damaged code. The chosen number is
    // still recorded on failure, while the match keeps its address. The log is cleared in each
    // pass, so board 3 must stay last for its message to be found after the loop.
    for (int boardId : {0, 4, 3}) {
        log.errors.clear();
        EXPECT_FALSE(inter.startOrResumeMatch(boardId)) << boardId;
        EXPECT_EQ(host.currentMatch.get(), before);
        EXPECT_EQ(host.selectionNumbers.back(), (std::pair<std::string, int>{"EASY", boardId}));
        EXPECT_FALSE(log.errors.empty());
    }
    // The one event is from starting board 2; a failed load sends none.
    EXPECT_EQ(host.events.size(), 1u);
    EXPECT_TRUE(log.Contains("ERROR - invalid color code! K"));
    // Asked again because the loop has already cleared the message logged for board 0.
    inter.startOrResumeMatch(0);
    EXPECT_TRUE(log.Contains("START_OR_RESUME_NULL_PUZZLE_DATA - Error loading match"));
}

TEST_F(InterMatchTest, ValidRoundRule) {
    struct Case {
        const D* diff;
        const char* round;
        bool valid;
    };
    const Case cases[] = {
        {&D::EASY, "ABCD", true},   {&D::EASY, "AB0D", false},  {&D::MEDIUM, "AB0D", false},
        {&D::HARD, "AB0D", true},   {&D::HARD, "0B0D", false},  {&D::INSANE, "0BCD", true},
        {&D::INSANE, "0000", false},
    };
    for (const Case& c : cases) {
        // The rule takes the level from the host, not from the round, so the level must be set
        // before each check. On levels that allow empty holes, one passes and two or four do not.
        host.selectedDiff = c.diff;
        const auto round = PegoraMatchRoundGuess::BuildExistingRound(0, c.round, 4);
        EXPECT_EQ(inter.IsValidRound(*round), c.valid) << c.diff->diffCode << " " << c.round;
    }
}

// The counts follow a change of the selected level at once. A level without board text counts as
// zero boards.
TEST_F(InterMatchTest, CountsUseTheSelectedLevel) {
    EXPECT_EQ(inter.GetBoardCount(), 3);
    EXPECT_EQ(inter.GetBoardPinCount(2), 4);
    host.selectedDiff = &D::HARD;
    EXPECT_EQ(inter.GetBoardCount(), 1);
    host.selectedDiff = &D::MEDIUM;
    EXPECT_EQ(inter.GetBoardCount(), 0);
}

TEST_F(InterMatchTest, PlayedRoundsSurviveLeavingAndResuming) {
    ASSERT_TRUE(inter.startOrResumeMatch(1));
    PegoraIntraMatchManager& rules = host.intraMatchManager;
    Guess("ABDC");
    host.now += 1.0f;
    ASSERT_TRUE(rules.FinishCurrentRound(false));
    host.currentMatch->totalSecondsPlayed = 12;
    Guess("BADC");
    // The header stores 12 seconds and one finished round. "BADC" was not finished, so it is not
    // counted and is lost on resuming.
    host.currentMatch->SaveMatchHeaderOnly();  // leaving with the back button

    ASSERT_TRUE(inter.startOrResumeMatch(1));
    PegoraCurrentMatch& resumed = *host.currentMatch;
    ASSERT_EQ(resumed.rounds.size(), 2u);
    EXPECT_EQ(resumed.rounds[0]->GetRoundString(), "ABDC");
    EXPECT_EQ(Hints(*resumed.rounds[0]), "BBWW");
    EXPECT_EQ(resumed.totalSecondsPlayed, 12);
    // The resumed game must be playable to its end: guessing the code in the rebuilt match
    // finishes it.
    Guess("ABCD");
    host.now += 1.0f;
    ASSERT_TRUE(rules.FinishCurrentRound(false));
    EXPECT_TRUE(resumed.finished);
}

TEST_F(InterMatchTest, FinishedRoundsSurviveAGameKilledWithoutLeaving) {
    ASSERT_TRUE(inter.startOrResumeMatch(1));
    PegoraIntraMatchManager& rules = host.intraMatchManager;
    // Set before the first round is finished, because a stored time of zero would make the board
    // start afresh.
    host.currentMatch->totalSecondsPlayed = 12;
    Guess("ABDC");
    host.now += 1.0f;
    ASSERT_TRUE(rules.FinishCurrentRound(false));
    Guess("BADC");
    host.now += 1.0f;
    ASSERT_TRUE(rules.FinishCurrentRound(false));
    // Nothing here calls SaveMatchHeaderOnly, so finishing a round must itself have stored the
    // time and the count as well as the pins. Once the match is destroyed, the store is all that
    // the next start can read.
    host.currentMatch.reset();  // the app dies here: no back key, no header stored by the screen

    ASSERT_TRUE(inter.startOrResumeMatch(1));
    PegoraCurrentMatch& resumed = *host.currentMatch;
    // The two finished rounds and a new open one.
    ASSERT_EQ(resumed.rounds.size(), 3u);
    EXPECT_EQ(resumed.rounds[0]->GetRoundString(), "ABDC");
    EXPECT_EQ(resumed.rounds[1]->GetRoundString(), "BADC");
    EXPECT_EQ(resumed.rounds[2]->GetRoundString(), "0000");
}

}  // namespace
