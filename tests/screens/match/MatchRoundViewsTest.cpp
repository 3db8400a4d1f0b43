// Tests of the round row and pin views on the live match screen: hint sizes and zigzag positions,
// hint timing, hole states, drop-target sizes, row shading, refill of available pins, bobbing.
#include <gtest/gtest.h>

#include "MatchScreenFixture.h"
#include "screens/match/ShakeAnimationControl.h"

namespace match_screen_test {
namespace {

// Each test opens a real board through the shared fixture, then changes rows, holes, the round
// model or animation start times directly and reads back sizes, scales, sprites and flags. Time
// moves only through frames the tests pump, so an animation is checked by running a chosen span
// and looking at its state there. Tests that visit two boards return to the board selection screen
// between passes and fetch the row again, because it belongs to the match just opened.
class MatchViewsTest : public MatchScreenTest {};

TEST_F(MatchViewsTest, HintPinsStandInAZigzagEndingAtTheAreasWidth) {
    struct Case {
        const PegoraDifficultyType* diff;
        int board;
        int holes;
        // One less than the number of holes, so the pins are wider than an equal share of the area
        // and have to overlap.
        float sideDivisor;
    };
    // EASY 1 has four holes; EASY 200 has five.
    for (const Case c : {Case{&D::EASY, 1, 4, 3.0f}, Case{&D::EASY, 200, 5, 4.0f}}) {
        SCOPED_TRACE(c.holes);
        openBoard(*c.diff, c.board);
        MatchRoundControl& r = openRow();
        const float a = r.GetHintPinAreaWidth();
        // The window is 9:16, so the screen is 1080 canvas units wide.
        EXPECT_NEAR(r.GetScreenWidthInCanvasUnits(), 1080.0f, 0.01f);
        const float p = a / c.sideDivisor;
        // Negative by design: with a = 900 and four holes, p is 300 and g is (900 - 1200) / 3 =
        // -100, so pins start at 0, 200, 400 and 600 and the last one ends at 900.
        const float g = (a - static_cast<float>(c.holes) * p) / static_cast<float>(c.holes - 1);
        const float h = r.HintPinArea->rect().size().y;
        ASSERT_EQ(r.HintPinList.size(), static_cast<std::size_t>(c.holes));
        for (int i = 0; i < c.holes; ++i) {
            engine::View& pin = *r.HintPinList[static_cast<std::size_t>(i)];
            EXPECT_NEAR(pin.rect().size().x, p, 1e-3f);
            EXPECT_NEAR(pin.rect().anchoredPosition().x, static_cast<float>(i) * (p + g), 1e-3f) << i;
            // Even pins sit in one half of the height and odd pins in the other, each with the
            // same margin of (h - 2p) / 4. With h = 100 and p = 40 that gives 55 for even pins and
            // 5 for odd ones.
            const float y = i % 2 == 0 ? h * 0.5f + (h - 2 * p) * 0.25f : h * 0.5f - p - (h - 2 * p) * 0.25f;
            EXPECT_NEAR(pin.rect().anchoredPosition().y, y, 1e-3f) << i;
        }
        EXPECT_NEAR(r.HintPinList[static_cast<std::size_t>(c.holes - 1)]->rect().anchoredPosition().x + p, a, 1e-3f);
        // Hint pin 0 is drawn last, on top of the others.
        EXPECT_EQ(r.HintPinList[0]->siblingIndex(), c.holes - 1);
        hub().SetCurrentScreen(SELECTBOARD_SCREEN);
        frame();
    }
}

TEST_F(MatchViewsTest, OnlyShownHintsAnimateAndTheRowIsDoneAfterTheLastOne) {
    openBoardAndSettle(D::EASY, 1);
    MatchRoundControl& r = openRow();
    PegoraMatchRoundGuess& round = *match().getCurrentRound();
    // The hints are written into the model before the animation starts, because the row decides
    // from them which pins to show. Two are set and two are empty, so the row must finish on its
    // second pin and not wait for four.
    round.guessHint = {&PegoraHintColorType::BLACK, &PegoraHintColorType::BLACK, &PegoraHintColorType::EMPTY,
                       &PegoraHintColorType::EMPTY};
    r.StartFinishRoundAnimation();
    auto hint = [&](std::size_t i) { return r.HintPinList[i]->getComponent<RoundHintPinControl>(); };
    EXPECT_TRUE(hint(0)->isAnimatingPin);
    EXPECT_FALSE(hint(2)->Pin->activeSelf());
    EXPECT_FALSE(hint(3)->Pin->activeSelf());
    // Frames of 1/60 s keep the frame granularity small against the 0.1 s steps.
    constexpr double dt = 1.0 / 60.0;
    // Past the 0.1 s step at which the second pin starts.
    runFor(0.125, dt);
    EXPECT_TRUE(hint(1)->isAnimatingPin);
    EXPECT_FALSE(hint(2)->isAnimatingPin);
    // Now at 0.375 s, just short of the 0.4 s at which the second pin lands, so the row must still
    // count as animating.
    runFor(0.25, dt);
    EXPECT_TRUE(r.IsAnimatingFinishRound);
    // 0.1 + 0.30 s after the start the second pin, the last shown, has landed.
    runFor(0.075, dt);
    EXPECT_FALSE(r.IsAnimatingFinishRound);
    EXPECT_FLOAT_EQ(hint(1)->Pin->rect().localScale().x, 1.0f);
}

// Removal names the colour that is leaving, and the model slot is cleared only if it still holds
// that colour. Otherwise the hole takes on the colour now in the model, so a late removal can't
// wipe out a newer pin.
TEST_F(MatchViewsTest, HoleKeepsThePinWhenAnotherColourTookItsPlace) {
    openBoardAndSettle(D::EASY, 1);
    auto* hole = openRow().GuessPinList[1]->getComponent<RoundPinControl>();
    hole->SetNewPin(C::RED);
    hole->SetPinAsRemoved(C::RED);
    EXPECT_TRUE(hole->IsEmptyHole());
    EXPECT_EQ(hole->GetPinColor(), C::EMPTY);
    EXPECT_EQ(match().getCurrentRound()->guessColor[1], &C::EMPTY);

    hole->SetNewPin(C::RED);
    // Stands for another move claiming the hole while red is on its way out.
    match().getCurrentRound()->guessColor[1] = &C::BLUE;
    hole->SetPinAsRemoved(C::RED);
    EXPECT_FALSE(hole->IsEmptyHole());
    EXPECT_EQ(hole->Pin->getComponent<engine::Image>()->sprite(), "BLUE");
    EXPECT_EQ(match().getCurrentRound()->guessColor[1], &C::BLUE);
}

TEST_F(MatchViewsTest, DropTargetHoleIsEnlargedOnceAndRestoredWithNone) {
    openBoardAndSettle(D::EASY, 1);
    MatchRoundControl& r = openRow();
    auto* hole = r.GuessPinList[2]->getComponent<RoundPinControl>();
    hole->SetPinSelectedSize(true);
    // A scale the hole would never choose itself, so a repeated call that set the scale again
    // would show as 1.12 instead of 2.
    hole->view().rect().setLocalScale({2, 2});
    hole->SetPinSelectedSize(true);  // no change: the scale is not set again
    EXPECT_FLOAT_EQ(hole->view().rect().localScale().x, 2.0f);
    r.UpdateHolePinSizes(r.GuessPinList[0]);
    EXPECT_FLOAT_EQ(r.GuessPinList[0]->rect().localScale().x, 1.12f);
    // No target clears the enlargement on every hole, including hole 2, which was left at the
    // artificial scale of 2.
    r.UpdateHolePinSizes(nullptr);
    for (engine::View* v : r.GuessPinList) EXPECT_FLOAT_EQ(v->rect().localScale().y, 1.0f);
}

TEST_F(MatchViewsTest, ShadeNeverCoversTheOpenRow) {
    openBoardAndSettle(D::EASY, 1);
    // Swapping the first two colours of the code gives a wrong guess, so finishing it opens a
    // second row instead of ending the game.
    placeGuess({code()[1], code()[0], code()[2], code()[3]});
    pressFinish();
    runFor(1.0);
    ASSERT_EQ(screen().BoardViews().RoundList.size(), 2u);
    // Both rows get the same call; the open row itself has to refuse the shade.
    for (engine::View* v : screen().BoardViews().RoundList) v->getComponent<MatchRoundControl>()->SetRoundHighlight(1, true);
    EXPECT_TRUE(row(0).RoundFront->activeSelf());
    EXPECT_FALSE(row(1).RoundFront->activeSelf());
    for (engine::View* v : screen().BoardViews().RoundList) v->getComponent<MatchRoundControl>()->SetRoundHighlight(1, false);
    EXPECT_FALSE(row(0).RoundFront->activeSelf());
}

TEST_F(MatchViewsTest, AvailablePinStaysEmptyWhileItsColourIsInTheRoundUnlessRepeatsAreAllowed) {
    for (const PegoraDifficultyType* diff : {&D::EASY, &D::MEDIUM}) {
        SCOPED_TRACE(std::string(diff->diffCode));
        openBoardAndSettle(*diff, 1);
        // An open dialog blocks pin moves, so the taps below would do nothing.
        if (messages().HasVisibleDialog()) messages().CloseDialog();
        engine::View* source = screen().BoardViews().AvailablePinList[0];
        auto* pin = source->getComponent<AvailablePinControl>();
        tap(*source);
        // Long enough for the pin to land, since a tapped pin needs about 0.24 s; the refill is
        // decided only after that.
        runFor(0.4);
        EXPECT_EQ(pin->IsEmpty, !diff->allowsColorRepetition);
        // Taking the pin out of the round brings it back on every level.
        tap(*openRow().GuessPinList[0]);
        runFor(0.4);
        EXPECT_FALSE(pin->IsEmpty);
        EXPECT_TRUE(pin->Pin->activeSelf());
        hub().SetCurrentScreen(SELECTBOARD_SCREEN);
        frame();
    }
}

TEST_F(MatchViewsTest, DimmedAvailablePinsKeepTheirColour) {
    openBoardAndSettle(D::EASY, 1);
    screen().ChangeAvailablePinAlpha(false);
    for (engine::View* v : screen().BoardViews().AvailablePinList) {
        auto* img = v->getComponent<AvailablePinControl>()->Pin->getComponent<engine::Image>();
        EXPECT_FLOAT_EQ(img->color().a, 0.25f);
        // Dimming may change only the alpha; darkening the tint instead would fail here.
        EXPECT_FLOAT_EQ(img->color().r, 1.0f);
    }
    screen().ChangeAvailablePinAlpha(true);
    EXPECT_FLOAT_EQ(screen().BoardViews().AvailablePinList[0]->getComponent<AvailablePinControl>()->Pin->getComponent<engine::Image>()->color().a,
                    1.0f);
}

// The offset counts downwards and is subtracted from the resting height: 20 at a quarter second
// turns 500 into 480. It repeats each second, and reversing the direction flips its sign.
TEST_F(MatchViewsTest, ShakingViewDipsRisesAndRests) {
    openBoard(D::EASY, 1);
    engine::View& v = engine::View::create("Shaker", engine::findActiveView("MatchCanvas"));
    v.rect().place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 500}, {100, 100});
    auto& shake = v.addComponent<ShakeAnimationControl>();
    // The resting position is read after a first frame with the component attached.
    frame();
    const float start = shake.OriginalPosition.y;
    EXPECT_FLOAT_EQ(start, 500.0f);
    struct Case {
        float t, below;
    };
    // 1.25 s must match 0.25 s, and 250 s must still fall on the resting point, so the motion does
    // not drift over a long stay.
    for (const Case c : {Case{0.25f, 20}, Case{0.5f, 0}, Case{0.75f, -20}, Case{1.25f, 20}, Case{250.0f, 0}})
        EXPECT_NEAR(shake.GetRelativePositionByTime(c.t), c.below, 1e-3f) << c.t;
    shake.SetShakeDirectionOrder(true);
    EXPECT_NEAR(shake.GetRelativePositionByTime(0.25f), -20.0f, 1e-3f);
    shake.SetShakeDirectionOrder(false);
    // In frames: a quarter second after the start the view is 20 units lower.
    // The start is moved so that the next frame falls exactly 0.25 s after it.
    shake.animationStartTime = static_cast<float>(engine::Time::timeAsDouble() + 0.0625 - 0.25);
    frame(0.0625);
    EXPECT_NEAR(v.rect().anchoredPosition().y, 480.0f, 0.5f);
    // Stopping freezes the view where it is; the check compares with that height, not with the
    // original one.
    shake.StopAnimation();
    const float stopped = v.rect().anchoredPosition().y;
    runFor(0.2);
    EXPECT_FLOAT_EQ(v.rect().anchoredPosition().y, stopped);
}

}  // namespace
}  // namespace match_screen_test
