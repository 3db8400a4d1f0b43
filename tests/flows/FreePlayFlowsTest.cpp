// Free play and giving up, played from the main menu through held taps and keys on the whole
// program's screens: a free-play game of the player's rules won and followed by the next, a game out
// of rounds, the code shown on a board and on a free-play game (with Retry and Home), the end panel
// and what is stored.
#include <gtest/gtest.h>

#include <string>

#include "FlowsFixture.h"
#include "persistence/PegoraFreePlayRecords.h"
#include "screens/menus/FreePlaySceneManager.h"

namespace flows_test {
namespace {

using Row = FreePlaySceneManager::Row;

class FreePlayFlows : public FlowsTest {
protected:
    // A finger on the view for `seconds` (0.15 s unless told otherwise), then lifted, and the frames
    // that deliver it and a screen load it asks for.
    void hold(const engine::View& view, double seconds = 0.15) {
        const engine::Vec2 at = centre(view);
        touch(platform::TouchPhase::Began, at);
        frame();
        runFor(seconds - kFrame);
        touch(platform::TouchPhase::Ended, at);
        frame();
        frame();
    }
    void holdNamed(std::string_view name) {
        engine::View* v = engine::findActiveView(name);
        ASSERT_NE(v, nullptr) << "no active view " << name << " on " << activeScene();
        hold(*v);
    }
    // A key held for 0.2 s.
    void holdKey(platform::Key key) {
        window->inject(platform::KeyEvent{key, true, false});
        frame();
        runFor(0.2 - kFrame);
        window->inject(platform::KeyEvent{key, false, false});
        frame();
    }
    FreePlaySceneManager& freePlay() {
        return *engine::findActiveView("FreePlayCanvas")->getComponent<FreePlaySceneManager>();
    }
    void step(Row row, int delta) {
        const FreePlaySceneManager::StepperRow& r = freePlay().Rows[std::size_t(row)];
        hold((delta < 0 ? r.less : r.more)->view());
    }
    // Plays a guess with held taps on the tray, presses FINISH and waits for the next row.
    void playHeld(const Guess& guess) {
        for (const C* c : guess) {
            if (*c == C::EMPTY) continue;
            engine::View* pin = availablePin(*c);
            ASSERT_NE(pin, nullptr) << "colour not in play: " << c->colorCode;
            hold(*pin);
            runFor(0.25);
        }
        runFor(0.2);
        holdNamed("FinishBtn");
        runFor(1.1);
    }
    Guess secret() { return match().boardRawData->targetColors; }
    // The end sequence: cover, trophy pause, panel.
    void waitForEndPanel() {
        runFor(3.5);
        ASSERT_TRUE(engine::findActiveView("EndGamePanel") != nullptr);
    }
    PegoraFreePlayRecords& freePlayRecords() { return *hub().freePlayRecords; }
};

TEST_F(FreePlayFlows, AGameOfThePlayersRulesIsWonCountedAndFollowedByTheNext) {
    holdNamed("FreePlayBtn");
    ASSERT_EQ(activeScene(), "FreePlayScene");
    step(Row::LENGTH, -1);   // three holes
    step(Row::COLOURS, -1);  // four colours
    step(Row::COLOURS, -1);
    hold(*engine::findActiveView("NewGameBtn"));
    ASSERT_EQ(activeScene(), "MatchScene");
    ASSERT_TRUE(match().freePlay);
    EXPECT_EQ(match().freePlay->ToText(), "L3C4R1E0T0");
    // The tray offers the setting's four colours; the header names the setting.
    EXPECT_EQ(matchScreen().BoardViews().AvailablePinList.size(), 4u);
    EXPECT_EQ(labelText("LevelLbl"), "Free Play 3\xC3\x97" "4");
    EXPECT_TRUE(engine::findActiveView("ShowCodeBtn") != nullptr);

    // A wrong guess (the code turned round), then the code.
    const Guess code = secret();
    playHeld(rotated(code, 1));
    ASSERT_EQ(match().rounds.size(), 2u);
    playHeld(code);
    ASSERT_TRUE(match().finished);
    waitForEndPanel();
    EXPECT_EQ(labelText("EndTitleLbl"), "You Win");
    EXPECT_EQ(labelText("EndRoundLbl"), "Rounds: 2");
    const PegoraFreePlayResults r = freePlayRecords().GetResults(*match().freePlay);
    EXPECT_EQ(r.games, 1);
    EXPECT_EQ(r.wins, 1);
    EXPECT_EQ(r.winRounds, 2);
    // No board record was written.
    for (const auto& e : store->entries()) {
        EXPECT_EQ(e.key.find("BOARD"), std::string::npos) << e.key;
        EXPECT_NE(e.key, "MULTIPLAYER_MATCH_COUNT");
    }

    // Next: a new game of the same setting on the same screen.
    const PegoraCurrentMatch* before = &match();
    holdNamed("NextBoardBtn");
    runFor(1.5);
    ASSERT_EQ(activeScene(), "MatchScene");
    EXPECT_NE(&match(), before);
    EXPECT_EQ(match().freePlay->ToText(), "L3C4R1E0T0");
    EXPECT_EQ(match().rounds.size(), 1u);
    // Leaving keeps it in progress; the free-play screen offers to continue it.
    holdNamed("BackBtn");
    ASSERT_EQ(activeScene(), "FreePlayScene");
    EXPECT_TRUE(freePlay().ContinueBtn->view().activeInHierarchy());
}

TEST_F(FreePlayFlows, ARoundLimitEndsTheGameOutOfRoundsWithRetryAndHome) {
    freePlayRecords().SetLastSettings(PegoraFreePlaySettings::FromText("L4C6R1E0T3").value());
    holdNamed("FreePlayBtn");
    hold(*engine::findActiveView("NewGameBtn"));
    ASSERT_EQ(activeScene(), "MatchScene");
    EXPECT_EQ(labelText("LevelLbl"), "Free Play 4\xC3\x97" "6 \xC2\xB7 1/3");
    const Guess code = secret();
    playHeld(rotated(code, 1));
    EXPECT_EQ(labelText("LevelLbl"), "Free Play 4\xC3\x97" "6 \xC2\xB7 2/3");
    playHeld(rotated(code, 2));
    playHeld(rotated(code, 3));
    ASSERT_TRUE(match().endedUnsolved);
    EXPECT_FALSE(match().finished);
    waitForEndPanel();
    EXPECT_EQ(labelText("EndTitleLbl"), "Out of Rounds");
    EXPECT_EQ(labelText("RematchBtnTxt"), "Retry");
    EXPECT_EQ(engine::findActiveView("ReviewBtn"), nullptr);
    EXPECT_EQ(engine::findActiveView("NextBoardBtn"), nullptr);
    // The code is uncovered.
    EXPECT_EQ(solutionSprites(), spritesOf(code));
    EXPECT_EQ(freePlayRecords().GetResults(*match().freePlay).games, 1);
    EXPECT_EQ(freePlayRecords().GetResults(*match().freePlay).wins, 0);
    // Retry: a new game of the same rules.
    holdNamed("RematchBtn");
    runFor(1.5);
    EXPECT_FALSE(match().IsOver());
    EXPECT_EQ(match().rounds.size(), 1u);
    EXPECT_EQ(labelText("LevelLbl"), "Free Play 4\xC3\x97" "6 \xC2\xB7 1/3");
}

TEST_F(FreePlayFlows, ShowingTheCodeOfABoardLeavesItUnsolvedWithItsBestValuesAndOffersRetry) {
    // EASY board 2 won once before, then played again and given up.
    records().RecordBoardWin(D::EASY, 2, 80, 5);
    openFromMenu("EasyBtn", 2);
    const Guess code = catalogueCode(D::EASY, 2);
    playHeld(rotated(code, 1));
    ASSERT_TRUE(records().HasOnGoingBoard(D::EASY, 2));

    // The confirmation; "no" keeps playing.
    holdNamed("ShowCodeBtn");
    ASSERT_TRUE(messages().HasVisibleDialog());
    EXPECT_EQ(labelText("dialogTitle"), "Show the code?");
    holdNamed("negativeBtn");
    EXPECT_FALSE(messages().HasVisibleDialog());
    EXPECT_FALSE(match().IsOver());
    // The S key asks the same; yes ends the board unsolved.
    holdKey(platform::Key::S);
    ASSERT_TRUE(messages().HasVisibleDialog());
    holdNamed("positiveBtn");
    ASSERT_TRUE(match().endedUnsolved);
    waitForEndPanel();
    EXPECT_EQ(labelText("EndTitleLbl"), "Code Shown");
    // The card shows the code in place of the level line.
    engine::View* codeRow = engine::findActiveView("EndCodeRow");
    ASSERT_NE(codeRow, nullptr);
    ASSERT_EQ(codeRow->childCount(), code.size());
    for (std::size_t i = 0; i < code.size(); ++i)
        EXPECT_EQ(codeRow->child(i)->getComponent<engine::Image>()->sprite(), spritesOf(code)[i]);
    EXPECT_EQ(labelText("EndLevelLbl"), "<hidden>");
    EXPECT_EQ(labelText("EndRoundLbl"), "Rounds: 1");
    EXPECT_EQ(solutionSprites(), spritesOf(code));
    EXPECT_FALSE(records().HasOnGoingBoard(D::EASY, 2));
    EXPECT_EQ(records().GetBestBoardTimeInSec(D::EASY, 2), 80);
    EXPECT_EQ(records().GetBestBoardScoreRounds(D::EASY, 2), 5);
    EXPECT_EQ(store->getInt("CURRENT_BOARD_ROUND_EASY2", -1), -1);
    // Retry: the same board from its start.
    holdNamed("RematchBtn");
    runFor(1.5);
    ASSERT_EQ(match().GetBoardId(), 2);
    EXPECT_FALSE(match().IsOver());
    EXPECT_EQ(match().rounds.size(), 1u);
    EXPECT_TRUE(engine::findActiveView("ShowCodeBtn") != nullptr);
    // Given up again, Home goes back to the board grid.
    holdNamed("ShowCodeBtn");
    holdNamed("positiveBtn");
    waitForEndPanel();
    holdNamed("HomeBtn");
    EXPECT_EQ(activeScene(), "SelectBoardScene");
}

TEST_F(FreePlayFlows, ShowingTheCodeOfAFreePlayGameCountsItNotWonAndHomeReturnsToTheSettings) {
    holdNamed("FreePlayBtn");
    hold(*engine::findActiveView("NewGameBtn"));
    playHeld(rotated(secret(), 1));
    holdKey(platform::Key::S);
    holdNamed("positiveBtn");
    ASSERT_TRUE(match().endedUnsolved);
    waitForEndPanel();
    EXPECT_EQ(labelText("EndTitleLbl"), "Code Shown");
    const PegoraFreePlayResults r = freePlayRecords().GetResults(*match().freePlay);
    EXPECT_EQ(r.games, 1);
    EXPECT_EQ(r.wins, 0);
    // A key press once the game is over asks nothing.
    holdKey(platform::Key::S);
    EXPECT_FALSE(messages().HasVisibleDialog());
    holdNamed("HomeBtn");
    ASSERT_EQ(activeScene(), "FreePlayScene");
    EXPECT_FALSE(freePlay().ContinueBtn->view().activeInHierarchy());
}

}  // namespace
}  // namespace flows_test
