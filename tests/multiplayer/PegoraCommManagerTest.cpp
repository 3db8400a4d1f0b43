// The server client on the headless engine: command shapes, one reply per frame, every handler's
// screen changes and flags, and replies that come late, twice, out of order or malformed.
#include "multiplayer/PegoraCommManager.h"

#include <gtest/gtest.h>

#include <functional>

#include <map>

#include "MultiplayerFixture.h"
#include "multiplayer/PegoraMultiplayerMatch.h"
#include "persistence/PegoraPrefsManager.h"
#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraDifficultyType.h"
#include "rules/PegoraInterMatchManager.h"
#include "rules/PegoraIntraMatchManager.h"
#include "shell/PegoraTranslationManager.h"

namespace {

using mp_test::header;
using mp_test::MultiplayerTest;
using mp_test::Report;
using mp_test::reportReply;
using mp_test::runningReport;

// Adds nothing to the shared fixture but a suite name of its own; the table-driven and stray-reply
// fixtures below derive from it. A request stays in flight in the fake HTTP client until the test
// answers or fails it, so each test chooses when, and in what order, the replies arrive.
class CommManager : public MultiplayerTest {};

TEST_F(CommManager, JoinCarriesTheBaseFieldsFirstAndRemembersTheCode) {
    // Both flags start as true, so the checks after the call prove that sending a join clears
    // them, not that they were false anyway.
    comm().hasFailedJoiningMatch = comm().hasAbandonedMatches = true;
    comm().DoJoinMatch(4321, true);
    EXPECT_FALSE(comm().hasFailedJoiningMatch);
    EXPECT_FALSE(comm().hasAbandonedMatches);
    EXPECT_EQ(comm().GetLastMatchCode(), 4321);
    ASSERT_EQ(http.requests().size(), 1u);
    const auto& request = http.requests()[0];
    EXPECT_EQ(request.url, "http://127.0.0.1:8787/drovikapi/PegoraAPI");
    EXPECT_EQ(request.contentType, "application/json");
    const std::string token = hub().prefsManager->GetUniqueDeviceId();
    // An exact comparison, so it fixes the order of the fields as well as their values. The
    // parameters travel as JSON text inside a JSON string, which is why their quotes are escaped
    // once more than those of the outer fields.
    EXPECT_EQ(request.body, "{\"cmdName\":\"CmdPegoraJoinMatch\",\"cmdVersion\":1,\"jsonContents\":"
                            "\"{\\\"clientVersion\\\":101,\\\"accountToken\\\":\\\"" + token +
                                "\\\",\\\"privateCode\\\":4321,\\\"isRematch\\\":true}\"}");
}

// One way a join can end and what the player is left with. The body counts only when
// networkFailure is false; a failed transfer has none.
struct JoinReplyCase {
    const char* name;
    bool networkFailure;
    std::string body;
    const char* screenAfter;
    bool failed, abandoned;
    bool serverErrorToast;
};

class JoinReplies : public CommManager, public ::testing::WithParamInterface<JoinReplyCase> {};

TEST_P(JoinReplies, SetTheFlagsAndScreenOfTheirRow) {
    const JoinReplyCase& c = GetParam();
    open("MultiplayerScene");
    comm().DoJoinMatch(0, false);
    if (c.networkFailure)
        http.fail("Couldn't connect to server");
    else
        http.reply(200, c.body);
    // The lobby shows (and clears) a refusal in the frame the reply arrives in, so read the flags
    // as the HTTP poll that starts that frame leaves them.
    http.poll();
    EXPECT_EQ(comm().hasFailedJoiningMatch, c.failed);
    EXPECT_EQ(comm().hasAbandonedMatches, c.abandoned);
    settle();
    EXPECT_EQ(engine::activeSceneName(), c.screenAfter);
    // The expected text is taken from the translation manager, so a change of wording does not
    // break the table.
    const std::string serverError(hub().translationManager->GetToastMessage(TOAST_SERVER_ERROR));
    // Compared in both directions: a row with false fails if the server error shows, yet leaves
    // room for another toast, such as the one for a refusal.
    EXPECT_EQ(toastText() == serverError, c.serverErrorToast) << toastText();
}

// An ERROR status sets the failed flag, and the reason ABANDONED_MATCHES sets the second one as
// well. A body with no status sets neither and leaves the lobby on screen. The last argument turns
// the row's name into the test's name, so names must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, JoinReplies,
    ::testing::Values(JoinReplyCase{"Accepted", false, header("OK"), "JoiningMatchScene", false, false, false},
                      JoinReplyCase{"Abandoned", false, header("ERROR", "ABANDONED_MATCHES"), "MultiplayerScene",
                                    true, true, false},
                      JoinReplyCase{"Refused", false, header("ERROR", "NO_SLOT"), "MultiplayerScene", true, false,
                                    false},
                      // No server: no flag, but the player is told (the play button must not seem dead).
                      JoinReplyCase{"Unreachable", true, "", "MultiplayerScene", false, false, true},
                      JoinReplyCase{"NoStatus", false, "{\"responseId\":3}", "MultiplayerScene", false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommManager, CancelReturnsToTheLobbyOnAnyStatusButNotOnANetworkFailure) {
    open("JoiningMatchScene");
    comm().DoCancelJoin();
    http.fail("timed out");
    settle();
    EXPECT_EQ(engine::activeSceneName(), "JoiningMatchScene");
    comm().DoCancelJoin();
    // The joining screen's own checks are in flight too; answer only the cancel.
    http.replyTo(http.requests().size() - 1, 200, header("ERROR", "NOT_WAITING"));
    settle();
    // The server refused this cancel, and the lobby opens all the same: what counts is that a
    // status came back, not which one.
    EXPECT_EQ(engine::activeSceneName(), "MultiplayerScene");
}

// A row for one answer to the ongoing-match check. Type 0 is no match, 2 one still waiting for an
// opponent, 3 a finished one, and 42 a value the client does not know. Type 1, a running match,
// has its own test below.
struct CheckCase {
    const char* name;
    const char* screenBefore;
    int matchInfoType;
    const char* screenAfter;
};

class CheckReplies : public CommManager, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckReplies, MoveOnlyWhereTheirRowSays) {
    const CheckCase& c = GetParam();
    open(c.screenBefore);
    // The number of requests so far is also the index of the next one. The joining screen has
    // already sent its own check as request 0, so there the check made below is request 1, and
    // replyTo reaches that one and not the screen's.
    const std::size_t before = http.requests().size();
    Report r;
    r.matchInfoType = c.matchInfoType;
    // A screen requested again would be rebuilt, and the marker gone with its old root.
    engine::View& marker = engine::View::create("UnchangedMarker");
    comm().DoCheckHasOngoingMatch();
    http.replyTo(before, 200, reportReply(r));
    settle();
    EXPECT_EQ(engine::activeSceneName(), c.screenAfter);
    // Both sides are truth values that must agree. WaitingOnJoining needs the marker still there,
    // WaitingOnMenu needs it gone; comparing scene names alone would miss a reload of the same
    // screen.
    EXPECT_EQ(engine::findActiveView("UnchangedMarker") == &marker, std::string(c.screenBefore) == c.screenAfter);
}

// The same answer acts differently by screen: with no match the menu stays, while the joining
// screen has nothing left to wait for and gives way to the lobby. An unknown type on the joining
// screen is treated like no match.
INSTANTIATE_TEST_SUITE_P(
    Table, CheckReplies,
    ::testing::Values(CheckCase{"WaitingOnJoining", "JoiningMatchScene", 2, "JoiningMatchScene"},
                      CheckCase{"WaitingOnMenu", "MenuScene", 2, "JoiningMatchScene"},
                      CheckCase{"NoneOnMenu", "MenuScene", 0, "MenuScene"},
                      CheckCase{"FinishedOnMenu", "MenuScene", 3, "MenuScene"},
                      CheckCase{"NoneOnJoining", "JoiningMatchScene", 0, "MultiplayerScene"},
                      CheckCase{"UnknownOnJoining", "JoiningMatchScene", 42, "MultiplayerScene"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommManager, ARunningMatchIsBuiltOnMediumWithItsFinishedTurnsAsRoundsWithHints) {
    open("MenuScene");
    // A choice other than MEDIUM, so that the check below shows the match replacing what the
    // player had selected.
    hub().SetSelectedDiff(PegoraDifficultyType::HARD);
    comm().DoCheckHasOngoingMatch();
    // Turn 4 is the opponent's (player 2), with three finished turns and the draft AB. Three
    // finished rounds and the open one make the four rounds expected below.
    http.reply(200, reportReply(runningReport(4, 2, {"AABB", "ABDC", "DCBA"}, "AB")));
    settle();
    EXPECT_EQ(engine::activeSceneName(), "MatchScene");
    EXPECT_EQ(hub().selectedDiff, &PegoraDifficultyType::MEDIUM);
    PegoraCurrentMatch& m = *hub().currentMatch;
    EXPECT_TRUE(m.isMultiplayerMatch);
    // A match built from a report has no board of its own, so the id is -1 where a solo board has
    // its number.
    EXPECT_EQ(m.GetBoardId(), -1);
    EXPECT_EQ(m.boardRawData->diffType, &PegoraDifficultyType::MEDIUM);
    ASSERT_EQ(m.rounds.size(), 4u);
    EXPECT_EQ(m.rounds[1]->GetRoundString(), "ABDC");
    // ABDC against ABCD: two BLACK, two WHITE.
    EXPECT_EQ(m.rounds[1]->guessHint[0], &PegoraHintColorType::BLACK);
    // A and B stand in their places and give the blacks at 0 and 1; D and C are swapped, so the
    // whites start at index 2.
    EXPECT_EQ(m.rounds[1]->guessHint[2], &PegoraHintColorType::WHITE);
    // The turn in progress starts empty on this device (the opponent's draft shows with the next report).
    EXPECT_EQ(m.rounds[3]->GetRoundString(), "0000");
    EXPECT_EQ(PegoraMultiplayerMatch::GetServerTurn(m), 4);
}

// Requests sent again every second give up after a few seconds, so a server that stops answering
// holds only a few of them; the others wait as long as the HTTP client lets any exchange wait.
TEST_F(CommManager, OnlyTheRepeatedRequestsCarryAShortTimeLimit) {
    const long repeated = PegoraCommManager::REPEATED_REQUEST_TIMEOUT_MS;
    const struct {
        const char* what;
        std::function<void(PegoraCommManager&)> send;
        // 0 means the request sets no limit of its own. Drafts and finished turns go through the
        // same method, and its second argument alone decides which limit applies.
        long limit;
    } cases[] = {
        {"check", [](PegoraCommManager& c) { c.DoCheckHasOngoingMatch(); }, repeated},
        {"poll", [](PegoraCommManager& c) { c.DoRequestOngoingMatchUpdate(); }, repeated},
        {"draft", [](PegoraCommManager& c) { c.DoSendCurrentTurnDraft("AB00", false); }, repeated},
        {"finished turn", [](PegoraCommManager& c) { c.DoSendCurrentTurnDraft("ABCD", true); }, 0},
        {"join", [](PegoraCommManager& c) { c.DoJoinMatch(0, false); }, 0},
        {"cancel", [](PegoraCommManager& c) { c.DoCancelJoin(); }, 0},
        {"exit", [](PegoraCommManager& c) { c.DoSendExitLiveMatch(); }, 0},
    };
    EXPECT_GT(repeated, 2000) << "shorter than a slow answer on a phone network";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = http.requests().size();
        c.send(comm());
        // Exactly one new request per call, which makes back() the one just sent. Nothing is
        // answered between the cases, so this also shows that a command goes out while earlier
        // ones are still waiting.
        ASSERT_EQ(http.requests().size(), before + 1);
        EXPECT_EQ(http.requests().back().timeoutMs, c.limit);
    }
}

TEST_F(CommManager, TwoRepliesCompletedInOneFrameAreBothHandledInItInCompletionOrder) {
    open("JoiningMatchScene");  // its first check is request 0, still in flight
    comm().DoJoinMatch(0, false);
    comm().DoCancelJoin();
    // Request 1 is the join and 2 the cancel. Answering them in reverse makes the order of
    // completion differ from the order of sending, so the test can tell which one the handlers
    // follow.
    http.replyTo(2, 200, header("ERROR", "first"));
    http.replyTo(1, 200, header("ERROR", "second"));
    http.poll();  // what starts the next frame: both handlers run, the cancel's first
    EXPECT_TRUE(comm().pendingHandleResponse.empty());
    EXPECT_TRUE(comm().hasFailedJoiningMatch);  // the join's refusal was handled after the cancel's
    settle();
    EXPECT_EQ(engine::activeSceneName(), "MultiplayerScene");
}

TEST_F(CommManager, AnUpdateThatNoLongerDescribesAMatchGoesToTheMenuWithTheServerErrorToast) {
    open("MatchScene");
    hub().SetCurrentMatch(
        PegoraMultiplayerMatch::createMultiplayerMatch(hub(), PegoraDifficultyType::MEDIUM, runningReport(1, 1), 0));
    // Well formed, and a normal answer to the ongoing-match check, but no valid state for a match
    // that is already being played.
    Report waiting;
    waiting.matchInfoType = 2;
    comm().DoRequestOngoingMatchUpdate();
    http.reply(200, reportReply(waiting));
    settle();
    EXPECT_EQ(engine::activeSceneName(), "MenuScene");
    EXPECT_EQ(toastText(), hub().translationManager->GetToastMessage(TOAST_SERVER_ERROR));
}

TEST_F(CommManager, AnExitIsCountedOnceEvenWhenConfirmedTwice) {
    open("MatchScene");
    hub().SetCurrentMatch(
        PegoraMultiplayerMatch::createMultiplayerMatch(hub(), PegoraDifficultyType::MEDIUM, runningReport(1, 1), 0));
    // Both exits are sent before either is answered. The first OK ends and counts the match; the
    // second finds no match left and must not raise the count to 2.
    comm().DoSendExitLiveMatch();
    comm().DoSendExitLiveMatch();
    answerAll(header("OK"));
    EXPECT_EQ(hub().currentMatch, nullptr);
    EXPECT_EQ(hub().prefsManager->GetNumberOfMultiplayerMatchesFinished(), 1);
    EXPECT_EQ(engine::activeSceneName(), "MultiplayerScene");
}

TEST_F(CommManager, ReadingFailuresAreReportedAndDroppedAndNetworkFailuresReportedAsSuch) {
    open("MenuScene");
    comm().DoCheckHasOngoingMatch();
    // The transfer itself succeeds with status 200, so this failure appears only when the body is
    // parsed. The refused connection below has no body at all and is logged with a different text.
    http.reply(200, "<html>502 Bad Gateway</html>");
    settle();
    comm().DoCheckHasOngoingMatch();
    http.fail("Connection refused");
    settle();
    EXPECT_TRUE(log.contains("JSON_CLOUD_PARSE_ERROR"));
    EXPECT_TRUE(log.contains("HTTP request failed: Connection refused"));
    EXPECT_EQ(engine::activeSceneName(), "MenuScene");
    EXPECT_TRUE(comm().pendingHandleResponse.empty());
}

// ---- Connection health ----

// How one exchange ends, and whether the server thereby answered (ending a lost connection).
struct ExchangeEnd {
    const char* name;
    int status;  // 0: a transfer failure
    bool answered;
};

class ConnectionHealth : public CommManager, public ::testing::WithParamInterface<ExchangeEnd> {};

TEST_P(ConnectionHealth, OnlyTheServersOwnAnswerEndsALostConnection) {
    open("MenuScene");
    EXPECT_FALSE(comm().SecondsUntilConnectionLost().has_value()) << "nothing sent, nothing awaited";
    comm().DoCheckHasOngoingMatch();
    // The limit is three seconds of waiting: after 2.9 about 0.1 is left, and another 0.2 passes
    // it. The tolerance of 0.05 allows for time advancing in whole frames.
    runFor(2.9);
    EXPECT_FALSE(comm().IsConnectionLost());
    EXPECT_NEAR(*comm().SecondsUntilConnectionLost(), 0.1, 0.05);
    runFor(0.2);
    EXPECT_TRUE(comm().IsConnectionLost()) << "a request left waiting counts as failed";
    // Rows other than 200 all carry the same ERROR body, so the HTTP status alone separates 429,
    // which counts as an answer, from 502 and 503, which do not.
    if (GetParam().status == 0) http.fail("Connection refused");
    else http.reply(GetParam().status, header(GetParam().status == 200 ? "OK" : "ERROR"));
    settle();
    EXPECT_EQ(comm().IsConnectionLost(), !GetParam().answered);
    // An answer empties the countdown, as before the first request. Otherwise it keeps a value
    // even though the exchange is over, because the connection still counts as lost.
    EXPECT_EQ(comm().SecondsUntilConnectionLost().has_value(), !GetParam().answered);
}

INSTANTIATE_TEST_SUITE_P(Table, ConnectionHealth,
                         ::testing::Values(ExchangeEnd{"Ok", 200, true},
                                           // A refusal over the rate limit is an answer all the same.
                                           ExchangeEnd{"TooManyRequests", 429, true},
                                           // A proxy in front of a server that is down.
                                           ExchangeEnd{"BadGateway", 502, false},
                                           ExchangeEnd{"Unavailable", 503, false},
                                           ExchangeEnd{"TransferFailure", 0, false}),
                         [](const ::testing::TestParamInfo<ExchangeEnd>& info) { return info.param.name; });

// ---- Replies that are late, repeated, out of order or malformed ----

// A board in progress with two stored rounds: what a stray reply must never touch.
class StrayReplies : public CommManager {
protected:
    void SetUp() override {
        CommManager::SetUp();
        resources.set("MEDIUMBOARDDATA", "1;MEDIUM;4;0;ABCD\n");
        // The cache is static and may hold boards read by an earlier test; without clearing it,
        // the row set above might never be read.
        PegoraStaticBoardRawData::ClearBoardDataCache();
        hub().SetSelectedDiff(PegoraDifficultyType::MEDIUM);
        ASSERT_TRUE(hub().interMatchManager->startOrResumeMatch(1));
        for (const char* guess : {"AABB", "BBCC"}) {
            hub().currentMatch->getCurrentRound()->UpdateRoundPins(guess);
            // Moves the last finish far into the past, because the two rounds are finished with no
            // game time between them.
            hub().intraMatchManager->lastRoundFinishedTime = -100;
            ASSERT_TRUE(hub().intraMatchManager->FinishCurrentRound(true));
        }
        hub().prefsManager->GetUniqueDeviceId();  // made by the first command otherwise
        // Taken last, once the board, its rounds and the device id are stored, so any later
        // difference comes from a reply.
        storedBefore = stored();
    }
    // A map, so the comparison depends on keys and values and not on the order in which the store
    // lists them.
    std::map<std::string, platform::PreferenceStore::Value> stored() const {
        std::map<std::string, platform::PreferenceStore::Value> out;
        for (const auto& e : store.entries()) out[e.key] = e.value;
        return out;
    }
    std::map<std::string, platform::PreferenceStore::Value> storedBefore;
};

TEST_F(StrayReplies, LateUpdatesAndExitsNeverTouchABoardStartedSince) {
    open("MatchScene");
    // Replies of a two-player match left earlier, in every shape the server could send.
    Report finished = runningReport(3, 2, {"AABB", "ABCD"});
    finished.matchInfoType = 3;
    finished.finishedVictoryPlayerNum = 2;
    // In turn: a running match further on than the board, a finished one, a bare OK, and an OK
    // whose contents are no report.
    const std::vector<std::string> bodies{reportReply(runningReport(5, 2, {"A", "B", "C", "D"}, "DDDD")),
                                          reportReply(finished), header("OK"), header("OK", "", "{\"x\":1}")};
    for (const auto& body : bodies) {
        // Three commands are in flight when the body arrives, so each of the four bodies reaches
        // all three handlers: twelve stray replies in total.
        comm().DoRequestOngoingMatchUpdate();
        comm().DoSendExitLiveMatch();
        comm().DoSendCurrentTurnDraft("ABCD", true);
        answerAll(body);
    }
    // The board stays the current match, and nothing stored changed.
    ASSERT_NE(hub().currentMatch, nullptr);
    EXPECT_FALSE(hub().currentMatch->isMultiplayerMatch);
    // The two rounds finished in SetUp and the open one. The running report is at turn 5 with four
    // finished turns, so applying it would change this number.
    EXPECT_EQ(hub().currentMatch->rounds.size(), 3u);
    EXPECT_EQ(stored(), storedBefore);
    EXPECT_EQ(engine::activeSceneName(), "MatchScene");
}

TEST_F(StrayReplies, WrongTypedOrTruncatedRepliesNeverCrashNorStoreAnything) {
    open("MenuScene");
    // The bodies get further into the reader as the list goes on: text that is not JSON, JSON that
    // is no object, wrong types in the outer fields, wrong types in the contents, then contents of
    // the right type with impossible values. Both pin shifts fit a 32-bit integer, so only a check
    // of their range can reject them.
    const std::vector<std::string> bodies{
        "",
        "{",
        "[]",
        "null",
        "{\"status\":7}",
        "{\"status\":\"OK\",\"contentsJSON\":{\"matchInfoType\":1}}",
        header("OK", "", "{\"matchInfoType\":\"1\"}"),
        header("OK", "", "{\"matchInfoType\":1,\"previousTurns\":\"AABB\"}"),
        header("OK", "", "{\"matchInfoType\":1,\"turnTimeLeft\":99999999999}"),
        header("OK", "", "{\"matchInfoType\":1,\"secretCode\":\"AB!D\"}"),
        header("OK", "", "{\"matchInfoType\":1,\"secretCode\":\"\"}"),
        header("OK", "", "{\"matchInfoType\":1,\"secretCode\":\"ABCDABCDABCD\"}"),
        header("OK", "", "{\"matchInfoType\":1,\"secretCode\":\"ABCD\",\"availablePinsShift\":-5}"),
        header("OK", "", "{\"matchInfoType\":1,\"secretCode\":\"ABCD\",\"availablePinsShift\":2000000000}"),
        [] {
            // Each field has a valid type, but the counts disagree: a match in turn 1 has no
            // finished turns, and this one claims 100000.
            Report r = runningReport(1, 1, std::vector<std::string>(100000, "AAAA"));
            return reportReply(r);
        }(),
    };
    for (const auto& body : bodies) {
        comm().DoCheckHasOngoingMatch();
        answerAll(body);
        // An accepted running report would open the match screen, so staying on the menu shows
        // that the body was refused. The body is printed to tell which entry failed.
        EXPECT_EQ(engine::activeSceneName(), "MenuScene") << body;
    }
    // The board is still the current match; nothing was stored.
    ASSERT_NE(hub().currentMatch, nullptr);
    // Id 1 is the solo board from SetUp; a match built from a report would have -1.
    EXPECT_EQ(hub().currentMatch->GetBoardId(), 1);
    EXPECT_EQ(stored(), storedBefore);
}

TEST_F(StrayReplies, ACheckReplyForTheMatchOnShowDoesNotRebuildIt) {
    open("MenuScene");
    // Both checks leave before the match exists, so the second reply arrives when the first has
    // already opened the match screen.
    comm().DoCheckHasOngoingMatch();
    comm().DoCheckHasOngoingMatch();
    http.reply(200, reportReply(runningReport(1, 1)));
    settle();
    ASSERT_EQ(engine::activeSceneName(), "MatchScene");
    PegoraCurrentMatch* shown = hub().currentMatch.get();
    // Pins placed by the player between the two replies. A rebuilt match would be a new object
    // with an empty round, 0000, so the pointer and the row check the same rule from two sides.
    shown->getCurrentRound()->UpdateRoundPins("AB");
    http.reply(200, reportReply(runningReport(1, 1)));
    settle();
    EXPECT_EQ(hub().currentMatch.get(), shown);
    EXPECT_EQ(shown->getCurrentRound()->GetRoundString(), "AB00");
}

}  // namespace
