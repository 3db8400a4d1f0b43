// The touch reader on the match screen: taps versus drags by time, drops on holes and on the open
// row's band, overlay canvases tagged "UI" that shield the board, empty pins, and extra fingers.
#include <gtest/gtest.h>

#include "PinMovesFixture.h"

namespace pin_moves_test {
namespace {

class TouchReader : public PinMovesTest {
protected:
    void SetUp() override {
        PinMovesTest::SetUp();
        openBoard(PegoraDifficultyType::EASY);
    }
};

TEST_F(TouchReader, AStillPressLiftedOnItsPinIsATapWhateverItsLength) {
    struct Case {
        float holdSeconds;
        float wiggle;  // pixels the finger strays while held (the drag threshold is 10)
        bool tap;
        bool drag;  // the pin was picked up while held
    };
    // Quick taps, the slow clicks of a mouse (0.21 to 0.6 s), and a press that strayed 14 px and
    // came back: held past the tap time, a moved press is no tap and the picked-up pin goes home.
    const Case cases[] = {{0.15f, 0, true, false},  {0.21f, 0, true, false}, {0.3f, 0, true, true},
                          {0.6f, 6, true, true},    {0.15f, 14, true, false}, {0.3f, 14, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.holdSeconds) + " s, " + std::to_string(c.wiggle) + " px");
        openBoard(PegoraDifficultyType::EASY);
        const Vec2 at = center(available(C::RED));
        down(at);
        frame();
        bool sawDrag = false;
        for (float t = kFrame; t < c.holdSeconds - 1e-4f; t += kFrame) {
            if (t < 2.5f * kFrame && c.wiggle > 0) move(at + Vec2{c.wiggle, 0});
            else if (c.wiggle > 0) move(at);
            frame();
            sawDrag = sawDrag || input().IsDraggingPin();
        }
        up(at);
        frame();
        run(0.5f);
        EXPECT_EQ(sawDrag, c.drag);
        EXPECT_EQ(roundString(), c.tap ? "A000" : "0000");
        EXPECT_FALSE(input().IsDraggingPin());
        EXPECT_TRUE(moves().DragPinList.empty());
        EXPECT_EQ(availableControl(C::RED).IsEmpty, c.tap) << "EASY: red stays taken while it is in the round";
    }

