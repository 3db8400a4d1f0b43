// One match report's way from the server client to the drawn board, step by step, on the real match
// screen: the report request the screen sends, the reply the server client handles, the screen
// flags that raises on the match, and the screen's next frame that lowers them and draws the pins.
#include <gtest/gtest.h>

#include <string>

#include "MultiplayerFixture.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Introspection.h"
#include "engine/Label.h"
#include "multiplayer/PegoraTwoPlayerMatchMode.h"
#include "multiplayer/protocol/PegoraServerCommands.h"
#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraHintColorType.h"
#include "screens/match/MatchRoundControl.h"
#include "screens/match/MatchScene.h"
#include "screens/match/MatchSceneManager.h"
#include "screens/match/RoundHintPinControl.h"
#include "screens/match/RoundPinControl.h"
#include "shell/PegoraTextureManager.h"

namespace {

using mp_test::TwoPlayerScreenTest;
using mp_test::Report;
using mp_test::reportReply;
using mp_test::runningReport;
using H = PegoraHintColorType;

class ReportToBoard : public TwoPlayerScreenTest {
protected:

    // The main menu's check finds the match running: the server client builds it from the report
    // and opens the match screen.
    void startMatch(const Report& r) {
        comm().DoCheckHasOngoingMatch();
        answerAll(reportReply(r));
        ASSERT_EQ(engine::activeSceneName(), "MatchScene");
        ASSERT_NE(hub().currentMatch, nullptr);
        ASSERT_TRUE(match().isMultiplayerMatch);
    }
    // Runs frames until the screen's next once-a-second report request goes out; its index.
    std::size_t nextReportRequest() {
        const std::size_t before = http.requests().size();
        for (int i = 0; i < 48 && http.requests().size() == before; ++i) frame();
        EXPECT_GT(http.requests().size(), before) << "no report request within 2 s";
        const std::size_t index = before;
        EXPECT_EQ(commandOf(index), PegoraServerCommands::SERVER_COMMAND_CHECK_HAS_ONGOING_MATCH);
        return index;
    }
    // The server's reply arrives: the HTTP poll (which starts every frame) hands it to the server
    // client, which applies it to the match at once; the screen shows it in its own step.
    void deliver(std::size_t request, const Report& r) {
        http.replyTo(request, 200, reportReply(r));
        http.poll();
        EXPECT_TRUE(comm().pendingHandleResponse.empty());
    }

