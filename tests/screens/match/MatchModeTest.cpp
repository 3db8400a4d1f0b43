// Tests of the match mode seam: a two-player match is played through the installed mode (its
// clock and header texts, its turn gate for pins, what a finish press and the back key do, its
// hooks every frame and at every clock tick, its end panel), and the screen's check on waking.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "MatchScreenFixture.h"
#include "platform/MemoryLog.h"
#include "rules/PegoraIntraMatchManager.h"
#include "screens/match/MatchHubParts.h"
#include "screens/match/PegoraMatchMode.h"

namespace match_screen_test {
namespace {

// A stand-in for the two-player mode: records the calls and answers what a test sets.
struct FakeTwoPlayerMode final : PegoraMatchMode {
    struct Log {
        int screenOpened = 0, forcedUpdates = 0, frameUpdates = 0, turnUpdates = 0, finishActions = 0;
        int clockTicks = 0, finishPresses = 0, backPresses = 0, rematches = 0, finishes = 0;
        bool mayMove = false;
    };
    explicit FakeTwoPlayerMode(Log& calls) : log(calls) {}
    std::string ClockText(const PegoraCurrentMatch&) const override { return "TURN"; }
    std::string HeaderText(const PegoraCurrentMatch&) const override { return "Your Turn"; }
    void ClockTicked(MatchModeScreen& screen) override {
        ++log.clockTicks;
        screen.SetClockColor(MatchSceneManager::CLOCK_RED_COLOR);
    }
    bool MayMovePins() const override { return log.mayMove; }
    bool ShowsFirstTimeDialogs() const override { return false; }
    void FinishRoundPressed(MatchModeScreen& screen) override {
        ++log.finishPresses;
        UpdateTurn(screen, true);
    }
    void BackPressed(MatchModeScreen&) override { ++log.backPresses; }
    void ScreenOpened() override { ++log.screenOpened; }
    void UpdateMatchData(MatchModeScreen& screen, bool force) override {
        ++(force ? log.forcedUpdates : log.frameUpdates);
        if (force) screen.SetHelpButtonShown(false);
    }
    void UpdateTurn(MatchModeScreen&, bool isFinishAction) override {
        ++log.turnUpdates;
        if (isFinishAction) ++log.finishActions;
    }
    MatchEndPanelContent FinishMatch(const PegoraCurrentMatch&) override {
        ++log.finishes;
        MatchEndPanelContent c;
        c.title = "Opponent Won";
        c.levelText = "Medium";
        c.showRematch = true;
        c.won = false;
        return c;
    }
    void RematchPressed(MatchModeScreen&) override { ++log.rematches; }
    Log& log;
};

class MatchModeTest : public MatchScreenTest {
protected:
    void TearDown() override {
        SetTwoPlayerMatchModeMaker({});
        MatchScreenTest::TearDown();
    }
    // A two-player match on a MEDIUM board of code BCDE with its first round open, played through
    // the fake mode when withMode.
    void openTwoPlayerMatch(bool withMode = true) {
        if (withMode)
            SetTwoPlayerMatchModeMaker([this](const MatchHubParts&) { return std::make_unique<FakeTwoPlayerMode>(calls); });
        hub().SetSelectedDiff(D::MEDIUM);
        auto board = PegoraStaticBoardRawData::CreateMultiplayerBoardData(D::MEDIUM, 1, "BCDE");
        hub().SetCurrentMatch(std::make_unique<PegoraCurrentMatch>(hub(), board));
        match().isMultiplayerMatch = true;
        match().StartNewRound();
        hub().SetCurrentScreen(MATCH_SCREEN);
        frame();
        frame();
        ASSERT_EQ(activeScene(), "MatchScene");
        runFor(1.2);
    }
    FakeTwoPlayerMode::Log calls;
};

TEST_F(MatchModeTest, ATwoPlayerMatchIsPlayedThroughTheInstalledMode) {
    openTwoPlayerMatch();
    EXPECT_EQ(calls.screenOpened, 1);
    EXPECT_EQ(calls.forcedUpdates, 1);
    EXPECT_GT(calls.frameUpdates, 20);
    EXPECT_GT(calls.turnUpdates, 20);
    EXPECT_EQ(labelText("LevelLbl"), "Your Turn");
    EXPECT_EQ(labelText("clockLabel"), "TURN");
    EXPECT_EQ(engine::findActiveView("HelpBtn"), nullptr);
    EXPECT_GE(calls.clockTicks, 1);
    EXPECT_EQ(screen().clockLabel->color().r, MatchSceneManager::CLOCK_RED_COLOR.r);

    // Off the player's turn a tap moves nothing; on it, the tap puts the pin in.
    tap(*availablePin(C::BLUE));
    runFor(0.6);
    EXPECT_EQ(*match().getCurrentRound()->guessColor[0], C::EMPTY);
    calls.mayMove = true;
    placeGuess({&C::BLUE, &C::GREEN, &C::YELLOW, &C::ORANGE});
    EXPECT_EQ(*match().getCurrentRound()->guessColor[3], C::ORANGE);

    // A finish press that the rules accept goes to the mode, which finishes remotely.
    runFor(1.1);
    pressFinish();
    EXPECT_EQ(calls.finishPresses, 1);
    EXPECT_EQ(calls.finishActions, 1);
    EXPECT_EQ(match().rounds.size(), 1u);

    // The back key asks the mode and stays on the screen.
    pressBack();
    EXPECT_EQ(calls.backPresses, 1);
    EXPECT_EQ(activeScene(), "MatchScene");
}

TEST_F(MatchModeTest, TheModeSaysWhatTheEndPanelShowsAndNothingOfABoardIsStored) {
    openTwoPlayerMatch();
    calls.mayMove = true;
    const int finishedBefore = hub().prefsManager->GetPegoraOfMatchesFinished();
    // The winning round as the server's report would bring it: finished by the rules, forced.
    for (int i = 0; i < 4; ++i) hub().intraMatchManager->setCurrentRoundGuessColorTo(i, *code()[static_cast<std::size_t>(i)]);
    ASSERT_TRUE(hub().intraMatchManager->FinishCurrentRound(true));
    screen().BeginFinishRoundAnimation();
    runFor(4.0);
    EXPECT_EQ(calls.finishes, 1);
    EXPECT_EQ(labelText("EndTitleLbl"), "Opponent Won");
    EXPECT_EQ(labelText("EndLevelLbl"), "Medium");
    EXPECT_NE(engine::findActiveView("RematchBtn"), nullptr);
    EXPECT_EQ(engine::findActiveView("Trophy"), nullptr);
    EXPECT_EQ(hub().prefsManager->GetPegoraOfMatchesFinished(), finishedBefore + 2);
    auto played = [&](std::string_view clip) {
        for (const auto& p : audio.plays())
            if (p.clip == clip) return true;
        return false;
    };
    EXPECT_TRUE(played("soundLoseGame"));
    EXPECT_FALSE(played("soundWinGame"));
    tapNamed("RematchBtn");
    EXPECT_EQ(calls.rematches, 1);
    for (const auto& e : store.entries()) {
        EXPECT_NE(e.key.rfind("FINISHED_BOARD_", 0), 0u) << e.key;
        EXPECT_NE(e.key.rfind("CURRENT_BOARD", 0), 0u) << e.key;
        EXPECT_NE(e.key.rfind("BEST_BOARD", 0), 0u) << e.key;
    }
}

TEST_F(MatchModeTest, WithoutATwoPlayerModeTheMatchIsPlayedAsABoardAndTheGapIsLogged) {
    openTwoPlayerMatch(false);
    EXPECT_EQ(labelText("LevelLbl"), "Medium -1");
    EXPECT_TRUE(log.containsError("no two-player mode installed"));
}

TEST_F(MatchModeTest, AScreenWokenWithoutAHubPartLogsItAndStaysOff) {
    PegoraMessageManager* messagesPart = hub().messageManager;
    hub().messageManager = nullptr;
    hub().SetSelectedDiff(D::EASY);
    ASSERT_TRUE(hub().interMatchManager->startOrResumeMatch(1));
    hub().SetCurrentScreen(MATCH_SCREEN);
    frame();
    frame();
    EXPECT_TRUE(log.containsError("MatchSceneManager: the hub's messageManager is missing"));
    EXPECT_TRUE(log.containsError("the match screen is switched off"));
    EXPECT_FALSE(screen().IsReady());
    // Its buttons do nothing; frames run without it.
    tapNamed("FinishBtn");
    tapNamed("BackBtn");
    runFor(0.5);
    EXPECT_EQ(activeScene(), "MatchScene");
    hub().messageManager = messagesPart;
}

}  // namespace
}  // namespace match_screen_test
