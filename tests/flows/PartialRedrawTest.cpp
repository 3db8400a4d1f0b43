// Frames that redraw only their changed regions must show exactly the picture a whole redraw
// shows: after every frame of real screen sequences (menu, board grid page turns, drags and taps
// of pins, finishing rounds and the match, toasts, dialogs, how-to-play pages) the partially drawn
// output is compared, pixel for pixel, with the same frame drawn whole by the software renderer.
#include <gtest/gtest.h>

#include "FlowsFixture.h"

namespace flows_test {
namespace {

class PartialRedraw : public FlowsTest {
protected:
    void afterFrame() override {
        if (eng->drawCount() == drawsSeen_) return;
        drawsSeen_ = eng->drawCount();
        if (!eng->lastDrawWasPartial()) {
            ++wholeFrames_;
            return;
        }
        ++partialFrames_;
        partialPixels_ += eng->lastDrawnPixels();
        int w = 0, h = 0;
        const std::string partial = window->sdlRenderer().readPixels(w, h);
        eng->drawWholeFrameNow();
        int w2 = 0, h2 = 0;
        const std::string whole = window->sdlRenderer().readPixels(w2, h2);
        ASSERT_EQ(w, w2);
        ASSERT_EQ(h, h2);
        ASSERT_EQ(partial.size(), whole.size());
        if (partial == whole) return;
        int differing = 0, firstX = -1, firstY = -1;
        for (std::size_t i = 0; i < partial.size(); i += 4) {
            if (partial.compare(i, 4, whole, i, 4) == 0) continue;
            if (differing++ == 0) {
                firstX = static_cast<int>((i / 4) % static_cast<std::size_t>(w));
                firstY = static_cast<int>((i / 4) / static_cast<std::size_t>(w));
            }
        }
        ADD_FAILURE() << step_ << ": frame " << engine::Time::frameCount() << " on " << activeScene() << " differs from a whole redraw in "
                      << differing << " pixels, first at (" << firstX << ", " << firstY << ")";
    }
    // Every sequence must have drawn in part, and in small parts: a dragged pin, a clock label or a
    // toast is far less than the window.
    void expectSmallPartialFrames() {
        EXPECT_GT(partialFrames_, 10) << step_;
        const long long window = static_cast<long long>(kWidth) * kHeight;
        if (partialFrames_ > 0) {
            EXPECT_LT(partialPixels_ / partialFrames_, window / 2) << step_;
        }
    }

