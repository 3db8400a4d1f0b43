// The match server's behaviour through the real protocol, run once on the in-memory store and
// once on Redis: pairing, cancel, drafts, turns, the ways a match ends and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "ServerProcess.h"
#include "multiplayer/protocol/PegoraServerPalette.h"
#include "server/RuleBook.h"

namespace server_test {
namespace {

using namespace std::chrono_literals;
using Report = PegoraServerRawResponseInnerCheckOngoingMatchStatus;

// Runs a real server process for each test and drives it with Player clients that join, check,
// draft, cancel and exit as the app would. A test starts the server with its options, creates
// players on its port, pairs them, and then reads the outcome from the reports that Check returns.
// In those reports matchInfoType is 0 for no match, 2 while waiting, 1 while playing and 3 once
// finished. The suite runs on two stores, and the parameter picks which one SetUp and StartServer
// prepare. StartServer has to come before NewPlayer, which needs the server's port.
class ServerBehaviourTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "redis") {
            // GTEST_SKIP returns from SetUp and the test body does not run, so a machine without
            // Redis reports skipped tests and not failures.
            if (!RedisProcess::Available())
                GTEST_SKIP() << "redis-server is not installed (scripts/setup.sh installs it); Redis store not tested";
            ASSERT_TRUE(redis_.Start());
        }
    }

    // Starts the server with these options (and the Redis store for the redis run).
    void StartServer(std::vector<std::string> options = {}) {
        // The options are taken by value, so the store arguments can be appended here and a test
        // lists only the settings it is about.
        if (GetParam() == "redis") {
            options.push_back("--redis");
            options.push_back(redis_.Url());
        }
        ASSERT_TRUE(server_.Start(options));
    }

    // The player is tied to the port of the running server, so call this only after StartServer.
    Player NewPlayer(const std::string& name) { return Player(server_.Port(), MakeToken(name)); }

    // Joins both (a first) publicly and waits until both see the running match.
    void Pair(Player& a, Player& b, int code = 0) {
        // Code 0 is the public queue and any other code must be given to both. The joins go one
        // after the other, so a is already waiting when b arrives.
        ASSERT_EQ(a.Join(code).status, "OK");
        ASSERT_EQ(b.Join(code).status, "OK");
        ASSERT_TRUE(WaitUntil([&] { return a.Check().matchInfoType == 1 && b.Check().matchInfoType == 1; }, 3s));
    }

    // The player whose turn it is, of a and b.
    static Player& OnTurn(Player& a, Player& b) {
        // Every call asks the server again, so the answer follows the match: after a finished turn
        // the same call returns the other player. The result refers to one of the two arguments
        // and lives only as long as they do.
        const Report r = a.Check();
        return r.currentTurnPlayerNumber == r.localPlayerNumber ? a : b;
    }
    // Compares addresses, not names or numbers, and costs one more Check by a.
    static Player& OffTurn(Player& a, Player& b) { return &OnTurn(a, b) == &a ? b : a; }

    // A valid guess of the report's match that is not its code.
    static std::string WrongGuess(const Report& r) {
        // Only the first hole changes, which keeps the length and the palette valid. With a
        // palette starting "AB", the code "ACDE" gives "BCDE" and "CADE" gives "AADE". The same
        // report gives the same guess each time, which lets a test repeat a draft exactly.
        const std::string palette = PegoraServerPalette::Colours(r.availablePinsShift);
        std::string guess = r.secretCode;
        guess[0] = guess[0] == palette[0] ? palette[1] : palette[0];
        return guess;
    }

    // Declared before server_ so that it is destroyed after it: members go in reverse order, and
    // the server must not lose its store while it is still running.
    RedisProcess redis_;
    ServerProcess server_;
};

