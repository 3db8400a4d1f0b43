// Pin moves on the match screen, driven by real touches: taps, drags, drops, swaps, the repetition
// limit, review mode and the timing of the moving pins.
#include <gtest/gtest.h>

#include <vector>

#include "PinMovesFixture.h"
#include "shell/PegoraTranslationManager.h"

namespace pin_moves_test {
namespace {

constexpr const char* kRepetitionToast = "On hard and insane you may only place 2 pegs of same color.";

class PinMoves : public PinMovesTest {
protected:
    std::string holeSprite(int i) const {
        return holeControl(i).Pin->getComponent<engine::Image>()->sprite();
    }
    // Taps colours into the open round, one after another, and lets every pin land.
    void tapColors(std::initializer_list<const C*> colors) {
        for (const C* c : colors) {
            tapView(available(*c));
            run(0.12f);
        }
        run(0.4f);
    }
    engine::ScrollRect& listScroll() const { return *scene->ScrollAreaContent->getComponent<engine::ScrollRect>(); }
};

TEST_F(PinMoves, TappingFourPinsFillsTheHolesInOrder) {
    openBoard(PegoraDifficultyType::EASY);
    audio.clear();
    tapColors({&C::RED, &C::BLUE, &C::GREEN, &C::YELLOW});
    EXPECT_EQ(roundString(), "ABCD");
    // Each pin set down plays the set-pin sound.
    int setPinSounds = 0;
    for (const auto& play : audio.plays()) setPinSounds += play.clip == "soundSetPin" ? 1 : 0;
    EXPECT_EQ(setPinSounds, 4);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(holeControl(i).IsEmptyHole()) << i;
    EXPECT_EQ(holeSprite(3), "YELLOW");
    // Without repeated colours, a colour standing in the round leaves its available pin empty.
    for (const C* c : {&C::RED, &C::BLUE, &C::GREEN, &C::YELLOW}) EXPECT_TRUE(availableControl(*c).IsEmpty);
    EXPECT_FALSE(availableControl(C::ORANGE).IsEmpty);
    EXPECT_TRUE(moves().DragPinList.empty());
}

TEST_F(PinMoves, ATapReservesTheHoleAtOnceAndTheHoleShowsThePinWhenItLands) {
    openBoard(PegoraDifficultyType::EASY);
    tapColors({&C::BLUE, &C::GREEN});
    tapView(available(C::RED));
    EXPECT_EQ(roundString(), "BCA0");
    EXPECT_EQ(holeSprite(2), "EMPTY");
    // A second tap while red is still in flight takes the next hole, not the same one.
    run(0.1f);
    tapView(available(C::YELLOW));
    EXPECT_EQ(roundString(), "BCAD");
    EXPECT_EQ(holeSprite(2), "EMPTY");
    run(0.2f);  // 0.06 + 0.12 + 0.06 s after the red tap, plus frames
    EXPECT_EQ(holeSprite(2), "RED");
    run(0.3f);
    EXPECT_EQ(holeSprite(3), "YELLOW");
}

TEST_F(PinMoves, TappingAFilledHoleEmptiesItAtOnceAndThePinFliesBack) {
    openBoard(PegoraDifficultyType::EASY);
    tapColors({&C::RED, &C::BLUE});
    ASSERT_TRUE(availableControl(C::RED).IsEmpty);
    tapView(hole(0));
    // The model is emptied first, so the hole keeps its pin view and shows the empty sprite.
    EXPECT_EQ(model(0), C::EMPTY);
    EXPECT_EQ(holeSprite(0), "EMPTY");
    EXPECT_TRUE(availableControl(C::RED).IsEmpty);  // still in flight
    run(0.4f);
    EXPECT_FALSE(availableControl(C::RED).IsEmpty);
    EXPECT_EQ(roundString(), "0B00");
    // The next tap fills the first empty hole again.
    tapColors({&C::GREEN});
    EXPECT_EQ(roundString(), "CB00");
}

TEST_F(PinMoves, TapsCloserThanATenthOfASecondCountOnce) {
    openBoard(PegoraDifficultyType::EASY);
    tapView(available(C::RED));
    frame();
    tapView(available(C::BLUE));  // three frames (0.05 s) after the first
    run(0.5f);
    EXPECT_EQ(roundString(), "A000");
    tapView(available(C::BLUE));
    run(0.5f);
    EXPECT_EQ(roundString(), "AB00");
}

TEST_F(PinMoves, DraggingAnAvailablePinOntoAnEmptyHolePutsItThereOnlyWhenItLands) {
    openBoard(PegoraDifficultyType::EASY);
    pressAndHold(center(available(C::RED)));
    ASSERT_TRUE(input().IsDraggingPin());
    ASSERT_NE(moves().GetDraggingPinElement(), nullptr);
    EXPECT_TRUE(availableControl(C::RED).IsEmpty);
    dragTo(center(hole(2)));
    // The moving pin follows the finger; the hole under it is the drop target, drawn enlarged.
    EXPECT_EQ(center(moves().GetDraggingPinElement()).x, center(hole(2)).x);
    EXPECT_EQ(input().PeekGesture().target, hole(2));
    EXPECT_TRUE(holeControl(2).IsSelectedSizeOn);
    EXPECT_EQ(roundString(), "0000");
    release(center(hole(2)));
    EXPECT_EQ(roundString(), "00A0");
    EXPECT_EQ(holeSprite(2), "RED");
    EXPECT_FALSE(holeControl(2).IsSelectedSizeOn);
    EXPECT_TRUE(availableControl(C::RED).IsEmpty);
    EXPECT_TRUE(moves().DragPinList.empty());
}

TEST_F(PinMoves, DraggingAHolesPinOntoAnotherFilledHoleSwapsThem) {
    openBoard(PegoraDifficultyType::EASY);
    tapColors({&C::RED, &C::BLUE, &C::GREEN});
    drag(hole(0), center(hole(2)));
    EXPECT_EQ(roundString(), "CBA0");
    EXPECT_EQ(holeSprite(0), "GREEN");
    EXPECT_EQ(holeSprite(2), "RED");
    // Nothing went back to the available row.
    for (const C* c : {&C::RED, &C::BLUE, &C::GREEN}) EXPECT_TRUE(availableControl(*c).IsEmpty);
}

TEST_F(PinMoves, DraggingAHolesPinOntoAnEmptyHoleMovesIt) {
    openBoard(PegoraDifficultyType::EASY);
    tapColors({&C::RED});
    drag(hole(0), center(hole(3)));
    EXPECT_EQ(roundString(), "000A");
    EXPECT_TRUE(availableControl(C::RED).IsEmpty);
}

TEST_F(PinMoves, DraggingAnAvailablePinOntoAFilledHoleSendsTheFormerPinBack) {
    openBoard(PegoraDifficultyType::EASY);
    tapColors({&C::RED, &C::BLUE});
    drag(available(C::GREEN), center(hole(0)));
    EXPECT_EQ(roundString(), "CB00");
    EXPECT_FALSE(availableControl(C::RED).IsEmpty);
    EXPECT_TRUE(availableControl(C::GREEN).IsEmpty);
}

TEST_F(PinMoves, DroppingOutsideTheOpenRoundReturnsThePinToItsAvailablePin) {
    openBoard(PegoraDifficultyType::EASY);
    tapColors({&C::RED, &C::BLUE});
    drag(hole(0), boardBackground());
    EXPECT_EQ(roundString(), "0B00");
    EXPECT_TRUE(holeControl(0).IsEmptyHole());
    EXPECT_FALSE(availableControl(C::RED).IsEmpty);
    drag(available(C::GREEN), center(available(C::ORANGE)));
    EXPECT_EQ(roundString(), "0B00");
    EXPECT_FALSE(availableControl(C::GREEN).IsEmpty);
}

TEST_F(PinMoves, TheListDoesNotScrollWhileAPinIsDraggedOutOfAHole) {
    openBoard(PegoraDifficultyType::EASY);
    tapColors({&C::RED});
    pressAndHold(center(hole(0)));
    EXPECT_FALSE(listScroll().vertical());
    dragTo(center(hole(1)));
    release(center(hole(1)));
    EXPECT_TRUE(listScroll().vertical());
    // A drag from the available row leaves scrolling alone.
    pressAndHold(center(available(C::BLUE)));
    EXPECT_TRUE(listScroll().vertical());
    release(center(hole(2)));
    EXPECT_EQ(roundString(), "0AB0");
}

TEST_F(PinMoves, LiftingTheFingerWhileThePinStillGrowsSendsItStraightToTheDrop) {
    openBoard(PegoraDifficultyType::EASY);
    down(center(available(C::RED)));
    frame();
    for (int i = 0; i < 60 && !input().IsDraggingPin(); ++i) frame();
    ASSERT_TRUE(input().IsDraggingPin());
    frame();  // the screen picks the pin up: it grows at its source
    ASSERT_EQ(moves().DragPinList.size(), 1u);
    DragPinControl* pin = moves().DragPinList[0].get();
    ASSERT_EQ(pin->GetAnimeState(), PRE_DRAG);
    move(center(hole(1)));
    up(center(hole(1)));
    std::vector<PegoraMovingPinAnimeStateType> seen;
    for (int i = 0; i < 40 && moves().DragPinList.size() == 1u; ++i) {
        frame();
        if (DragPinControl* p = moves().DragPinList.empty() ? nullptr : moves().DragPinList[0].get())
            seen.push_back(p->GetAnimeState());
    }
    // It may still grow for the frame in which the lift is read; then it flies from its source.
    std::erase(seen, PRE_DRAG);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), MOVE_PIN);
    for (auto s : seen) EXPECT_TRUE(s == MOVE_PIN || s == PUT_PIN) << s;
    EXPECT_EQ(roundString(), "0A00");
}

