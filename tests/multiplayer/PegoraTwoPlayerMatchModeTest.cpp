// The two-player operations of the match and the match screen's two-player mode, against a
// recording stand-in for the screen: reports applied to the rounds, the turn clock, the polling,
// and the ends of a match.
#include "multiplayer/PegoraTwoPlayerMatchMode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "MultiplayerFixture.h"
#include "multiplayer/PegoraMultiplayerMatch.h"
#include "multiplayer/protocol/PegoraServerBaseParams.h"
#include "persistence/PegoraPrefsManager.h"
#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraDifficultyType.h"
#include "screens/match/MatchSceneManager.h"
#include "shell/PegoraTranslationManager.h"

namespace {

namespace mp = PegoraMultiplayerMatch;
using mp_test::header;
using mp_test::MultiplayerTest;
using mp_test::Report;
using mp_test::runningReport;

// What the mode did to the screen.
class RecordingScreen final : public MatchModeScreen {
public:
    std::string headerText;
    std::string notice;  // the connection notice's text, "" while hidden
    bool finishUsable = true, helpShown = true, pinsFull = true;
    std::vector<PegoraRgba> clockColors;
    std::vector<std::string> headerSizedFor;
    int redraws = 0, finishAnimations = 0, lastRoundAnimations = 0, newMatches = 0;
    bool review = false, clockStopped = false;
    // Delayed calls are kept with their delay and do not run by themselves. A test that wants the
    // effect calls the stored function, so passing game time does not trigger them.
    std::vector<std::pair<float, std::function<void()>>> later;
    // The screen takes ownership of a replacement mode here, but the fixture goes on using its own
    // mode, which therefore stays alive while its callbacks finish.
    std::unique_ptr<PegoraMatchMode> nextMode;

    void ShowHeader(std::string_view text) override { headerText = text; }
    void KeepHeaderSizeFor(const std::vector<std::string_view>& texts) override {
        headerSizedFor.assign(texts.begin(), texts.end());
    }
    void SetFinishButtonUsable(bool usable) override { finishUsable = usable; }
    void SetHelpButtonShown(bool shown) override { helpShown = shown; }
    void ChangeAvailablePinAlpha(bool show) override { pinsFull = show; }
    void SetClockColor(const PegoraRgba& color) override { clockColors.push_back(color); }
    void ShowConnectionNotice(std::string_view text) override { notice = text; }
    void RedrawOpenRow() override { ++redraws; }
    void BeginFinishRoundAnimation() override { ++finishAnimations; }
    void FinishLastRoundAnimation() override { ++lastRoundAnimations; }
    bool IsReviewModeOn() const override { return review; }
    void StopClock() override { clockStopped = true; }
    void CallLater(float seconds, std::function<void()> call) override { later.emplace_back(seconds, std::move(call)); }
    void ShowNewMatch() override { ++newMatches; }
    void UseMode(std::unique_ptr<PegoraMatchMode> mode) override { nextMode = std::move(mode); }
};

class TwoPlayerMode : public MultiplayerTest {
protected:
    void SetUp() override {
        MultiplayerTest::SetUp();
        parts.emplace(*MatchHubParts::Find(&hub(), "test"));
        mode = std::make_unique<PegoraTwoPlayerMatchMode>(*parts);
    }
    // A two-player match from a running report, as the server client builds it.
    PegoraCurrentMatch& start(const Report& r) {
        hub().SetSelectedDiff(PegoraDifficultyType::MEDIUM);
        hub().SetCurrentMatch(mp::createMultiplayerMatch(hub(), PegoraDifficultyType::MEDIUM, r, now()));
        return *hub().currentMatch;
    }
    float now() { return hub().GetGameTimeNow(); }
    void apply(const Report& r) { mp::SetNewServerUpdate(*hub().currentMatch, r, now()); }
    std::vector<std::string> roundStrings() {
        std::vector<std::string> out;
        for (const auto& r : hub().currentMatch->rounds) out.push_back(r->GetRoundString());
        return out;
    }
    // One clock tick after `seconds` of game time.
    void tickAfter(double seconds) {
        runFor(seconds);
        mode->ClockTicked(screen);
    }

