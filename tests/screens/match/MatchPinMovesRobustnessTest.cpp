// Pin moves under abuse: random touch storms (taps at every frame, drags, drops anywhere), drags
// from things that are no pins, and the back key pressed in the middle of every animation. The
// board and the model must agree afterwards, and the stored progress must be untouched.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "PinMovesFixture.h"
#include "persistence/PegoraSaveGameManager.h"

namespace pin_moves_test {
namespace {

class PinMovesAbuse : public PinMovesTest {
protected:
    // Every point a finger may land on during a storm: pins, holes, the open row's band, the
    // board's background, the solution row and the clock (buttons that leave or finish excluded).
    std::vector<Vec2> targets() const {
        std::vector<Vec2> out;
        for (engine::View* v : scene->BoardViews().AvailablePinList) out.push_back(center(v));
        for (int i = 0; i < 4; ++i) out.push_back(center(hole(i)));
        const engine::View* openRow = scene->BoardViews().RoundList[scene->BoardViews().RoundList.size() - 1];
        const engine::Rect band = openRow->getComponent<MatchRoundControl>()->RoundBkg->rect().screenRect();
        out.push_back({band.x + band.w * 0.9f, band.y + 4});
        out.push_back(boardBackground());
        out.push_back(center(scene->SolutionPinPanel.get()));
        out.push_back(center(&scene->clockLabel->view()));
        return out;
    }

    // What must hold once every pin has landed.
    void expectSettledBoardAgreesWithModel(const PegoraDifficultyType& diff) {
        EXPECT_TRUE(moves().DragPinList.empty());
        EXPECT_FALSE(moves().IsAnimationgDragPin());
        EXPECT_FALSE(input().IsDraggingPin());
        EXPECT_FALSE((input().PeekGesture().kind == MatchGesture::Kind::Drop));
        EXPECT_TRUE(scene->ScrollAreaContent->getComponent<engine::ScrollRect>()->vertical());
        for (int i = 0; i < 4; ++i) {
            const PegoraGuessColorType& c = model(i);
            if (c == C::EMPTY) continue;
            EXPECT_FALSE(holeControl(i).IsEmptyHole()) << "hole " << i;
            EXPECT_EQ(holeControl(i).Pin->getComponent<engine::Image>()->sprite(), c.colorCode) << "hole " << i;
        }
        for (engine::View* v : scene->BoardViews().AvailablePinList) {
            const auto& pin = *v->getComponent<AvailablePinControl>();
            const int used = match()->getCurrentRound()->GetUsedColorCount(pin.GetPinColor());
            if (diff.allowsColorRepetition) {
                EXPECT_LE(used, 2) << pin.GetPinColor().colorCode;
                EXPECT_FALSE(pin.IsEmpty) << pin.GetPinColor().colorCode;
            } else {
                EXPECT_LE(used, 1) << pin.GetPinColor().colorCode;
                EXPECT_EQ(pin.IsEmpty, used > 0) << pin.GetPinColor().colorCode;
            }
        }
    }