// A hole whose tapped pin is still on its way holds the colour in the model but looks empty. Taking
// it back, or a dropped pin displacing the reservation, must not let the late pin land as a second
// copy of its colour.
TEST_F(PinMoves, APinStillOnItsWayIsNeitherTakenBackNorLandedOverAnotherColour) {
    openBoard(PegoraDifficultyType::EASY);
    tapView(available(C::RED));
    run(0.06f);
    tapView(hole(0));  // 0.11 s after the red tap: red is still flying to hole 0
    run(0.5f);
    EXPECT_EQ(roundString(), "A000");
    EXPECT_TRUE(availableControl(C::RED).IsEmpty);
    tapView(hole(0));
    run(0.5f);
    ASSERT_EQ(roundString(), "0000");

    // Blue is dropped on empty hole 0; before it lands, a tap reserves the same hole for green.
    pressAndHold(center(available(C::BLUE)));
    dragTo(center(hole(0)));
    up(center(hole(0)));
    frame();
    tapView(available(C::GREEN));
    EXPECT_EQ(roundString(), "C000");
    run(0.5f);
    // Blue landed and sent green back; green's late pin did not overwrite blue.
    EXPECT_EQ(roundString(), "B000");
    EXPECT_EQ(holeSprite(0), "BLUE");
    EXPECT_TRUE(availableControl(C::BLUE).IsEmpty);
    EXPECT_FALSE(availableControl(C::GREEN).IsEmpty);
}

