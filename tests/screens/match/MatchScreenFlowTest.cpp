// Tests of leaving and coming back to the match screen: back key, resume of a stored board, help
// on EASY and elsewhere, and the one-time difficulty dialogs.
#include <gtest/gtest.h>

#include "MatchScreenFixture.h"
#include "shell/PegoraUtil.h"

namespace match_screen_test {
namespace {

// Leaves the match screen by back key, help button or direct screen switch, then checks what the
// hub, the saved games and the reopened screen hold. Input goes in as touches and key events that
// take effect once frames run, hence the waits between steps. The fixture and its memory
// preference store are built anew for each test, so first-time flags survive a screen switch but
// not the end of a test. playTwoRounds expects an open, settled board and leaves it with a third
// round open.
class MatchFlowTest : public MatchScreenTest {
protected:
    // Two finished rounds (wrong guesses made of the code's colours) on the open board.
    void playTwoRounds() {
        // code() returns a copy, so rotating it leaves the board's own colours alone. With a code
        // A B C D the two guesses are B C D A and C D A B: right colours, wrong places.
        auto first = code();
        std::rotate(first.begin(), first.begin() + 1, first.end());
        auto second = code();
        std::rotate(second.begin(), second.begin() + 2, second.end());
        for (const auto& g : {first, second}) {
            placeGuess(g);
            pressFinish();
            runFor(1.05);
        }
        // Two finished rounds plus the open one. A failed ASSERT returns from this helper only;
        // the calling test carries on.
        ASSERT_EQ(match().rounds.size(), 3u);
    }
};

TEST_F(MatchFlowTest, BackKeyLeavesWithTheBoardStoredAndResumeShowsItsRounds) {
    openBoardAndSettle(D::EASY, 5);
    playTwoRounds();
    // Read before leaving, to compare with both the saved time and the resumed clock. It counts
    // whole seconds, so the few frames spent leaving must not complete another one.
    const int seconds = match().totalSecondsPlayed;
    ASSERT_GT(seconds, 0);
    pressBack();
    frame();
    EXPECT_EQ(activeScene(), "SelectBoardScene");
    EXPECT_TRUE(sentEvent("EXIT_UNFINISHED_MATCH", "5"));
    EXPECT_EQ(hub().saveGameManager->GetCurrentBoardTimeInSec(D::EASY, 5), seconds);

    // Not openBoardAndSettle: the animation flag and the clock label have to be read before play
    // time moves on.
    openBoard(D::EASY, 5);
    MatchSceneManager& m = screen();
    ASSERT_EQ(m.BoardViews().RoundList.size(), 3u);
    // A resumed board shows no new-game animation; the solution row holds the true colours.
    EXPECT_FALSE(m.EndSequence().IsAnimationNewGame);
    const auto solution = code();
    for (std::size_t i = 0; i < solution.size(); ++i)
        EXPECT_EQ(m.BoardViews().SolutionPinList[i]->getComponent<engine::Image>()->sprite(), std::string(solution[i]->colorCode));
    // Only the two finished rows; the third is the open round, whose holes are checked below.
    for (std::size_t r = 0; r < 2; ++r) {
        int shown = 0;
        for (engine::View* v : row(r).HintPinList) shown += v->getComponent<RoundHintPinControl>()->Pin->activeSelf();
        EXPECT_EQ(shown, 4) << "round " << r;  // the code's own colours: four hint pins
    }
    for (engine::View* hole : openRow().GuessPinList)
        EXPECT_EQ(hole->getComponent<RoundPinControl>()->GetPinColor(), C::EMPTY);
    // The stored time goes on.
    EXPECT_EQ(labelText("clockLabel"), PegoraUtil::formatTime(seconds));
    // At 24 frames per second this runs 26 frames, about 1.08 s: enough for one more counted
    // second, too short for two.
    runFor(1.05);
    EXPECT_EQ(match().totalSecondsPlayed, seconds + 1);
}

TEST_F(MatchFlowTest, BackKeyWithADialogOpenClosesItAndLeavesHalfASecondLaterWhenStillHeld) {
    openBoardAndSettle(D::EASY, 5);
    messages().CloseDialog();
    messages().InitializeOneButtonDialog("t", "x", "OK");
    messages().ShowDialog();
    // Only the key-down goes in, unlike pressBack, so the key stays held through the waits below.
    window->inject(platform::KeyEvent{platform::Key::Back, true, false});
    frame();
    EXPECT_FALSE(messages().HasVisibleDialog());
    EXPECT_EQ(activeScene(), "MatchScene");
    // The two waits bracket the half second: they run 10 and then 5 frames, so the scene is
    // checked about 0.42 s and 0.63 s after the dialog closed.
    runFor(0.4);
    EXPECT_EQ(activeScene(), "MatchScene");
    runFor(0.2);
    EXPECT_EQ(activeScene(), "SelectBoardScene");
    window->inject(platform::KeyEvent{platform::Key::Back, false, false});
    frame();
}

TEST_F(MatchFlowTest, BackAfterAWinStillReportsTheBoardAndStoresNothing) {
    openBoardAndSettle(D::EASY, 5);
    placeGuess(code());
    pressFinish();
    runFor(0.5);
    pressBack();
    frame();
    EXPECT_EQ(activeScene(), "SelectBoardScene");
    // The event goes out under this name even though the board has been won.
    EXPECT_TRUE(sentEvent("EXIT_UNFINISHED_MATCH", "5"));
    EXPECT_FALSE(hub().saveGameManager->HasOnGoingBoard(D::EASY, 5));
}

TEST_F(MatchFlowTest, HelpOnEasyDetoursThroughHowToPlayAndComesBackToTheBoard) {
    openBoardAndSettle(D::EASY, 5);
    playTwoRounds();
    const int seconds = match().totalSecondsPlayed;
    tapNamed("HelpBtn");
    EXPECT_EQ(activeScene(), "HowToPlay");
    EXPECT_EQ(hub().OrigenBoardId, 5);
    EXPECT_TRUE(sentEvent("HELP_BUTTON_CLICK"));
    // The time is already saved while the help screen is up, not just on the return to the board.
    EXPECT_EQ(hub().saveGameManager->GetCurrentBoardTimeInSec(D::EASY, 5), seconds);
    hub().CloseHowToPlay();
    frame();
    frame();
    ASSERT_EQ(activeScene(), "MatchScene");
    EXPECT_EQ(match().GetBoardId(), 5);
    EXPECT_EQ(screen().BoardViews().RoundList.size(), 3u);
}

TEST_F(MatchFlowTest, HelpElsewhereShowsTheLevelsDialogAndStopsTheClock) {
    // Settling runs 1.2 s, past the one-second mark at which a first MEDIUM board opens its
    // "Duplicate Pegs" dialog. That dialog would be up before the help button is tapped.
    hub().prefsManager->setMediumFirstTime();
    openBoardAndSettle(D::MEDIUM, 2);
    tapNamed("HelpBtn");
    EXPECT_EQ(activeScene(), "MatchScene");
    ASSERT_TRUE(messages().HasVisibleDialog());
    EXPECT_EQ(messages().dialogTitle->text(), "Medium Board");
    // Taken with the dialog already open; a running clock would add at least one second during the
    // wait.
    const int seconds = match().totalSecondsPlayed;
    runFor(1.5);
    EXPECT_EQ(match().totalSecondsPlayed, seconds);
    // OK closes it 0.2 s after the press.
    tap(messages().oneBtn->view());
    runFor(0.25);
    EXPECT_FALSE(messages().HasVisibleDialog());
}

TEST_F(MatchFlowTest, FirstTimeDialogsAppearOnceASecondAfterTheScreenOpens) {
    struct Case {
        const PegoraDifficultyType* diff;
        const char* title;
    };
    // The order matters: the passes share one preference store, and INSANE expects no dialog
    // because HARD ran first.
    for (const Case c : {Case{&D::MEDIUM, "Duplicate Pegs"}, Case{&D::HARD, "Duplicate and Empty"},
                         Case{&D::INSANE, nullptr}}) {
        SCOPED_TRACE(std::string(c.diff->diffCode));
        openBoard(*c.diff, 3);
        // Checks at about 0.83 s and 1.25 s, on either side of the one-second delay.
        runFor(0.8);
        EXPECT_FALSE(messages().HasVisibleDialog());
        runFor(0.4);
        // INSANE shares the hard dialog, already shown by the HARD board before it.
        EXPECT_EQ(messages().HasVisibleDialog(), c.title != nullptr);
        if (c.title) {
            EXPECT_EQ(messages().dialogTitle->text(), c.title);
        }
        messages().CloseDialog();
        // The same level again: no dialog.
        hub().SetCurrentScreen(SELECTBOARD_SCREEN);
        frame();
        // Another board of the same level, so the flag being tested is the level's and not the
        // board's.
        openBoard(*c.diff, 4);
        runFor(1.5);
        EXPECT_FALSE(messages().HasVisibleDialog());
        hub().SetCurrentScreen(SELECTBOARD_SCREEN);
        frame();
    }
    EXPECT_FALSE(hub().prefsManager->isFirstTimeMedium());
    EXPECT_FALSE(hub().prefsManager->isFirstTimeHard());
}

TEST_F(MatchFlowTest, APinHeldWhenTheFirstTimeDialogOpensGoesBackOnceTheFingerLifts) {
    openBoard(D::MEDIUM, 1);
    engine::View* source = screen().BoardViews().AvailablePinList[0];
    // Kept as the address of the shared colour object, so it still identifies the pin after the
    // drag and can be compared with guessColor by pointer.
    const C* color = &source->getComponent<AvailablePinControl>()->GetPinColor();
    const engine::Vec2 at = centre(*source);
    // A touch with no matching end keeps the finger down; holding still for half a second is
    // enough to pick the pin up.
    window->inject(platform::TouchEvent{0, platform::TouchPhase::Began, at.x, at.y});
    frame();
    runFor(0.5);
    ASSERT_NE(screen().GetDraggingPinElement(), nullptr) << "the pin is picked up";
    // Still held when the level's dialog opens, one second after the screen.
    runFor(0.7);
    ASSERT_TRUE(messages().HasVisibleDialog());
    window->inject(platform::TouchEvent{0, platform::TouchPhase::Ended, at.x, at.y});
    frame();
    runFor(0.6);
    EXPECT_FALSE(screen().IsAnimationgDragPin()) << "no pin is left hanging";
    EXPECT_FALSE(availablePin(*color)->getComponent<AvailablePinControl>()->IsEmpty);
    // The pin went back to the tray and was not dropped into the round, so the colour still counts
    // as unused.
    EXPECT_EQ(match().getCurrentRound()->GetUsedColorCount(*color), 0);

    // After the dialog the board plays as usual.
    tap(messages().oneBtn->view());
    runFor(0.3);
    ASSERT_FALSE(messages().HasVisibleDialog());
    tap(*availablePin(*color));
    runFor(0.5);
    // A tap fills the first empty hole, so the colour lands at index 0 only if the interrupted
    // drag left nothing behind.
    EXPECT_EQ(match().getCurrentRound()->guessColor[0], color);
    EXPECT_FALSE(openRow().GuessPinList[0]->getComponent<RoundPinControl>()->IsEmptyHole());
}

TEST_F(MatchFlowTest, EasyBoardsNeverShowAFirstTimeDialog) {
    openBoardAndSettle(D::EASY, 5);
    // With the settling time this makes over 2 s, well past the one-second delay of the other
    // levels.
    runFor(1.0);
    EXPECT_FALSE(messages().HasVisibleDialog());
}

}  // namespace
}  // namespace match_screen_test