TEST_P(ServerBehaviourTest, PublicJoinsPairIntoOneMatchTheyBothSee) {
    StartServer();
    Player a = NewPlayer("a"), b = NewPlayer("b");
    EXPECT_EQ(a.Check().matchInfoType, 0);
    ASSERT_EQ(a.Join().status, "OK");
    EXPECT_EQ(a.Check().matchInfoType, 2);
    ASSERT_EQ(b.Join().status, "OK");
    ASSERT_TRUE(WaitUntil([&] { return a.Check().matchInfoType == 1; }, 3s));
    const Report ra = a.Check(), rb = b.Check();
    ASSERT_EQ(rb.matchInfoType, 1);
    EXPECT_EQ(ra.secretCode, rb.secretCode);
    EXPECT_EQ(ra.availablePinsShift, rb.availablePinsShift);
    EXPECT_EQ(ra.currentTurnPlayerNumber, rb.currentTurnPlayerNumber);
    EXPECT_NE(ra.localPlayerNumber, rb.localPlayerNumber);
    // Together with the check above, this proves that the player on turn is one of the two seated
    // here and not some third number.
    EXPECT_TRUE(ra.currentTurnPlayerNumber == ra.localPlayerNumber || ra.currentTurnPlayerNumber == rb.localPlayerNumber);
    EXPECT_EQ(ra.currentTurnNumber, 1);
    EXPECT_TRUE(ra.previousTurns.empty());
    EXPECT_EQ(ra.finishedVictoryPlayerNum, 0);
    // A turn lasts 45 seconds by default. The lower bound leaves almost five seconds for the
    // pairing and the calls before this report.
    EXPECT_GT(ra.turnTimeLeft, 40);
    EXPECT_LE(ra.turnTimeLeft, 45);
    // MEDIUM: 4 to 6 colours of the shift's palette, no empty hole.
    EXPECT_GE(ra.secretCode.size(), 4u);
    EXPECT_LE(ra.secretCode.size(), 6u);
    EXPECT_GE(ra.availablePinsShift, 0);
    EXPECT_LE(ra.availablePinsShift, 8);
    const std::string palette = PegoraServerPalette::Colours(ra.availablePinsShift);
    for (const char c : ra.secretCode) EXPECT_NE(palette.find(c), std::string::npos) << ra.secretCode;
    // No reply carries the other player's token.
    const auto header = a.CheckHeader();
    // The token is what identifies a player to the server, so it must not reach the opponent
    // through the raw contents either, where a parsed report would not show it.
    EXPECT_EQ(header.contentsJSON.find(b.Token()), std::string::npos);
}

TEST_P(ServerBehaviourTest, PrivateCodesPairOnlyEqualCodesAndSmallCodesAreRefused) {
    StartServer();
    Player a = NewPlayer("a"), b = NewPlayer("b"), c = NewPlayer("c"), d = NewPlayer("d");
    ASSERT_EQ(a.Join(4321).status, "OK");
    ASSERT_EQ(b.Join(0).status, "OK");     // public: not paired with a
    ASSERT_EQ(c.Join(9999).status, "OK");  // another code: not paired with a
    // A pairing that must not happen cannot be waited for, so the test gives a wrong one 200 ms to
    // show itself before looking.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(a.Check().matchInfoType, 2);
    EXPECT_EQ(b.Check().matchInfoType, 2);
    EXPECT_EQ(c.Check().matchInfoType, 2);
    ASSERT_EQ(d.Join(4321).status, "OK");
    ASSERT_TRUE(WaitUntil([&] { return d.Check().matchInfoType == 1; }, 3s));
    // No wait is needed here: once d sees the match, a must see it too, because both seats are
    // filled in one step.
    EXPECT_EQ(a.Check().matchInfoType, 1);
    EXPECT_EQ(a.Check().secretCode, d.Check().secretCode);
    EXPECT_EQ(b.Check().matchInfoType, 2);

    Player e = NewPlayer("e");
    // Both sides of the allowed range are tried: 1 and 999 are positive but too small, the others
    // are negative. Code 0 is not in the list because it means a public join.
    for (const int code : {1, 999, -1, -1000}) {
        const auto refused = e.Join(code);
        EXPECT_EQ(refused.status, "ERROR") << code;
        EXPECT_EQ(refused.reason, "INVALID_PRIVATE_CODE") << code;
    }
    // A refused join must leave no trace, so e is not waiting under any code.
    EXPECT_EQ(e.Check().matchInfoType, 0);
}

TEST_P(ServerBehaviourTest, JoinWhileWaitingReplacesTheCode) {
    StartServer();
    Player a = NewPlayer("a"), b = NewPlayer("b"), c = NewPlayer("c");
    ASSERT_EQ(a.Join(1111).status, "OK");
    // The second join moves a from 1111 to 2222 and does not add a second place. Otherwise b,
    // joining with 1111 below, would be paired with a.
    ASSERT_EQ(a.Join(2222).status, "OK");
    ASSERT_EQ(b.Join(1111).status, "OK");
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(b.Check().matchInfoType, 2);
    ASSERT_EQ(c.Join(2222).status, "OK");
    ASSERT_TRUE(WaitUntil([&] { return a.Check().matchInfoType == 1; }, 3s));
    EXPECT_EQ(c.Check().matchInfoType, 1);
    EXPECT_EQ(b.Check().matchInfoType, 2);
}