TEST_F(PinMoves, EasyOffersNoSecondPinOfAColour) {
    openBoard(PegoraDifficultyType::EASY);
    tapColors({&C::RED});
    ASSERT_TRUE(availableControl(C::RED).isEmptyPin());
    tapView(available(C::RED));
    run(0.4f);
    pressAndHold(center(available(C::RED)));
    EXPECT_FALSE(input().IsDraggingPin());
    EXPECT_TRUE(moves().DragPinList.empty());
    release(center(hole(1)));
    EXPECT_EQ(roundString(), "A000");
}

TEST_F(PinMoves, HardAllowsTwoPinsOfAColourAndAThirdShowsTheToast) {
    openBoard(PegoraDifficultyType::HARD);
    tapColors({&C::BLUE});
    ASSERT_FALSE(availableControl(C::BLUE).IsEmpty);  // repeats allowed: refilled after landing
    tapColors({&C::BLUE});
    EXPECT_EQ(roundString(), "BB00");
    EXPECT_NE(lastToast(), kRepetitionToast);

    tapView(available(C::BLUE));
    EXPECT_EQ(lastToast(), kRepetitionToast);
    run(0.4f);
    EXPECT_EQ(roundString(), "BB00");
    EXPECT_TRUE(moves().DragPinList.empty());

    // A drag of a third blue is refused the same way: the toast, and no pin is picked up.
    hub()->messageManager->toastText->setText("");
    pressAndHold(center(available(C::BLUE)));
    EXPECT_EQ(lastToast(), kRepetitionToast);
    EXPECT_TRUE(moves().DragPinList.empty());
    release(center(hole(2)));
    EXPECT_EQ(roundString(), "BB00");
    EXPECT_FALSE(availableControl(C::BLUE).IsEmpty);

    // Moving a pin within the round is not limited.
    drag(hole(0), center(hole(3)));
    EXPECT_EQ(roundString(), "0B0B");
}

TEST_F(PinMoves, ReviewModeAndAModalDialogBlockEveryMove) {
    openBoard(PegoraDifficultyType::EASY);
    tapColors({&C::RED});
    scene->ReviewModeOn = true;
    tapColors({&C::BLUE});
    tapView(hole(0));
    run(0.4f);
    drag(available(C::GREEN), center(hole(1)));
    drag(hole(0), center(hole(2)));
    EXPECT_EQ(roundString(), "A000");
    EXPECT_TRUE(moves().DragPinList.empty());
    EXPECT_FALSE(holeControl(0).IsEmptyHole());

    scene->ReviewModeOn = false;
    hub()->messageManager->InitializeOneButtonDialog("t", "x", "ok");
    hub()->messageManager->ShowDialog();
    frame();
    // The dialog's layer takes the touches; even a tap delivered under it changes nothing.
    tapColors({&C::BLUE});
    EXPECT_EQ(roundString(), "A000");
    hub()->messageManager->CloseDialog();
    frame();
    tapColors({&C::BLUE});
    EXPECT_EQ(roundString(), "AB00");
}

TEST(PinMovesScale, GrowingAndShrinkingScales) {
    struct Case {
        bool isRemove;
        float percent;
        float expected;
    };
    const Case cases[] = {{true, 0, 1.0f}, {true, 0.5f, 1.1f}, {true, 1, 1.2f},
                          {false, 0, 1.2f}, {false, 0.5f, 1.1f}, {false, 1, 1.0f}};
    for (const Case& c : cases) {
        const Vec2 s = MatchPinMoves::GetAnimeScale(c.isRemove, c.percent);
        EXPECT_FLOAT_EQ(s.x, c.expected) << c.isRemove << " " << c.percent;
        EXPECT_FLOAT_EQ(s.y, c.expected) << c.isRemove << " " << c.percent;
    }
}

}  // namespace
}  // namespace pin_moves_test