    PegoraCurrentMatch& match() { return *hub().currentMatch; }
    MatchSceneManager& screen() { return *engine::findActiveView("MatchCanvas")->getComponent<MatchSceneManager>(); }
    MatchRoundControl& row(std::size_t i) {
        return *screen().BoardViews().RoundList[i]->getComponent<MatchRoundControl>();
    }
    // The sprite a hole of a row draws ("" when it shows no pin at all).
    std::string drawnPin(MatchRoundControl& r, std::size_t hole) {
        auto* pin = r.GuessPinList[hole]->getComponent<RoundPinControl>();
        if (pin->IsEmptyHole()) return "";
        return pin->Pin->getComponent<engine::Image>()->sprite();
    }
    // The pin sprite of the colour of code character ch ('0' for the empty hole, 'A' to 'J').
    std::string pinSprite(char ch) {
        return hub().textureManager->GetColorPinSprite(PegoraGuessColorType::fromColorCharCode(ch)->ordinal);
    }
    // The sprite a hint slot of a row draws, "" when it shows none.
    std::string drawnHint(MatchRoundControl& r, std::size_t slot) {
        auto* hint = r.HintPinList[slot]->getComponent<RoundHintPinControl>();
        if (!hint->Pin->activeSelf()) return "";
        return hint->Pin->getComponent<engine::Image>()->sprite();
    }
    std::string hintSprite(const PegoraHintColorType& h) { return hub().textureManager->GetHintPinSprite(h); }
    std::string header() { return engine::findActiveView("LevelLbl")->getComponent<engine::Label>()->text(); }
};

TEST_F(ReportToBoard, TheOpponentsDraftReachesTheOpenRow) {
    startMatch(runningReport(1, 2));
    ASSERT_EQ(screen().BoardViews().RoundList.size(), 1u);
    EXPECT_EQ(drawnPin(row(0), 0), pinSprite('0'));

    const std::size_t request = nextReportRequest();
    deliver(request, runningReport(1, 2, {}, "AB"));
    EXPECT_EQ(match().getCurrentRound()->GetRoundString(), "AB00");
    EXPECT_TRUE(match().IsScreenDraftUpdateNeeded);
    EXPECT_FALSE(match().IsScreenRoundUpdateNeeded);
    EXPECT_EQ(drawnPin(row(0), 0), pinSprite('0')) << "drawn before the screen's frame";

    // The screen's frame: the open row is redrawn from its round and the flag lowered.
    frame();
    EXPECT_FALSE(match().IsScreenDraftUpdateNeeded);
    EXPECT_EQ(drawnPin(row(0), 0), pinSprite('A'));
    EXPECT_EQ(drawnPin(row(0), 1), pinSprite('B'));
    EXPECT_EQ(drawnPin(row(0), 2), pinSprite('0'));
    EXPECT_EQ(drawnPin(row(0), 3), pinSprite('0'));
    EXPECT_EQ(match().rounds.size(), 1u);
    EXPECT_EQ(header(), "Opponent Turn");
}

TEST_F(ReportToBoard, AFinishedTurnBecomesAFinishedRowWithHintsAndTheTurnComesToThePlayer) {
    startMatch(runningReport(1, 2, {}, "AB"));
    EXPECT_FALSE(screen().FinishBtn->interactable());

    const std::size_t request = nextReportRequest();
    // The opponent finished turn 1 with ABDC against the code ABCD; turn 2 is this player's.
    deliver(request, runningReport(2, 1, {"ABDC"}));
    EXPECT_EQ(match().rounds.size(), 1u) << "the server client finishes no round itself";
    EXPECT_EQ(match().getCurrentRound()->GetRoundString(), "ABDC");
    EXPECT_TRUE(match().IsScreenDraftUpdateNeeded);
    EXPECT_TRUE(match().IsScreenRoundUpdateNeeded);

    // The screen's frame finishes the round through the rules (hints computed here) and switches
    // the turn's side; both flags are lowered.
    frame();
    EXPECT_FALSE(match().IsScreenDraftUpdateNeeded);
    EXPECT_FALSE(match().IsScreenRoundUpdateNeeded);
    ASSERT_EQ(match().rounds.size(), 2u);
    const auto& hints = match().rounds[0]->guessHint;
    EXPECT_EQ(hints, (std::vector<const H*>{&H::BLACK, &H::BLACK, &H::WHITE, &H::WHITE}));
    EXPECT_EQ(header(), "Your Turn");
    EXPECT_TRUE(screen().FinishBtn->interactable());

    // The rows: the finished one draws its guess and, once they have flown in, its hints; the new
    // open round's row arrives on top, empty.
    runFor(2.0);
    ASSERT_EQ(screen().BoardViews().RoundList.size(), 2u);
    EXPECT_EQ(drawnPin(row(0), 2), pinSprite('D'));
    EXPECT_EQ(drawnPin(row(0), 3), pinSprite('C'));
    EXPECT_EQ(drawnHint(row(0), 0), hintSprite(H::BLACK));
    EXPECT_EQ(drawnHint(row(0), 1), hintSprite(H::BLACK));
    EXPECT_EQ(drawnHint(row(0), 2), hintSprite(H::WHITE));
    EXPECT_EQ(drawnHint(row(0), 3), hintSprite(H::WHITE));
    for (std::size_t hole = 0; hole < 4; ++hole) EXPECT_EQ(drawnPin(row(1), hole), pinSprite('0')) << hole;
}

}  // namespace