    // A slow click on a filled hole of the open round takes its pin back, as a quick tap does.
    openBoard(PegoraDifficultyType::EASY);
    tap(center(available(C::RED)));
    run(0.5f);
    ASSERT_EQ(roundString(), "A000");
    down(center(hole(0)));
    frame();
    run(0.35f);
    up(center(hole(0)));
    frame();
    run(0.5f);
    EXPECT_EQ(roundString(), "0000");
    EXPECT_TRUE(holeControl(0).IsEmptyHole());
    EXPECT_FALSE(availableControl(C::RED).IsEmpty);
}

TEST_F(TouchReader, AFlickThatMovesInTheFrameOfItsPressStillCarriesThePin) {
    // The button goes down on the red pin and the pointer is already 40 px away when the frame
    // runs; the finger then travels to hole 2 over 0.4 s and is lifted there.
    const Vec2 from = center(available(C::RED));
    const Vec2 to = center(hole(2));
    down(from);
    move(from + Vec2{0, -40});
    frame();
    for (int i = 1; i <= 24; ++i) {
        move(from + (to - from) * (static_cast<float>(i) / 24.0f));
        frame();
    }
    up(to);
    frame();
    run(0.6f);
    EXPECT_EQ(roundString(), "00A0");
    EXPECT_TRUE(moves().DragPinList.empty());
}

TEST_F(TouchReader, OneGesturePerFrameFromHoldToDropAndADropIsTakenOnce) {
    using K = MatchGesture::Kind;
    const Vec2 from = center(available(C::RED));
    down(from);
    frame();
    EXPECT_EQ(input().PeekGesture().kind, K::None);
    for (int i = 0; i < 60 && !input().IsDraggingPin(); ++i) frame();
    ASSERT_TRUE(input().IsDraggingPin());
    // The drag check ran between frames: the screen reads the drag's start in the next frame, and
    // from then on a move of the same pin.
    EXPECT_EQ(input().PeekGesture().kind, K::DragStart);
    frame();
    MatchGesture g = input().PeekGesture();
    EXPECT_EQ(g.kind, K::DragMove);
    EXPECT_EQ(g.pin, available(C::RED));
    const Vec2 to = center(hole(1));
    move(to);
    frame();
    frame();
    g = input().PeekGesture();
    EXPECT_EQ(g.target, hole(1));
    EXPECT_FLOAT_EQ(g.position.x, to.x);
    EXPECT_FLOAT_EQ(g.position.y, to.y);
    up(to);
    frame();
    // The reader records the drop after the screen's step; the screen takes it in the next frame,
    // once.
    EXPECT_EQ(input().PeekGesture().kind, K::Drop);
    EXPECT_EQ(input().PeekGesture().target, hole(1));
    frame();
    EXPECT_EQ(input().PeekGesture().kind, K::None);
    run(0.6f);
    EXPECT_EQ(roundString(), "0A00");
}

TEST_F(TouchReader, ATouchThatEndsOnAnotherPinIsNoTap) {
    down(center(available(C::RED)));
    frame();
    move(center(available(C::BLUE)));
    frame();
    up(center(available(C::BLUE)));
    frame();
    run(0.4f);
    EXPECT_EQ(roundString(), "0000");
}

TEST_F(TouchReader, EmptyPinsNeverStartADrag) {
    tapView(available(C::RED));
    run(0.4f);
    ASSERT_TRUE(availableControl(C::RED).IsEmpty);
    // The emptied available pin, and a hole that holds no colour.
    for (engine::View* v : {available(C::RED), hole(1)}) {
        SCOPED_TRACE(v->name());
        pressAndHold(center(v));
        EXPECT_FALSE(input().IsDraggingPin());
        EXPECT_EQ(moves().GetDraggingPinElement(), nullptr);
        release(center(v));
    }
    EXPECT_EQ(roundString(), "A000");
}

TEST_F(TouchReader, AnOverlayTaggedUIShieldsThePinsUnderIt) {
    setBlockerShown(true);  // covers the available row
    tapView(available(C::RED));
    run(0.4f);
    EXPECT_EQ(roundString(), "0000");
    pressAndHold(center(available(C::RED)));
    EXPECT_EQ(input().PeekGesture().pin, nullptr);
    EXPECT_FALSE(input().IsDraggingPin());
    release(center(hole(0)));
    EXPECT_EQ(roundString(), "0000");
    // The board's own canvas carries no tag: with the overlay hidden the same tap works.
    setBlockerShown(false);
    tapView(available(C::RED));
    run(0.4f);
    EXPECT_EQ(roundString(), "A000");
}

TEST_F(TouchReader, ADragReleasedOverTheOverlayHasNoDestination) {
    tapView(available(C::RED));
    run(0.4f);
    setBlockerShown(true);
    pressAndHold(center(hole(0)));
    ASSERT_TRUE(input().IsDraggingPin());
    const Vec2 overBlocker = center(available(C::GREEN));
    dragTo(overBlocker);
    EXPECT_EQ(input().PeekGesture().target, nullptr);
    release(overBlocker);
    EXPECT_EQ(roundString(), "0000");
    EXPECT_FALSE(availableControl(C::RED).IsEmpty);
    EXPECT_FALSE((input().PeekGesture().kind == MatchGesture::Kind::Drop));
}

TEST_F(TouchReader, ADropOnTheOpenRowsBandBetweenHolesLandsOnTheHoleAtThatPosition) {
    const engine::View* openRow = scene->BoardViews().RoundList[scene->BoardViews().RoundList.size() - 1];
    ASSERT_NE(openRow, nullptr);
    const engine::Rect band = openRow->getComponent<MatchRoundControl>()->RoundBkg->rect().screenRect();
    const engine::Rect holeRect = hole(2)->rect().screenRect();
    // Over the row's background, at hole 2's horizontal position but above the hole itself.
    const Vec2 drop{center(hole(2)).x, (band.y + holeRect.y) * 0.5f};
    ASSERT_GT(drop.y, band.y);
    ASSERT_LT(drop.y, holeRect.y);
    drag(available(C::RED), drop);
    EXPECT_EQ(roundString(), "00A0");
}

TEST_F(TouchReader, ASecondFingerChangesNothing) {
    // First finger held on the board's background; a second finger taps a pin.
    down(boardBackground(), 0);
    frame();
    down(center(available(C::RED)), 1);
    frame();
    up(center(available(C::RED)), 1);
    frame();
    run(0.3f);
    up(boardBackground(), 0);
    frame();
    run(0.4f);
    EXPECT_EQ(roundString(), "0000");

    // A second finger tapping during a drag neither taps nor ends the drag.
    pressAndHold(center(available(C::BLUE)));
    ASSERT_TRUE(input().IsDraggingPin());
    down(center(available(C::GREEN)), 1);
    frame();
    up(center(available(C::GREEN)), 1);
    frame();
    EXPECT_TRUE(input().IsDraggingPin());
    dragTo(center(hole(1)));
    release(center(hole(1)));
    EXPECT_EQ(roundString(), "0B00");

    // The first finger lifts while a second one stays down: the second's later end is no tap.
    down(center(available(C::GREEN)), 0);
    frame();
    down(center(available(C::YELLOW)), 1);
    frame();
    up(center(available(C::GREEN)), 0);
    frame();
    frame();
    up(center(available(C::YELLOW)), 1);
    frame();
    run(0.4f);
    EXPECT_EQ(roundString(), "CB00");
}

TEST_F(TouchReader, ACancelledDragGivesThePinBack) {
    pressAndHold(center(available(C::RED)));
    ASSERT_TRUE(input().IsDraggingPin());
    dragTo(center(hole(0)));
    touch(platform::TouchPhase::Canceled, center(hole(0)));
    frame();
    run(0.4f);
    EXPECT_FALSE(input().IsDraggingPin());
    EXPECT_EQ(roundString(), "0000");
    EXPECT_FALSE(availableControl(C::RED).IsEmpty);
    EXPECT_TRUE(moves().DragPinList.empty());
}

}  // namespace
}  // namespace pin_moves_test