TEST_P(ServerBehaviourTest, CancelLeavesTheQueueAndNothingToCancelIsNoMatch) {
    StartServer();
    Player a = NewPlayer("a"), b = NewPlayer("b");
    // Cancel is for a waiting player and Exit for a playing one; a player who is neither gets the
    // same reason from both.
    EXPECT_EQ(a.Cancel().reason, "NO_MATCH");
    EXPECT_EQ(a.Exit().reason, "NO_MATCH");
    ASSERT_EQ(a.Join().status, "OK");
    EXPECT_EQ(a.Cancel().status, "OK");
    EXPECT_EQ(a.Check().matchInfoType, 0);
    const auto again = a.Cancel();
    EXPECT_EQ(again.status, "ERROR");
    EXPECT_EQ(again.reason, "NO_MATCH");
    ASSERT_EQ(b.Join().status, "OK");
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(b.Check().matchInfoType, 2);  // a is no longer there to pair with
    EXPECT_EQ(a.Check().matchInfoType, 0);
}

TEST_P(ServerBehaviourTest, DraftsOfThePlayerOnTurnReachTheOpponentAndBadDraftsAreRefused) {
    StartServer();
    Player a = NewPlayer("a"), b = NewPlayer("b");
    Pair(a, b);
    Player& on = OnTurn(a, b);
    Player& off = OffTurn(a, b);
    const Report r = on.Check();
    const std::size_t len = r.secretCode.size();
    const std::string palette = PegoraServerPalette::Colours(r.availablePinsShift);
    // Worked through: shift 0 gives (0 + 7) % 8 = 7, so 'H'; shift 1 gives 0, so 'A'; shift 8
    // gives 15 % 8 = 7, so 'H' again.
    const char outside = static_cast<char>('A' + (r.availablePinsShift + 7) % 8);  // the one MEDIUM colour left out

    // '0' stands for an empty hole. An unfinished draft may be mostly empty, so one colour in the
    // first hole is enough to recognise it at the opponent's side.
    std::string draft(len, '0');
    draft[0] = palette[2];
    ASSERT_EQ(on.Draft(draft, false).status, "OK");
    EXPECT_EQ(off.Check().currentTurnDraft, draft);
    EXPECT_EQ(on.Check().currentTurnNumber, 1);

    EXPECT_EQ(off.Draft(draft, false).reason, "NOT_YOUR_TURN");
    EXPECT_EQ(off.Draft(draft, true).reason, "NOT_YOUR_TURN");
    // For a code of length 4 these are drafts of 3 and 5 pins, a colour outside the palette, a
    // lower-case letter, a letter beyond the colours, blanks and nothing at all.
    const std::vector<std::string> bad = {std::string(len - 1, palette[0]), std::string(len + 1, palette[0]),
                                          std::string(len, outside),        std::string(len, 'a'),
                                          std::string(len, 'J'),           std::string(len, ' '),
                                          ""};
    for (const auto& d : bad) {
        // Sent as finished, so a bad draft that slipped through would end the turn and show in the
        // turn number checked after the loop.
        const auto refused = on.Draft(d, true);
        EXPECT_EQ(refused.status, "ERROR") << '"' << d << '"';
        EXPECT_EQ(refused.reason, "INVALID_DRAFT") << '"' << d << '"';
    }
    // Nothing of the match changed through the refusals.
    const Report still = off.Check();
    EXPECT_EQ(still.currentTurnDraft, draft);
    EXPECT_EQ(still.currentTurnNumber, 1);
    EXPECT_EQ(still.currentTurnPlayerNumber, r.currentTurnPlayerNumber);
    // A join while playing is refused.
    EXPECT_EQ(on.Join().reason, "ALREADY_IN_MATCH");
    EXPECT_EQ(off.Join(5555).reason, "ALREADY_IN_MATCH");
    EXPECT_EQ(off.Check().matchInfoType, 1);
}

