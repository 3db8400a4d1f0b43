// Undo and redo of the round being placed, by the buttons beside FINISH and by Ctrl+Z, Ctrl+Shift+Z
// and Ctrl+Y held as a person holds keys (0.15 s): placements, removals, a moved pin and a copied
// guess each one step; a finished round never undone; the tray follows on a level without repeats.
#include <gtest/gtest.h>

#include <string>

#include "MatchScreenFixture.h"
#include "screens/match/MatchPlayToolsControl.h"

namespace match_screen_test {
namespace {

using K = platform::Key;

class PlayTools : public MatchScreenTest {
protected:
    // Keys held together for 0.15 s (pressed in order, released in reverse), then time to land.
    void chord(std::initializer_list<K> keys) {
        for (K k : keys) window->inject(platform::KeyEvent{k, true, false});
        frame();
        runFor(0.15 - kFrame);
        for (auto it = std::rbegin(keys); it != std::rend(keys); ++it) window->inject(platform::KeyEvent{*it, false, false});
        frame();
        runFor(0.3);
    }
    void hold(std::string_view name) {
        engine::View* v = engine::findActiveView(name);
        ASSERT_NE(v, nullptr) << name;
        const engine::Rect r = v->rect().screenRect();
        const float x = r.x + r.w / 2;
        const float y = r.y + r.h / 2;
        window->inject(platform::TouchEvent{0, platform::TouchPhase::Began, x, y});
        frame();
        runFor(0.2 - kFrame);
        window->inject(platform::TouchEvent{0, platform::TouchPhase::Ended, x, y});
        frame();
        runFor(0.3);
    }
    static engine::Vec2 centreOf(const engine::View& v) {
        const engine::Rect r = v.rect().screenRect();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    // Presses on a view, holds still until the drag has begun, moves to the point in steps, lifts
    // and lets the pins land.
    void drag(const engine::View* from, engine::Vec2 to) {
        const engine::Vec2 start = centreOf(*from);
        window->inject(platform::TouchEvent{0, platform::TouchPhase::Began, start.x, start.y});
        frame();
        runFor(MatchInputHandler::DRAG_CHECK_DELAY + 0.15);
        for (int i = 1; i <= 4; ++i) {
            const engine::Vec2 at = start + (to - start) * (static_cast<float>(i) / 4.0f);
            window->inject(platform::TouchEvent{0, platform::TouchPhase::Moved, at.x, at.y});
            frame();
        }
        frame();
        window->inject(platform::TouchEvent{0, platform::TouchPhase::Ended, to.x, to.y});
        frame();
        runFor(0.8);
    }
    std::string open() { return match().getCurrentRound()->GetRoundString(); }
    // The open row's holes as drawn: a colour code, or '0' for a hole drawn empty.
    std::string drawn() {
        std::string out;
        for (engine::View* v : openRow().GuessPinList) {
            auto* h = v->getComponent<RoundPinControl>();
            out.push_back(h->IsEmptyHole() ? '0' : h->GetPinColor().colorCharCode);
        }
        return out;
    }
    bool trayShows(char colour) {
        const C* c = C::fromColorCharCode(colour);
        engine::View* pin = availablePin(*c);
        return pin != nullptr && !pin->getComponent<AvailablePinControl>()->IsEmpty;
    }
    const MatchPlayToolsControl& tools() {
        return *engine::findActiveView("MatchCanvas")->getComponent<MatchPlayToolsControl>();
    }
};

TEST_F(PlayTools, EachPlacementRemovalAndMoveIsOneStepBackAndForward) {
    openBoardAndSettle(D::EASY, 1);  // no repeats: used colours leave the tray
    placeGuess({&C::BLUE, &C::RED, &C::GREEN});
    ASSERT_EQ(open(), "BAC0");
    EXPECT_FALSE(trayShows('A'));
    chord({K::Ctrl, K::Z});
    EXPECT_EQ(open(), "BA00");
    EXPECT_EQ(drawn(), "BA00");
    EXPECT_TRUE(trayShows('C'));  // back in the tray
    hold("UndoBtn");
    EXPECT_EQ(open(), "B000");
    EXPECT_TRUE(trayShows('A'));
    chord({K::Ctrl, K::Shift, K::Z});
    EXPECT_EQ(open(), "BA00");
    EXPECT_FALSE(trayShows('A'));  // used up again
    chord({K::Ctrl, K::Y});
    EXPECT_EQ(open(), "BAC0");
    EXPECT_EQ(drawn(), "BAC0");
    chord({K::Ctrl, K::Y});  // nothing more to redo
    EXPECT_EQ(open(), "BAC0");

    // A pin taken out and a pin moved to another hole are steps too.
    tap(*openRow().GuessPinList[0]);
    runFor(0.4);
    ASSERT_EQ(open(), "0AC0");
    drag(openRow().GuessPinList[1], centreOf(*openRow().GuessPinList[3]));
    ASSERT_EQ(open(), "00CA");
    chord({K::Ctrl, K::Z});
    EXPECT_EQ(open(), "0AC0");
    chord({K::Ctrl, K::Z});
    EXPECT_EQ(open(), "BAC0");
    EXPECT_EQ(drawn(), "BAC0");
    // A new step after undos drops the redo.
    chord({K::Ctrl, K::Z});
    placeGuess({&C::YELLOW});
    ASSERT_EQ(open(), "BAD0");
    hold("RedoBtn");
    EXPECT_EQ(open(), "BAD0");
    // Z alone (no Control) does nothing.
    chord({K::Z});
    EXPECT_EQ(open(), "BAD0");
}

TEST_F(PlayTools, AFinishedRoundIsNeverUndoneAndACopiedGuessIsOneStep) {
    openBoardAndSettle(D::EASY, 1);
    placeGuess({&C::BLUE, &C::RED, &C::GREEN, &C::YELLOW});
    pressFinish();
    runFor(1.2);
    ASSERT_EQ(match().rounds.size(), 2u);
    // The new round has nothing to undo: the finished one stays as it was.
    chord({K::Ctrl, K::Z});
    hold("UndoBtn");
    EXPECT_EQ(match().rounds[0]->GetRoundString(), "BACD");
    EXPECT_EQ(open(), "0000");
    EXPECT_FALSE(tools().History().CanUndo());
    // FINISH on an empty round copies the last guess: undone in one step.
    hold("FinishBtn");
    runFor(0.6);
    ASSERT_EQ(open(), "BACD");
    chord({K::Ctrl, K::Z});
    EXPECT_EQ(open(), "0000");
    EXPECT_EQ(drawn(), "0000");
    EXPECT_TRUE(trayShows('B'));
    chord({K::Ctrl, K::Y});
    EXPECT_EQ(open(), "BACD");
}

TEST_F(PlayTools, NothingIsUndoneWhileADialogIsUpOrAfterTheWin) {
    openBoardAndSettle(D::EASY, 1);
    placeGuess({&C::BLUE});
    messages().InitializeOneButtonDialog("Title", "Text", "OK");
    messages().ShowDialog();
    chord({K::Ctrl, K::Z});
    EXPECT_EQ(open(), "B000");
    messages().CloseDialog();
    chord({K::Ctrl, K::Z});
    EXPECT_EQ(open(), "0000");
    placeGuess(code());
    pressFinish();
    runFor(4.0);
    ASSERT_TRUE(match().finished);
    const std::string won = match().rounds.back()->GetRoundString();
    chord({K::Ctrl, K::Z});
    EXPECT_EQ(match().rounds.back()->GetRoundString(), won);
    EXPECT_TRUE(match().finished);
}

}  // namespace
}  // namespace match_screen_test