    // Declared before the mode and the screen, so it is destroyed after both, including a
    // replacement mode that the screen holds.
    std::optional<MatchHubParts> parts;
    std::unique_ptr<PegoraTwoPlayerMatchMode> mode;
    RecordingScreen screen;
};

// ---- Reports applied to the match ----

TEST_F(TwoPlayerMode, OwnPinsAreNeverOverwrittenDuringOwnTurnButTheClockRestarts) {
    // The arguments are the turn number and the player on turn (1 is this player, 2 the opponent),
    // then optionally the finished guesses and the draft of the open turn.
    PegoraCurrentMatch& m = start(runningReport(1, 1));
    m.getCurrentRound()->UpdateRoundPins("AB");
    // Lets the first clock run down, so the 20 seconds expected below can only come from the new
    // report and the time it was applied.
    runFor(3);
    Report same = runningReport(1, 1, {}, "CCCC");
    same.turnTimeLeft = 20;
    apply(same);
    EXPECT_EQ(roundStrings(), (std::vector<std::string>{"AB00"}));
    EXPECT_EQ(mp::GetMultiplayerTurnTimeLeft(m, now()), 20);
}

TEST_F(TwoPlayerMode, TheOpponentsDraftShowsAndAFinishedTurnBecomesARoundWithTheSidesSwitched) {
    PegoraCurrentMatch& m = start(runningReport(1, 2));
    apply(runningReport(1, 2, {}, "AB"));
    mode->UpdateMatchData(screen, false);
    EXPECT_EQ(roundStrings(), (std::vector<std::string>{"AB00"}));
    EXPECT_EQ(screen.redraws, 1);
    EXPECT_EQ(screen.finishAnimations, 0);
    // The server moved on: the final guess of turn 1 fills the round, which is finished with hints.
    apply(runningReport(2, 1, {"ABDC"}));
    mode->UpdateMatchData(screen, false);
    EXPECT_EQ(roundStrings(), (std::vector<std::string>{"ABDC", "0000"}));
    EXPECT_EQ(screen.finishAnimations, 1);
    EXPECT_EQ(m.rounds[0]->guessHint[0], &PegoraHintColorType::BLACK);
    EXPECT_EQ(screen.headerText, "Your Turn");
    EXPECT_TRUE(screen.finishUsable);
    EXPECT_TRUE(screen.pinsFull);
    EXPECT_FALSE(screen.helpShown);
    EXPECT_TRUE(mode->MayMovePins());
}

TEST_F(TwoPlayerMode, ReportsOlderThanTheStoredOneAreDropped) {
    start(runningReport(2, 2, {"AAAA"}));
    apply(runningReport(3, 1, {"AAAA", "BBBB"}));
    mode->UpdateMatchData(screen, false);
    ASSERT_EQ(roundStrings().size(), 3u);
    // A late reply of turn 2 with the opponent's draft then: not applied.
    EXPECT_FALSE(mp::SetNewServerUpdate(*hub().currentMatch, runningReport(2, 2, {"AAAA"}, "CC"), now()));
    // The late draft "CC" belongs to turn 2. If it were applied, it would land in the open round
    // of turn 3.
    EXPECT_EQ(roundStrings().back(), "0000");
    EXPECT_EQ(mp::GetServerTurn(*hub().currentMatch), 3);
}

TEST_F(TwoPlayerMode, TurnsMissedDuringAnOutageAreEachFinishedOnTheirOwnFrame) {
    start(runningReport(1, 2));
    // Three turns went by without a report getting through.
    apply(runningReport(4, 2, {"AAAA", "BBBB", "CCCC"}));
    // One match update finishes one round. The rounds stand at 1 and the server at 4, so three
    // calls finish three rounds and the fourth finds nothing left to do.
    for (int i = 0; i < 4; ++i) mode->UpdateMatchData(screen, false);
    EXPECT_EQ(roundStrings(), (std::vector<std::string>{"AAAA", "BBBB", "CCCC", "0000"}));
    EXPECT_EQ(screen.finishAnimations, 3);
}

TEST_F(TwoPlayerMode, AResumedMatchShowsItsFinishedTurnsAndAnEmptyRound) {
    // The report carries this player's own draft "DD", yet the open round starts as "0000": the
    // draft is not restored on resuming.
    PegoraCurrentMatch& m = start(runningReport(4, 1, {"AAAA", "BBBB", "ABDC"}, "DD"));
    EXPECT_EQ(roundStrings(), (std::vector<std::string>{"AAAA", "BBBB", "ABDC", "0000"}));
    mode->UpdateMatchData(screen, true);
    EXPECT_EQ(screen.finishAnimations, 0);  // nothing to finish: the rounds match the server's turn
    EXPECT_EQ(screen.headerText, "Your Turn");
    EXPECT_EQ(mp::GetServerTurn(m), 4);
}

// ---- Turn clock ----

TEST_F(TwoPlayerMode, ClockTurnsRedWithTheSoundFromFiveSecondsAndBackWithoutSound) {
    Report r = runningReport(1, 1);
    r.turnTimeLeft = 7;
    start(r);
    // Drops the sounds made while the match was built, so that only those of the clock ticks are
    // counted.
    audio.clear();
    tickAfter(1.0);  // 6 left
    EXPECT_TRUE(screen.clockColors.empty());
    EXPECT_TRUE(playedClips().empty());
    tickAfter(1.0);  // 5 left
    ASSERT_EQ(screen.clockColors.size(), 1u);
    EXPECT_EQ(screen.clockColors.back(), MatchSceneManager::CLOCK_RED_COLOR);
    EXPECT_EQ(playedClips(), (std::vector<std::string>{"soundLastSeconds"}));
    // The next report is late: the sound keeps ticking at 0 and below.
    tickAfter(6.0);
    EXPECT_EQ(mode->ClockText(*hub().currentMatch), "00:00");
    EXPECT_EQ(playedClips().size(), 2u);
    EXPECT_EQ(screen.clockColors.size(), 1u);
    audio.clear();
    Report next = runningReport(2, 2, {"AAAA"});
    next.turnTimeLeft = 30;
    apply(next);
    // 30 less 1 leaves 29, above the limit of 5, so the tick restores the colour and plays
    // nothing.
    tickAfter(1.0);
    ASSERT_EQ(screen.clockColors.size(), 2u);
    EXPECT_EQ(screen.clockColors.back(), MatchSceneManager::CLOCK_REGULAR_COLOR);
    EXPECT_TRUE(playedClips().empty());
}

// ---- Polling and drafts ----

TEST_F(TwoPlayerMode, OnePollPerSecondADraftOnOwnTurnAndNothingOnceFinished) {
    start(runningReport(1, 1));
    hub().currentMatch->getCurrentRound()->UpdateRoundPins("AB");
    // Forgets the requests made so far, so the counts and the indexes into the requests start with
    // the frames below.
    http.reset();
    for (int i = 0; i < 60; ++i) {
        frame(0.05);
        mode->UpdateTurn(screen, false);
    }
    // 3 seconds: three polls and three drafts (the first at once, the screen's field starting at 0).
    const std::vector<std::string> sentSoFar = commands();
    EXPECT_EQ(std::count(sentSoFar.begin(), sentSoFar.end(), "CmdPegoraCheckOngoingMatchStatus"), 3);
    EXPECT_EQ(std::count(sentSoFar.begin(), sentSoFar.end(), "CmdPegoraSendTurnDraft"), 3);
    // Request 0 is the first poll and request 1 the first draft.
    const auto draft = PegoraServerParamsSendCurrentTurnDraft::BuildFromRawBytes(paramsOf(1));
    EXPECT_EQ(draft.currentDraft, "AB00");
    EXPECT_FALSE(draft.hasFinishedTurn);
    // The finish button sends at once, the draft marked as the end of the turn.
    mode->FinishRoundPressed(screen);
    const auto last = PegoraServerParamsSendCurrentTurnDraft::BuildFromRawBytes(paramsOf(http.requests().size() - 1));
    EXPECT_TRUE(last.hasFinishedTurn);
    // A finished match asks nothing more.
    Report done = runningReport(2, 2, {"ABCD"});
    done.matchInfoType = 3;
    done.finishedVictoryPlayerNum = 1;
    apply(done);
    const std::size_t sent = http.requests().size();
    // Long enough for several polls to fall due, so an unchanged request count shows that they are
    // held back and not merely early.
    runFor(3.0);
    mode->UpdateTurn(screen, false);
    mode->UpdateTurn(screen, true);
    EXPECT_EQ(http.requests().size(), sent);
}

// ---- Ends of a match ----

TEST_F(TwoPlayerMode, ADrawShowsTheLastTurnAsAFinishedRoundIsToastedOnceAndLeavesTwoSecondsLater) {
    PegoraCurrentMatch& m = start(runningReport(3, 1, {"AAAA", "BBBB"}));
    Report draw = runningReport(3, 1, {"AAAA", "BBBB", "ACBD"});
    draw.matchInfoType = 3;
    apply(draw);
    for (int i = 0; i < 5; ++i) mode->UpdateMatchData(screen, false);
    // The last turn is a finished round with its hints, animated as one, and no round opens on
    // the screen after it; the match is over for the player's hands and the clock.
    ASSERT_GE(m.rounds.size(), 3u);
    EXPECT_EQ(m.rounds[2]->GetRoundString(), "ACBD");
    int blacks = 0, whites = 0;
    for (const auto* hint : m.rounds[2]->guessHint) {
        blacks += hint == &PegoraHintColorType::BLACK;
        whites += hint == &PegoraHintColorType::WHITE;
    }
    EXPECT_EQ(blacks, 2);
    EXPECT_EQ(whites, 2);
    EXPECT_EQ(screen.lastRoundAnimations, 1);
    EXPECT_EQ(screen.finishAnimations, 0);
    EXPECT_FALSE(screen.finishUsable);
    EXPECT_FALSE(screen.pinsFull);
    EXPECT_FALSE(mode->MayMovePins());
    EXPECT_TRUE(screen.clockStopped);
    EXPECT_EQ(toastText(), "Match ended with a draw result!");
    ASSERT_EQ(screen.later.size(), 1u);
    EXPECT_FLOAT_EQ(screen.later[0].first, 2.0f);
    screen.later[0].second();
    EXPECT_EQ(hub().currentMatch, nullptr);
    settle();
    EXPECT_EQ(engine::activeSceneName(), "MultiplayerScene");
    EXPECT_EQ(hub().prefsManager->GetNumberOfMultiplayerMatchesFinished(), 0);
}

TEST_F(TwoPlayerMode, ADrawAfterAnOutageFinishesEveryMissedTurnBeforeTheToast) {
    start(runningReport(2, 2, {"AAAA"}));
    Report draw = runningReport(3, 1, {"AAAA", "BBBB", "CCCC"});
    draw.matchInfoType = 3;
    apply(draw);
    mode->UpdateMatchData(screen, false);
    // Turn 2 first, with the new row its turn 3 is played in; no toast yet.
    EXPECT_EQ(screen.finishAnimations, 1);
    EXPECT_EQ(screen.lastRoundAnimations, 0);
    EXPECT_EQ(toastText(), "");
    for (int i = 0; i < 3; ++i) mode->UpdateMatchData(screen, false);
    EXPECT_EQ(roundStrings(), (std::vector<std::string>{"AAAA", "BBBB", "CCCC", "0000"}));
    EXPECT_EQ(screen.finishAnimations, 1);
    EXPECT_EQ(screen.lastRoundAnimations, 1);
    EXPECT_EQ(toastText(), "Match ended with a draw result!");
    EXPECT_EQ(screen.later.size(), 1u);
}

TEST_F(TwoPlayerMode, OpponentLeavingInTheFirstTurnAsksOnceAndYesPlaysOnAlone) {
    PegoraCurrentMatch& m = start(runningReport(1, 2));
    Report left = runningReport(1, 2);
    left.matchInfoType = 3;
    // A winner is named although the turn number and the finished guesses equal those of the
    // running report, so no guess ended the match.
    left.finishedVictoryPlayerNum = 1;
    apply(left);
    // Set to off by hand, so the checks after YES cannot pass on the recorder's initial values.
    screen.pinsFull = false;
    screen.finishUsable = false;
    mode->UpdateMatchData(screen, false);
    mode->UpdateMatchData(screen, false);
    ASSERT_TRUE(messages().HasVisibleDialog());
    EXPECT_EQ(engine::findActiveView("positiveBtn") != nullptr, true);
    tapNamed("positiveBtn");
    // The update ran twice before this single tap, so a second question would still be showing
    // here.
    EXPECT_FALSE(messages().HasVisibleDialog());
    // The same match object is turned into a solo match and keeps its rounds, which is why m is
    // still valid.
    EXPECT_FALSE(m.isMultiplayerMatch);
    EXPECT_EQ(m.lastMultiplayerServerUpdate, nullptr);
    EXPECT_EQ(screen.headerText, "Medium");
    EXPECT_TRUE(screen.finishUsable);
    EXPECT_TRUE(screen.pinsFull);
    EXPECT_NE(screen.nextMode, nullptr);
    EXPECT_EQ(countEvents("ACCEPT_PLAY_SINGLE_GAME"), 1);
    // A report still on its way is not applied to the solo match.
    comm().DoRequestOngoingMatchUpdate();
    // The reply reports turn 2 with a finished guess. Applied, it would fill the first round with
    // "DDDD" and open another.
    http.reply(200, mp_test::reportReply(runningReport(2, 1, {"DDDD"})));
    settle();
    EXPECT_EQ(roundStrings(), (std::vector<std::string>{"0000"}));
}

TEST_F(TwoPlayerMode, NoToGoingOnAloneLeavesForTheLobbyWithoutACommand) {
    start(runningReport(2, 1, {"AAAA"}));
    Report left = runningReport(2, 1, {"AAAA"});
    left.matchInfoType = 3;
    left.finishedVictoryPlayerNum = 1;
    apply(left);
    mode->UpdateMatchData(screen, false);
    // Counted once the question is up, so any later request would come from the answer. The match
    // is already over on the server, so there is nothing to exit.
    const std::size_t sent = http.requests().size();
    tapNamed("negativeBtn");
    settle();
    EXPECT_EQ(engine::activeSceneName(), "MultiplayerScene");
    EXPECT_EQ(hub().currentMatch, nullptr);
    EXPECT_EQ(countEvents("REFUSE_SINGLE_GAME"), 1);
    EXPECT_EQ(http.requests().size(), sent);
}

TEST_F(TwoPlayerMode, AWinCountsTheMatchAndTheWinAndTheLoserOnlyTheMatch) {
    // Both passes share the same stored counters, so the totals after the loop are 2 matches and 1
    // win.
    for (const int winner : {1, 2}) {
        PegoraCurrentMatch& m = start(runningReport(1, 1));
        Report won = runningReport(2, 2, {"ABCD"});
        won.matchInfoType = 3;
        won.finishedVictoryPlayerNum = winner;
        apply(won);
        // The panel is built from the stored report without a match update in between. The call
        // also does the counting, so it is made once per match.
        const MatchEndPanelContent panel = mode->FinishMatch(m);
        EXPECT_EQ(panel.title, winner == 1 ? "You Win" : "Opponent Won");
        EXPECT_EQ(panel.won, winner == 1);
        EXPECT_TRUE(panel.showRematch);
        EXPECT_FALSE(panel.showNextBoard);
    }
    EXPECT_EQ(hub().prefsManager->GetNumberOfMultiplayerMatchesFinished(), 2);
    EXPECT_EQ(hub().prefsManager->GetNumberOfMultiplayerWins(), 1);
}

TEST_F(TwoPlayerMode, RematchAsksAgainWithTheLastCode) {
    comm().DoJoinMatch(4321, false);
    http.reply(200, mp_test::header("OK", "", ""));  // the join is answered; the match starts
    http.poll();
    comm().Update();
    start(runningReport(1, 1));
    http.reset();
    mode->RematchPressed(screen);
    ASSERT_EQ(http.requests().size(), 1u);
    const auto join = PegoraServerParamsJoinMatch::BuildFromRawBytes(paramsOf(0));
    EXPECT_EQ(join.privateCode, 4321);
    EXPECT_TRUE(join.isRematch);
    EXPECT_EQ(countEvents("REMATCH_MULTIPLAYER_GAME"), 1);
}

TEST_F(TwoPlayerMode, BackSendsTheExitWhileRunningAndLeavesAtOnceOnceFinished) {
    start(runningReport(1, 1));
    mode->BackPressed(screen);
    EXPECT_EQ(commands().back(), "CmdPegoraExitLiveMatch");
    EXPECT_EQ(countEvents("EXIT_ONGOING_MULTIPLAYER_MATCH"), 1);
    EXPECT_NE(hub().currentMatch, nullptr);  // until the server confirms
    // A poll answered after the exit reports the match as left: not the opponent-left question.
    Report left = runningReport(1, 1);
    left.matchInfoType = 3;
    // Here the winner is the opponent, because this player left. With 1 the same report would
    // raise the question whether to go on alone.
    left.finishedVictoryPlayerNum = 2;
    apply(left);
    mode->UpdateMatchData(screen, false);
    EXPECT_FALSE(messages().HasVisibleDialog());
    // Over on the server (here: left, the confirmation lost): leaving again sends nothing, which
    // the server would refuse; the lobby opens at once.
    const std::size_t sent = http.requests().size();
    mode->BackPressed(screen);
    settle();
    EXPECT_EQ(http.requests().size(), sent);
    EXPECT_EQ(engine::activeSceneName(), "MultiplayerScene");
}

}  // namespace