TEST_P(ServerBehaviourTest, AFinishedDraftEndsTheTurnAndTheCodeWinsTheMatch) {
    StartServer();
    Player a = NewPlayer("a"), b = NewPlayer("b");
    Pair(a, b);
    // Pointers and not references, because the two roles are swapped after the first turn.
    Player* on = &OnTurn(a, b);
    Player* off = &OffTurn(a, b);
    const Report start = on->Check();
    const std::string wrong = WrongGuess(start);
    ASSERT_EQ(on->Draft(wrong, true).status, "OK");
    const Report second = off->Check();
    EXPECT_EQ(second.currentTurnNumber, 2);
    ASSERT_EQ(second.previousTurns.size(), 1u);
    EXPECT_EQ(second.previousTurns[0], wrong);
    EXPECT_EQ(second.currentTurnPlayerNumber, second.localPlayerNumber);
    EXPECT_EQ(second.currentTurnDraft, "");
    EXPECT_GT(second.turnTimeLeft, 40);
    // A repeated finish (a retry after a lost reply) answers as the first did and is not a second turn.
    EXPECT_EQ(on->Draft(wrong, true).status, "OK");
    // Still 2: had the repeat counted as a turn, the number would have moved on to 3.
    EXPECT_EQ(off->Check().currentTurnNumber, 2);
    // WrongGuess returns the same guess for the same report, so the secret code is what gets sent,
    // unfinished. It differs from the accepted draft, so it is not taken as a repeat and is
    // refused as out of turn.
    EXPECT_EQ(on->Draft(WrongGuess(start) == wrong ? start.secretCode : wrong, false).reason, "NOT_YOUR_TURN");
    // From here on names the player of turn 2, who is about to win.
    std::swap(on, off);

    ASSERT_EQ(on->Draft(start.secretCode, true).status, "OK");
    const Report wonOn = on->Check(), wonOff = off->Check();
    for (const Report* r : {&wonOn, &wonOff}) {
        EXPECT_EQ(r->matchInfoType, 3);
        // Both reports carry the winner's player number, so each client compares it with its own
        // number to tell a win from a loss.
        EXPECT_EQ(r->finishedVictoryPlayerNum, wonOn.localPlayerNumber);
        ASSERT_EQ(r->previousTurns.size(), 2u);
        EXPECT_EQ(r->previousTurns.back(), start.secretCode);
        EXPECT_EQ(r->secretCode, start.secretCode);
    }
    EXPECT_EQ(on->Draft(start.secretCode, true).status, "OK");  // the winning draft again: as the first
    // The repeat rule covers only the player who sent the winning draft. The same text from the
    // loser is a new command, and there is no running match for it.
    EXPECT_EQ(off->Draft(start.secretCode, true).reason, "NO_MATCH");
    EXPECT_EQ(off->Exit().reason, "NO_MATCH");
    // A new join leaves the finished match behind; the other still sees it.
    ASSERT_EQ(on->Join().status, "OK");
    EXPECT_EQ(on->Check().matchInfoType, 2);
    EXPECT_EQ(off->Check().matchInfoType, 3);
}

TEST_P(ServerBehaviourTest, MaxTurnsWithoutTheCodeIsADraw) {
    // The limit counts the turns of both players together, so 2 means one guess each.
    StartServer({"--max-turns", "2"});
    Player a = NewPlayer("a"), b = NewPlayer("b");
    Pair(a, b);
    for (int turn = 0; turn < 2; ++turn) {
        // Asked anew in each round, since the finished draft has handed the turn to the other
        // player.
        Player& on = OnTurn(a, b);
        ASSERT_EQ(on.Draft(WrongGuess(on.Check()), true).status, "OK");
    }
    for (Player* p : {&a, &b}) {
        const Report r = p->Check();
        EXPECT_EQ(r.matchInfoType, 3);
        // No winner is reported as zero or a negative number; a positive one would name a player.
        EXPECT_LE(r.finishedVictoryPlayerNum, 0);
        EXPECT_EQ(r.previousTurns.size(), 2u);
    }
}

