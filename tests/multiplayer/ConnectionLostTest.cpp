// A server that stops answering during a two-player match and while a player waits for one: the
// notice that says so after about three seconds, the silenced last-seconds sound, the polls that go
// on, and play going on as before once an answer comes; on the real match and joining screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "MultiplayerFixture.h"
#include "engine/Button.h"
#include "engine/Introspection.h"
#include "engine/Label.h"
#include "engine/Time.h"
#include "multiplayer/PegoraTwoPlayerMatchMode.h"
#include "multiplayer/protocol/PegoraServerCommands.h"
#include "platform/headless/HeadlessWindow.h"
#include "persistence/PegoraPrefsManager.h"
#include "rules/PegoraCurrentMatch.h"
#include "screens/match/MatchScene.h"
#include "screens/match/MatchSceneManager.h"

namespace {

using mp_test::header;
using mp_test::MultiplayerTest;
using mp_test::TwoPlayerScreenTest;
using mp_test::Report;
using mp_test::reportReply;
using mp_test::runningReport;

constexpr const char* kNotice = "Connection to the server lost. Trying again\u2026";
constexpr const char* kJoinLost = "The server lost your match request. Press PLAY to try again.";

// How the server is away: refusing connections (each request fails at once), or stopped with its
// port still open (each request waits, unanswered).
enum class Outage { Refused, Silent };

std::string outageName(const ::testing::TestParamInfo<Outage>& info) {
    return info.param == Outage::Refused ? "Refused" : "Silent";
}

Report withInfo(int matchInfoType) {
    Report r;
    r.matchInfoType = matchInfoType;
    return r;
}

class ConnectionLost : public TwoPlayerScreenTest, public ::testing::WithParamInterface<Outage> {
protected:

    // The main menu's check finds the match running and opens it.
    void startMatch(const Report& r) {
        comm().DoCheckHasOngoingMatch();
        answerAll(reportReply(r));
        ASSERT_EQ(engine::activeSceneName(), "MatchScene");
    }
    // One frame; the requests it sent are timed. With a body, the server is up and answers every
    // request at once; without, the outage goes on: a refused request fails as soon as it is
    // sent, a silent server leaves it waiting.
    // Returns how many requests were answered.
    int step(const std::string* body = nullptr) {
        frame();
        while (sentAt.size() < http.requests().size()) sentAt.push_back(engine::Time::timeAsDouble());
        int answered = 0;
        if (body != nullptr) {
            for (; http.inFlightCount() > 0; ++answered) http.reply(200, *body);
            firstUnanswered = http.requests().size();
        } else if (GetParam() == Outage::Refused) {
            while (http.inFlightCount() > 0) http.fail("Failed to connect to 127.0.0.1 port 8787: Connection refused");
        }
        return answered;
    }
    // The server is back for `seconds`, and at least until it answered a request and the reply was
    // handled: it answers every request (the waiting ones first) with body.
    void serverUp(double seconds, const std::string& body) {
        const double end = engine::Time::timeAsDouble() + seconds;
        bool answered = false;
        while (engine::Time::timeAsDouble() < end || !answered) answered = step(&body) > 0 || answered;
        // The frames that deliver and handle the last answers, one reply per frame.
        for (int i = 0; i < 4; ++i) step(&body);
    }
    // The outage for up to `seconds`: when the notice first showed, in seconds after the first
    // request left unanswered (none when it did not show).
    std::optional<double> serverAwayFor(double seconds) {
        const double end = engine::Time::timeAsDouble() + seconds;
        std::optional<double> shownAfter;
        while (engine::Time::timeAsDouble() < end) {
            step();
            if (!shownAfter && !notice().empty() && firstUnanswered < sentAt.size())
                shownAfter = engine::Time::timeAsDouble() - sentAt[firstUnanswered];
        }
        return shownAfter;
    }
    // The notice's text while it is shown, "" while it is not.
    static std::string notice() {
        engine::View* lbl = engine::findActiveView("ConnectionNoticeLbl");
        return lbl != nullptr ? lbl->getComponent<engine::Label>()->text() : "";
    }
    int ticks() const {
        const std::vector<std::string> clips = playedClips();
        return static_cast<int>(std::count(clips.begin(), clips.end(), "soundLastSeconds"));
    }
    std::string levelText() { return engine::findActiveView("LevelLbl")->getComponent<engine::Label>()->text(); }
    // A press of a person on the view: down, held 0.15 s, up.
    void press(std::string_view name) {
        engine::View* v = engine::findActiveView(name);
        ASSERT_NE(v, nullptr) << name;
        const engine::Vec2 at = centre(*v);
        engine::simulateTouchDown(at);
        runFor(0.15);
        engine::simulateTouchUp(at);
        frame();
        frame();
    }

