// Tests of the match screen's set-up, pin sizes, clock, new-game animation, refill and back key.
#include <gtest/gtest.h>

#include <cmath>

#include "MatchScreenFixture.h"
#include "engine/Input.h"
#include "shell/PegoraUtil.h"

namespace match_screen_test {
namespace {

TEST(MatchPinSize, RowOrColourBoundWins) {
    struct Case {
        int colours, holes;
        float expected;
    };
    const Case cases[] = {{6, 4, 148.23f}, {8, 5, 118.58f}, {10, 4, 97.2f}, {0, 4, 0.0f}, {6, 0, 0.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(MatchBoardViews::ComputePinSize(1080, c.colours, c.holes), c.expected, 0.01f)
            << c.colours << " colours, " << c.holes << " holes";
}

TEST_F(MatchScreenTest, FreshBoardShowsPaletteOneOpenRowAndCoveredSolution) {
    openBoard(D::EASY, 1);
    MatchSceneManager& m = screen();
    // Board 1 of EASY has colour shift 7: the palette wraps past the end of the list, skipping EMPTY.
    const std::vector<const C*> palette = {&C::PURPLE, &C::RED, &C::BLUE, &C::GREEN, &C::YELLOW, &C::ORANGE};
    ASSERT_EQ(m.BoardViews().AvailablePinList.size(), palette.size());
    for (std::size_t i = 0; i < palette.size(); ++i) {
        auto* pin = m.BoardViews().AvailablePinList[i]->getComponent<AvailablePinControl>();
        EXPECT_EQ(&pin->GetPinColor(), palette[i]) << i;
        EXPECT_NEAR(pin->PinHole->rect().size().x, 148.23f, 0.01f);
    }
    ASSERT_EQ(m.BoardViews().RoundList.size(), 1u);
    EXPECT_EQ(openRow().GuessPinList.size(), 4u);
    EXPECT_EQ(m.BoardViews().SolutionPinList.size(), 4u);
    EXPECT_EQ(labelText("LevelLbl"), "Easy 1");
    EXPECT_EQ(labelText("clockLabel"), "00:00");
    EXPECT_TRUE(sentEvent("SCREEN_MATCH"));

    // The cover starts moved away and slides back over the pins within one second; meanwhile the
    // solution shows random colours of the palette, afterwards the true ones under the cover.
    EXPECT_TRUE(m.EndSequence().IsAnimationNewGame);
    // At rest the cover sits centred on the solution well.
    const float restX = centre(*engine::findActiveView("SolutionArea")).x;
    // 0.78 of the board's 1080 units: on this 540 px wide window, 0.78 of its width.
    EXPECT_NEAR(m.EndSequence().NewGameAnimeDistance, 1080 * 0.78f, 1e-3f);
    runFor(0.5);
    EXPECT_TRUE(m.EndSequence().IsAnimationNewGame);
    EXPECT_GT(m.SolutionCover->rect().position().x, restX + 1);
    runFor(0.6);
    EXPECT_FALSE(m.EndSequence().IsAnimationNewGame);
    EXPECT_NEAR(m.SolutionCover->rect().position().x, restX, 0.5f);
    const auto code = match().boardRawData->targetColors;
    for (std::size_t i = 0; i < code.size(); ++i)
        EXPECT_EQ(m.BoardViews().SolutionPinList[i]->getComponent<engine::Image>()->sprite(), std::string(code[i]->colorCode));
}

TEST_F(MatchScreenTest, ClockCountsOneSecondPerSecondOfPlay) {
    openBoardAndSettle(D::EASY, 3);
    const int before = match().totalSecondsPlayed;
    runFor(3.0);
    EXPECT_EQ(match().totalSecondsPlayed, before + 3);
    EXPECT_EQ(labelText("clockLabel"), PegoraUtil::formatTime(before + 3));
}

// Frame durations fed to the clock one after another, and the counted seconds and gathered time
// after the last one.
struct ClockCase {
    std::vector<float> deltas;
    int seconds;
    float leftover;
};

TEST_F(MatchScreenTest, ClockAccumulatesFramesAndDropsStalls) {
    const ClockCase cases[] = {
        {{0.6f, 0.6f}, 1, 0.2f},
        {{0.6f, 0.6f, 0.9f}, 2, 0.1f},
        {{2.5f}, 0, 0.0f},
        {{0.05f, 1.9f}, 1, 0.95f},
        {{-3.0f}, 0, 0.0f},
        {{NAN, 0.5f}, 0, 0.5f},
    };
    openBoardAndSettle(D::EASY, 3);
    MatchSceneManager& m = screen();
    // No frame runs while the cases are fed, so only these calls move the clock.
    for (const ClockCase& c : cases) {
        m.Clock().tempAccumTimerSeconds = 0;
        match().totalSecondsPlayed = 0;
        for (float d : c.deltas) m.UpdateClockAndDrawIt(d);
        EXPECT_EQ(match().totalSecondsPlayed, c.seconds);
        EXPECT_NEAR(m.Clock().tempAccumTimerSeconds, c.leftover, 1e-4f);
    }
}

TEST_F(MatchScreenTest, ClockStandsStillWhileADialogOrTheEndPanelIsOpen) {
    openBoardAndSettle(D::EASY, 3);
    const int before = match().totalSecondsPlayed;
    messages().CloseDialog();
    messages().InitializeOneButtonDialog("t", "x", "OK");
    messages().ShowDialog();
    runFor(2.0);
    EXPECT_EQ(match().totalSecondsPlayed, before);
    messages().CloseDialog();
    screen().EndGamePanel->setActive(true);
    runFor(2.0);
    EXPECT_EQ(match().totalSecondsPlayed, before);
    screen().EndGamePanel->setActive(false);
    runFor(1.05);
    EXPECT_EQ(match().totalSecondsPlayed, before + 1);
}

}  // namespace
}  // namespace match_screen_test