TEST_P(ServerBehaviourTest, ATurnThatRunsOutTakesItsLastDraftOrAnEmptyGuess) {
    StartServer({"--turn-seconds", "2"});
    Player a = NewPlayer("a"), b = NewPlayer("b");
    Pair(a, b);
    Player& first = OnTurn(a, b);
    Player& second = OffTurn(a, b);
    const Report r = first.Check();
    EXPECT_LE(r.turnTimeLeft, 2);
    std::string draft(r.secretCode.size(), '0');
    // One colour in the second hole, for example "0D00" for a code of four holes. The pattern is
    // neither empty nor complete, so the recorded turn can only come from this draft.
    draft[1] = PegoraServerPalette::Colours(r.availablePinsShift)[3];
    ASSERT_EQ(first.Draft(draft, false).status, "OK");
    // Only the second player polls here, so the turn has to end without any further call from the
    // player whose time ran out.
    ASSERT_TRUE(WaitUntil([&] { return second.Check().currentTurnNumber == 2; }, 4s));
    Report after = second.Check();
    ASSERT_EQ(after.previousTurns.size(), 1u);
    EXPECT_EQ(after.previousTurns[0], draft);
    EXPECT_EQ(after.currentTurnPlayerNumber, after.localPlayerNumber);
    EXPECT_EQ(first.Draft(draft, false).reason, "NOT_YOUR_TURN");
    // The second player sends nothing, but keeps polling: his turn ends with an empty guess.
    ASSERT_TRUE(WaitUntil([&] { return first.Check().currentTurnNumber == 3; }, 4s));
    after = first.Check();
    ASSERT_EQ(after.previousTurns.size(), 2u);
    // An empty guess is recorded as one '0' per hole, so "0000" for a code of four, and not as an
    // empty string. The list keeps one full-length entry per turn.
    EXPECT_EQ(after.previousTurns[1], std::string(r.secretCode.size(), '0'));
    EXPECT_EQ(after.matchInfoType, 1);
}

TEST_P(ServerBehaviourTest, LeavingGivesTheOtherTheWinAndTheLeaverStillReadsTheEnd) {
    StartServer();
    Player a = NewPlayer("a"), b = NewPlayer("b");
    Pair(a, b);
    Player& on = OnTurn(a, b);
    const Report start = on.Check();
    ASSERT_EQ(on.Draft(WrongGuess(start), true).status, "OK");
    // a leaves whether or not it is on turn; the draft above has passed the turn on, and the
    // result must be the same in both cases.
    ASSERT_EQ(a.Exit().status, "OK");
    const Report ra = a.Check(), rb = b.Check();
    for (const Report* r : {&ra, &rb}) {
        EXPECT_EQ(r->matchInfoType, 3);
        EXPECT_EQ(r->finishedVictoryPlayerNum, rb.localPlayerNumber);
        ASSERT_FALSE(r->previousTurns.empty());
        // With a winner set but a last guess that is not the code, a client can tell that the
        // opponent left and did not solve it.
        EXPECT_NE(r->previousTurns.back(), r->secretCode);
    }
    EXPECT_EQ(a.Exit().reason, "NO_MATCH");
    EXPECT_EQ(b.Exit().reason, "NO_MATCH");
}

TEST_P(ServerBehaviourTest, LeavingDuringTheFirstTurnEndsWithNoTurns) {
    StartServer();
    Player a = NewPlayer("a"), b = NewPlayer("b");
    Pair(a, b);
    ASSERT_EQ(b.Exit().status, "OK");
    const Report r = a.Check();
    EXPECT_EQ(r.matchInfoType, 3);
    EXPECT_EQ(r.finishedVictoryPlayerNum, r.localPlayerNumber);
    EXPECT_TRUE(r.previousTurns.empty());
}

TEST_P(ServerBehaviourTest, PlayersWhoLeftTooManyMatchesAreRefusedAJoin) {
    StartServer({"--abandon-limit", "2"});
    Player leaver = NewPlayer("leaver");
    for (int i = 0; i < 2; ++i) {
        // A fresh opponent in each round keeps the count on the leaver alone. That the second Pair
        // succeeds also shows that one abandoned match is still below the limit of 2.
        Player other = NewPlayer("other" + std::to_string(i));
        Pair(leaver, other);
        ASSERT_EQ(leaver.Exit().status, "OK");
        // The opponent who stayed is not counted.
        EXPECT_EQ(other.Join().status, "OK");
        // Takes the opponent out of the public queue again. Left there, it would be paired with
        // the leaver in the next round in place of the new opponent.
        EXPECT_EQ(other.Cancel().status, "OK");
    }
    const auto refused = leaver.Join();
    EXPECT_EQ(refused.status, "ERROR");
    EXPECT_EQ(refused.reason, "ABANDONED_MATCHES");
    EXPECT_EQ(leaver.Join(4444).reason, "ABANDONED_MATCHES");
    // Not compared with 0, because the leaver may still be shown the finished match; it only must
    // not be waiting.
    EXPECT_NE(leaver.Check().matchInfoType, 2);
}