    std::vector<double> sentAt;       // game time each request went out
    std::size_t firstUnanswered = 0;  // the first request sent after the server's last answer
};

TEST_P(ConnectionLost, TheMatchTellsItAfterAboutThreeSecondsStopsTickingAndPlaysOnAtTheFirstAnswer) {
    Report turn = runningReport(1, 1);
    startMatch(turn);
    firstUnanswered = http.requests().size();

    // A hiccup of two seconds is no lost connection: the answer after it comes in time.
    EXPECT_FALSE(serverAwayFor(2.0).has_value());
    turn.turnTimeLeft = 7;
    serverUp(0.5, reportReply(turn));
    EXPECT_EQ(notice(), "");

    // The server goes away with about 7 seconds left of the player's turn.
    audio.clear();
    const std::size_t sentBefore = http.requests().size();
    int ticksBefore = -1;
    const double end = engine::Time::timeAsDouble() + 12.0;
    std::optional<double> shownAfter;
    while (engine::Time::timeAsDouble() < end) {
        step();
        if (!shownAfter && !notice().empty()) {
            shownAfter = engine::Time::timeAsDouble() - sentAt.at(firstUnanswered);
            ticksBefore = ticks();
        }
    }
    ASSERT_TRUE(shownAfter.has_value()) << "no notice in 12 s";
    // Three seconds after the first request left unanswered, on the frame the screen woke for.
    EXPECT_GE(*shownAfter, 3.0);
    EXPECT_LE(*shownAfter, 3.0 + 2 * kFrameSeconds);
    EXPECT_EQ(notice(), kNotice);
    EXPECT_GE(ticksBefore, 1) << "the last seconds were heard before the connection was lost";
    EXPECT_EQ(ticks(), ticksBefore) << "the sound ticked on while the connection was lost";
    // The clock stands at 0 and the turn looks unchanged, as before; the polls go on once a second.
    EXPECT_EQ(engine::findActiveView("clockLabel")->getComponent<engine::Label>()->text(), "00:00");
    EXPECT_EQ(levelText(), "Your Turn");
    int polls = 0;
    for (std::size_t i = sentBefore; i < http.requests().size(); ++i)
        polls += commandOf(i) == PegoraServerCommands::SERVER_COMMAND_CHECK_HAS_ONGOING_MATCH ? 1 : 0;
    EXPECT_GE(polls, 11);

    // The server is back; the turn ran out meanwhile and the opponent has it: the notice goes, the
    // turn is finished on the board and the sides switch, as any report does.
    Report back = runningReport(2, 2, {"ABCA"});
    back.turnTimeLeft = 30;
    serverUp(0.5, reportReply(back));
    EXPECT_EQ(notice(), "");
    EXPECT_EQ(hub().currentMatch->rounds.size(), 2u);
    EXPECT_EQ(levelText(), "Opponent Turn");
    EXPECT_FALSE(engine::findActiveView("FinishBtn")->getComponent<engine::Button>()->interactable());
    const int ticksThen = ticks();
    serverUp(3.0, reportReply(back));
    EXPECT_EQ(ticks(), ticksThen);
    EXPECT_EQ(notice(), "");
}

TEST_P(ConnectionLost, TheJoiningScreenTellsItKeepsCheckingAndTellsWhyItLeavesWhenTheJoinIsGone) {
    open("JoiningMatchScene");
    sentAt.assign(http.requests().size(), engine::Time::timeAsDouble());
    const std::optional<double> shownAfter = serverAwayFor(6.0);
    ASSERT_TRUE(shownAfter.has_value()) << "no notice in 6 s";
    EXPECT_GE(*shownAfter, 3.0);
    EXPECT_LE(*shownAfter, 3.0 + 2 * kFrameSeconds);
    EXPECT_EQ(notice(), kNotice);
    EXPECT_EQ(engine::activeSceneName(), "JoiningMatchScene");
    EXPECT_EQ(engine::findActiveView("ScreenLabel")->getComponent<engine::Label>()->text(),
              "WAITING FOR ANOTHER PLAYER");
    EXPECT_GE(static_cast<int>(http.requests().size()), 5) << "checks every 1.347 s go on";

    // Answered again, still waiting: the notice goes and the screen waits on.
    serverUp(0.5, reportReply(withInfo(2)));
    EXPECT_EQ(notice(), "");
    EXPECT_EQ(engine::activeSceneName(), "JoiningMatchScene");

    // The server no longer knows of the join (its place expired while it could not be reached):
    // the lobby says why the player is there.
    serverUp(1.5, reportReply(withInfo(0)));
    EXPECT_EQ(engine::activeSceneName(), "MultiplayerScene");
    EXPECT_EQ(toastText(), kJoinLost);
}

TEST_P(ConnectionLost, CancelWhileTheConnectionIsLostOpensTheLobbyAtOnceAndALateCheckLeavesItThere) {
    open("JoiningMatchScene");
    sentAt.assign(http.requests().size(), engine::Time::timeAsDouble());
    ASSERT_TRUE(serverAwayFor(4.0).has_value());
    press("BackBtn");
    EXPECT_EQ(commands().back(), "CmdPegoraCancelJoin") << "the cancel is still sent, in case it gets through";
    EXPECT_EQ(engine::activeSceneName(), "MultiplayerScene");
    EXPECT_EQ(toastText(), "");
    // A silent server answers the checks that waited, and says the player is still waiting: the
    // cancel stands, the lobby stays.
    while (http.inFlightCount() > 0) http.reply(200, reportReply(withInfo(2)));
    settle();
    EXPECT_EQ(engine::activeSceneName(), "MultiplayerScene");
}

TEST_P(ConnectionLost, ExitWhileTheConnectionIsLostLeavesTheMatchAtOnceAndALateConfirmationCountsNothing) {
    startMatch(runningReport(1, 1));
    firstUnanswered = http.requests().size();
    ASSERT_TRUE(serverAwayFor(4.0).has_value());
    const int finishedBefore = hub().prefsManager->GetNumberOfMultiplayerMatchesFinished();
    press("BackBtn");
    EXPECT_EQ(commands().back(), "CmdPegoraExitLiveMatch") << "the exit is still sent, in case it gets through";
    EXPECT_EQ(engine::activeSceneName(), "MultiplayerScene");
    EXPECT_EQ(hub().currentMatch, nullptr);
    EXPECT_EQ(hub().prefsManager->GetNumberOfMultiplayerMatchesFinished(), finishedBefore + 1);
    // A silent server answers what waited, the exit's confirmation among them: nothing more counts
    // and the lobby stays.
    while (http.inFlightCount() > 0) http.reply(200, header("OK", "", ""));
    settle();
    EXPECT_EQ(engine::activeSceneName(), "MultiplayerScene");
    EXPECT_EQ(hub().prefsManager->GetNumberOfMultiplayerMatchesFinished(), finishedBefore + 1);
}

INSTANTIATE_TEST_SUITE_P(Outages, ConnectionLost, ::testing::Values(Outage::Refused, Outage::Silent), outageName);

class JoinGone : public MultiplayerTest {};

TEST_F(JoinGone, AfterACancelTheLobbyOpensWithoutTheLostRequestToast) {
    open("JoiningMatchScene");
    runFor(0.5);
    ASSERT_EQ(http.inFlightCount(), 1);
    const engine::Vec2 at = centre(*engine::findActiveView("BackBtn"));
    engine::simulateTouchDown(at);
    runFor(0.2);
    engine::simulateTouchUp(at);
    frame();
    ASSERT_EQ(commands().back(), "CmdPegoraCancelJoin");
    // The server took the cancel before it answered the check that was on its way.
    http.replyTo(0, 200, reportReply(withInfo(0)));
    settle();
    EXPECT_EQ(engine::activeSceneName(), "MultiplayerScene");
    EXPECT_EQ(toastText(), "");
}

}  // namespace