    std::uint64_t drawsSeen_ = 0;
    int partialFrames_ = 0, wholeFrames_ = 0;
    long long partialPixels_ = 0;
    std::string step_ = "start";
};

TEST_F(PartialRedraw, MatchScreenDragTapFinishToastAndWinMatchWholeRedraws) {
    step_ = "menu to the grid and a page turn";
    tapNamed("EasyBtn");
    runFor(1.0);
    tapNamed("NextPageBtn");
    runFor(1.0);
    tapNamed("PrevPageBtn");
    runFor(1.0);
    step_ = "open a board";
    openTile(1);
    runFor(1.5);  // the new-game animation and the clock
    const Guess code = catalogueCode(D::EASY, 1);
    ASSERT_FALSE(code.empty());

    step_ = "drag a pin into a hole and another between holes";
    drag(*availablePin(*code[1]), centre(hole(0)));
    drag(*availablePin(*code[0]), centre(hole(1)));
    drag(hole(0), centre(hole(2)));
    step_ = "a finish refused with a toast";
    tapNamed("FinishBtn");
    runFor(2.5);
    step_ = "taps, a finished round";
    playRound(rotated(code, 1));
    step_ = "the winning round and the end sequence";
    playRound(code);
    runFor(3.0);
    step_ = "the next board";
    if (engine::findActiveView("NextBoardBtn")) {
        tapNamed("NextBoardBtn");
        runFor(1.5);
    }
    expectSmallPartialFrames();
}

TEST_F(PartialRedraw, DialogsAndHowToPlayPagesMatchWholeRedraws) {
    step_ = "medium board with its level dialog";
    openFromMenu("MediumBtn", 1);
    runFor(1.5);
    if (messages().HasVisibleDialog()) {
        tap(messages().oneBtn->view());
        runFor(0.5);
    }
    step_ = "help dialog over the match";
    tapNamed("HelpBtn");
    runFor(1.2);
    tap(messages().oneBtn->view());
    runFor(0.5);
    step_ = "back to the menu and the how-to-play pages";
    pressBack();
    runFor(0.6);
    pressBack();
    runFor(0.6);
    ASSERT_EQ(activeScene(), "MenuScene");
    tapNamed("HowToPlayBtn");
    runFor(0.5);
    for (const char* page : {"NextPageBtn", "NextPageBtn", "PrevPageBtn"}) {
        tapNamed(page);
        runFor(1.0);
    }
    step_ = "a swipe of the pages, gliding on after the finger lifts";
    const engine::Vec2 from{kWidth * 0.8f, kHeight * 0.5f};
    touch(platform::TouchPhase::Began, from);
    frame();
    for (int i = 1; i <= 6; ++i) {
        touch(platform::TouchPhase::Moved, from + engine::Vec2{-40.0f * static_cast<float>(i), 0});
        frame();
    }
    touch(platform::TouchPhase::Ended, from + engine::Vec2{-240, 0});
    frame();
    runFor(1.5);
    expectSmallPartialFrames();
}

// The keyboard focus ring walking over the menu's buttons and back: each move redraws the old and
// the new ring's places only.
TEST_F(PartialRedraw, TheKeyboardFocusRingMovingOverTheMenuMatchesWholeRedraws) {
    ASSERT_EQ(activeScene(), "MenuScene");
    runFor(1.0);
    const auto press = [this](platform::Key key) {
        window->inject(platform::KeyEvent{key, true, false});
        frame();
        runFor(0.15 - kFrame);
        window->inject(platform::KeyEvent{key, false, false});
        frame();
        runFor(0.2);
    };
    for (int i = 0; i < 9; ++i) {
        step_ = "Tab press " + std::to_string(i + 1);
        press(platform::Key::Tab);
    }
    for (int i = 0; i < 4; ++i) {
        step_ = "Up press " + std::to_string(i + 1);
        press(platform::Key::Up);
    }
    EXPECT_GT(partialFrames_, 10);
}

// Ends the main loop after a time, through a delayed call (which is itself only a time-out).
class StopAfter : public engine::Component {
public:
    void Arm(float seconds) {
        invoke([] { engine::Engine::instance().requestQuit(); }, seconds);
    }
};

TEST_F(PartialRedraw, AMatchScreenLeftAloneWakesForItsSecondsAndRedrawsOnlyTheClock) {
    openFromMenu("EasyBtn", 1);
    runFor(2.0);  // past the new-game animation and the sounds
    const int seconds = match().totalSecondsPlayed;
    const std::uint64_t frames = engine::Time::frameCount(), draws = eng->drawCount();
    engine::View& stopper = engine::View::create("Stopper");
    engine::dontDestroyOnLoad(stopper);
    stopper.addComponent<StopAfter>().Arm(20.0f);
    frame();
    long long biggest = 0;
    eng->run();  // the real loop on the virtual clock: its waits move the clock
    biggest = eng->lastDrawnPixels();
    EXPECT_NEAR(match().totalSecondsPlayed - seconds, 20, 1);
    EXPECT_EQ(labelText("clockLabel"), clockText(match().totalSecondsPlayed));
    // One frame at each second (and the one after it) instead of 24 a second.
    EXPECT_LE(engine::Time::frameCount() - frames, 2u * 21 + 4);
    EXPECT_GE(eng->drawCount() - draws, 19u);
    EXPECT_TRUE(eng->lastDrawWasPartial());
    EXPECT_LT(biggest, static_cast<long long>(kWidth) * kHeight / 20) << "more than the clock label was redrawn";
}

}  // namespace
}  // namespace flows_test