TEST_P(ServerBehaviourTest, APlayerSilentThroughTwoOwnTimeOutsHasLeft) {
    StartServer({"--turn-seconds", "1", "--abandon-limit", "1"});
    Player a = NewPlayer("a"), b = NewPlayer("b");
    Pair(a, b);
    // a goes silent; b keeps polling as the app does.
    Report r;
    // Each poll stores its report in r, so the checks below read the very report that showed the
    // end. The polling also keeps b from counting as silent, although b's turns run out as well.
    ASSERT_TRUE(WaitUntil([&] { return (r = b.Check()).matchInfoType == 3; }, 8s));
    EXPECT_EQ(r.finishedVictoryPlayerNum, r.localPlayerNumber);
    EXPECT_FALSE(!r.previousTurns.empty() && r.previousTurns.back() == r.secretCode);
    // The longest course is b, a, b, a when b starts: a's second time-out is then the fourth turn.
    // If a starts it is the third.
    EXPECT_LE(r.previousTurns.size(), 4u);
    EXPECT_EQ(a.Check().matchInfoType, 3);
    // With a limit of 1, a single match left by silence is enough, so silence counts like an Exit.
    EXPECT_EQ(a.Join().reason, "ABANDONED_MATCHES");
    EXPECT_EQ(b.Join().status, "OK");
}

TEST_P(ServerBehaviourTest, AWaitingPlayerWhoStopsCheckingIsDropped) {
    StartServer({"--wait-expire-seconds", "1"});
    Player a = NewPlayer("a"), b = NewPlayer("b"), c = NewPlayer("c");
    ASSERT_EQ(a.Join().status, "OK");
    // Longer than the one second a waiting player may go without a check, so a's place has lapsed
    // before b joins.
    std::this_thread::sleep_for(1500ms);
    ASSERT_EQ(b.Join().status, "OK");
    // b checks as the app does; it must not have been paired with the silent a.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(b.Check().matchInfoType, 2);
        // Well below the one-second limit, so b's own place stays alive while the test watches it.
        std::this_thread::sleep_for(300ms);
    }
    EXPECT_EQ(a.Check().matchInfoType, 0);
    ASSERT_EQ(c.Join().status, "OK");
    // Shows that b still holds a working place in the queue and that only a was dropped.
    ASSERT_TRUE(WaitUntil([&] { return b.Check().matchInfoType == 1; }, 3s));
}

TEST_P(ServerBehaviourTest, ARematchPairsTheSameTwoBeforeAnyoneElse) {
    StartServer();
    Player a = NewPlayer("a"), b = NewPlayer("b"), c = NewPlayer("c");
    Pair(a, b);
    ASSERT_EQ(a.Exit().status, "OK");
    // The second argument asks for a rematch with the last opponent. Code 0 alone would let a be
    // paired with anyone in the public queue.
    ASSERT_EQ(a.Join(0, true).status, "OK");
    ASSERT_EQ(c.Join().status, "OK");  // public, but a waits for b
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(a.Check().matchInfoType, 2);
    EXPECT_EQ(c.Check().matchInfoType, 2);
    ASSERT_EQ(b.Join(0, true).status, "OK");
    ASSERT_TRUE(WaitUntil([&] { return b.Check().matchInfoType == 1; }, 3s));
    EXPECT_EQ(a.Check().matchInfoType, 1);
    EXPECT_EQ(a.Check().secretCode, b.Check().secretCode);
    // c waited through the whole rematch and must not have been drawn into it.
    EXPECT_EQ(c.Check().matchInfoType, 2);
}