    // A player's press of the back key: held for 0.15 s, then up.
    void pressBack() {
        window->inject(platform::KeyEvent{platform::Key::Back, true, false});
        frame();
        run(0.15f - kFrame);
        window->inject(platform::KeyEvent{platform::Key::Back, false, false});
        frame();
    }
};

struct StormCase {
    const PegoraDifficultyType* diff;
    unsigned seed;
};

class TouchStorm : public PinMovesAbuse, public ::testing::WithParamInterface<StormCase> {};

TEST_P(TouchStorm, BoardAndModelAgreeAfterRandomTapsDragsAndDrops) {
    const StormCase& c = GetParam();
    openBoard(*c.diff);
    const std::vector<Vec2> points = targets();
    std::mt19937 rng(c.seed);
    std::uniform_int_distribution<std::size_t> pick(0, points.size() - 1);
    std::uniform_int_distribution<int> action(0, 9);

    // Phase 1: a tap at every frame (down and up alternating), anywhere.
    for (int i = 0; i < 60; ++i) {
        const Vec2 p = points[pick(rng)];
        down(p);
        frame();
        up(p);
        frame();
    }
    run(0.6f);
    expectSettledBoardAgreesWithModel(*c.diff);

    // Phase 2: presses held for random times, moved around and lifted anywhere.
    Vec2 finger = points[0];
    bool isDown = false;
    for (int i = 0; i < 400; ++i) {
        const int a = action(rng);
        const Vec2 p = points[pick(rng)];
        if (!isDown && a < 4) {
            down(p);
            finger = p;
            isDown = true;
        } else if (isDown && a < 6) {
            move(p);
            finger = p;
        } else if (isDown && a < 8) {
            up(finger);
            isDown = false;
        }
        frame(a == 9 ? 0.1f : kFrame);
    }
    if (isDown) up(finger);
    frame();
    run(0.8f);
    expectSettledBoardAgreesWithModel(*c.diff);
}

INSTANTIATE_TEST_SUITE_P(Levels, TouchStorm,
                         ::testing::Values(StormCase{&PegoraDifficultyType::EASY, 1},
                                           StormCase{&PegoraDifficultyType::EASY, 7},
                                           StormCase{&PegoraDifficultyType::HARD, 3},
                                           StormCase{&PegoraDifficultyType::HARD, 11}),
                         [](const ::testing::TestParamInfo<StormCase>& info) {
                             return std::string(info.param.diff->diffCode) + "_seed" + std::to_string(info.param.seed);
                         });

TEST_F(PinMovesAbuse, DraggingFromThingsThatAreNoPinsMovesNothing) {
    openBoard(PegoraDifficultyType::EASY);
    // One finished round, so an older row's holes exist.
    for (const C* col : {&C::YELLOW, &C::GREEN, &C::BLUE, &C::RED}) {
        tapView(available(*col));
        run(0.12f);
    }
    run(1.2f);
    tapView(&scene->FinishBtn->view());
    run(1.5f);
    ASSERT_EQ(match()->rounds.size(), 2u);
    const engine::View* olderRow = scene->BoardViews().RoundList[0];
    const engine::View* olderHole = olderRow->getComponent<MatchRoundControl>()->GetPinObjectByIndex(0);
    ASSERT_NE(olderHole, nullptr);

    std::vector<Vec2> sources = {boardBackground(), center(scene->SolutionPinPanel.get()),
                                 center(&scene->clockLabel->view()), center(olderHole)};
    for (const Vec2& from : sources) {
        SCOPED_TRACE(testing::Message() << from.x << "," << from.y);
        pressAndHold(from);
        EXPECT_EQ(input().PeekGesture().pin, nullptr);
        EXPECT_FALSE(input().IsDraggingPin());
        dragTo(center(hole(1)));
        EXPECT_TRUE(moves().DragPinList.empty());
        release(center(hole(1)));
    }
    EXPECT_EQ(roundString(), "0000");
    EXPECT_EQ(match()->rounds[0]->GetRoundString(), "DCBA");
}

TEST_F(PinMovesAbuse, BackKeyDuringEveryAnimationKeepsTheStoredProgress) {
    openBoard(PegoraDifficultyType::EASY);
    for (const C* col : {&C::YELLOW, &C::GREEN, &C::BLUE, &C::RED}) {
        tapView(available(*col));
        run(0.12f);
    }
    run(1.2f);
    tapView(&scene->FinishBtn->view());
    run(1.5f);
    // Leaving stores the header, so the finished round is part of the stored game from here on.
    pressBack();
    frame();
    ASSERT_EQ(eng->scenes().activeSceneName(), "SelectBoardScene");
    PegoraSaveGameManager& saves = *hub()->saveGameManager;
    const auto& easy = PegoraDifficultyType::EASY;
    ASSERT_EQ(saves.GetCurrentBoardStr(easy, 1, 0), "DCBA");
    const int storedRounds = saves.GetCurrentBoardRoundCount(easy, 1);
    ASSERT_EQ(storedRounds, 1);

    // A tap move, a drag out of a hole, a swap; back pressed at every few frames into each.
    enum Move { Tap, DragOut, Swap };
    for (Move kind : {Tap, DragOut, Swap}) {
        for (int offset = 0; offset <= 24; offset += 4) {
            SCOPED_TRACE(testing::Message() << "move " << kind << " offset " << offset);
            openBoard(easy);
            ASSERT_EQ(match()->rounds.size(), 2u);
            if (kind != Tap) {
                tapView(available(C::RED));
                tapView(available(C::BLUE));
                run(0.4f);
            }
            if (kind == Tap) {
                tapView(available(C::GREEN));
            } else {
                pressAndHold(center(hole(0)));
                dragTo(kind == Swap ? center(hole(1)) : boardBackground());
                up(kind == Swap ? center(hole(1)) : boardBackground());
            }
            for (int i = 0; i < offset; ++i) frame();
            pressBack();
            frame();
            EXPECT_EQ(eng->scenes().activeSceneName(), "SelectBoardScene");
            EXPECT_EQ(saves.GetCurrentBoardRoundCount(easy, 1), storedRounds);
            EXPECT_EQ(saves.GetCurrentBoardStr(easy, 1, 0), "DCBA");
            EXPECT_EQ(saves.GetCurrentBoardStr(easy, 1, 1), "");
        }
    }
    // The board resumes with its stored round and an empty open round.
    openBoard(easy);
    ASSERT_EQ(match()->rounds.size(), 2u);
    EXPECT_EQ(match()->rounds[0]->GetRoundString(), "DCBA");
    EXPECT_EQ(roundString(), "0000");
}

}  // namespace
}  // namespace pin_moves_test