TEST_P(ServerBehaviourTest, ARematchNobodyAnswersBecomesAnOrdinaryJoinAfterTheWaitTime) {
    StartServer({"--wait-expire-seconds", "1"});
    Player a = NewPlayer("a"), b = NewPlayer("b"), c = NewPlayer("c");
    Pair(a, b);
    ASSERT_EQ(b.Exit().status, "OK");
    ASSERT_EQ(a.Join(0, true).status, "OK");  // waits for b alone, for a while
    ASSERT_EQ(c.Join().status, "OK");
    EXPECT_EQ(c.Check().matchInfoType, 2);
    // Both keep checking as the app does; once a's wait for b is over, a and c are paired.
    ASSERT_TRUE(WaitUntil(
        [&] {
            // Both results are taken before they are combined. With a plain && on the calls, c
            // would go unchecked while a still waits, and after one second without a check it
            // would be dropped from the queue.
            const bool aPlays = a.Check().matchInfoType == 1;  // both check every time
            const bool cPlays = c.Check().matchInfoType == 1;
            return aPlays && cPlays;
        },
        4s));
    EXPECT_EQ(a.Check().secretCode, c.Check().secretCode);
    // b may still see the finished match or nothing, depending on the time passed, but must not be
    // in the new one.
    EXPECT_NE(b.Check().matchInfoType, 1);
}

TEST_P(ServerBehaviourTest, AFinishedMatchIsReportedOnlyForItsKeepTime) {
    StartServer({"--finished-keep-seconds", "1"});
    Player a = NewPlayer("a"), b = NewPlayer("b");
    Pair(a, b);
    ASSERT_EQ(a.Exit().status, "OK");
    EXPECT_EQ(b.Check().matchInfoType, 3);
    // Both the one who left and the one who stayed must lose sight of the match, each going back
    // to 0.
    ASSERT_TRUE(WaitUntil([&] { return b.Check().matchInfoType == 0 && a.Check().matchInfoType == 0; }, 5s));
}

TEST_P(ServerBehaviourTest, ManyPlayersJoiningAtOnceEndInExactlyOneMatchEach) {
    // Simultaneous joins take turns at the one queue: a generous store time-out keeps a slow
    // machine from turning that wait into refusals, which this test is not about.
    StartServer({"--store-timeout-ms", "15000"});
    constexpr int kPlayers = 60;
    std::vector<std::unique_ptr<Player>> players;
    for (int i = 0; i < kPlayers; ++i) players.push_back(std::make_unique<Player>(NewPlayer("p" + std::to_string(i))));
    std::vector<std::thread> threads;
    // Each thread refers to an element of the vector, so the vector must not change until all
    // threads are joined below.
    for (auto& p : players) threads.emplace_back([&p] { const auto h = p->Join(); EXPECT_EQ(h.status, "OK") << h.reason; });
    for (auto& t : threads) t.join();
    std::map<std::string, std::vector<int>> bySeat;  // code+shift+turn player -> local numbers
    ASSERT_TRUE(WaitUntil(
        [&] {
            return std::all_of(players.begin(), players.end(), [](auto& p) { return p->Check().matchInfoType == 1; });
        },
        5s));
    for (auto& p : players) {
        const Report r = p->Check();
        // Groups the players by what those of one match have in common. Two matches that happen to
        // agree share a group, which then holds 1, 2, 1, 2.
        bySeat[r.secretCode + "/" + std::to_string(r.availablePinsShift) + "/" +
               std::to_string(r.currentTurnPlayerNumber)]
            .push_back(r.localPlayerNumber);
    }
    // Codes can repeat between matches; players of one match share everything above and are 1 and 2.
    int seated = 0;
    for (auto& [key, numbers] : bySeat) {
        // A group must hold as many players 1 as players 2, and nobody else: for 1, 2, 1, 2 that
        // is 2 of each, and 2 * 2 equals the size 4. A player seated twice or alone breaks the
        // balance.
        EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 1), std::count(numbers.begin(), numbers.end(), 2)) << key;
        EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 1) * 2, static_cast<long>(numbers.size())) << key;
        seated += static_cast<int>(numbers.size());
    }
    EXPECT_EQ(seated, kPlayers);
    const auto metrics = GetOnce(server_.Port(), "/metrics").body;
    // The server's own count must agree with the clients' view: 60 players make 30 running matches
    // and leave nobody waiting.
    EXPECT_NE(metrics.find("pegora_matches_running " + std::to_string(kPlayers / 2)), std::string::npos) << metrics;
    EXPECT_NE(metrics.find("pegora_players_waiting 0"), std::string::npos);
}

// The two strings are what SetUp and StartServer compare the parameter with. They also become the
// last part of the test names, so a new one may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stores, ServerBehaviourTest, ::testing::Values("memory", "redis"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace server_test
