// Keyboard play on the match screen, pressed as a person presses keys (0.15 s each): digits put the
// tray's colours into holes, the cursor ring moves with Left/Right, Backspace takes out the pin
// placed last or the one under the cursor, Enter finishes with the same checks as FINISH.
#include <gtest/gtest.h>

#include "MatchScreenFixture.h"
#include "screens/match/MatchKeyboardControl.h"

namespace match_screen_test {
namespace {

class MatchKeyboard : public MatchScreenTest {
protected:
    void press(platform::Key key) {
        window->inject(platform::KeyEvent{key, true, false});
        frame();
        runFor(0.15 - kFrame);
        window->inject(platform::KeyEvent{key, false, false});
        frame();
        runFor(0.6);  // the pin lands (or the played drag ends)
    }
    MatchKeyboardControl& keys() {
        return *engine::findActiveView("MatchCanvas")->getComponent<MatchKeyboardControl>();
    }
    const C* paletteColour(std::size_t i) {
        return &screen().BoardViews().AvailablePinList[i]->getComponent<AvailablePinControl>()->GetPinColor();
    }
    std::vector<const C*> open() { return match().getCurrentRound()->guessColor; }
};

TEST_F(MatchKeyboard, DigitsCursorBackspaceAndEnterPlayLikeTouches) {
    openBoardAndSettle(D::EASY, 1);
    audio.clear();
    const auto playedClips = [this] { return audio.plays(); };
    press(platform::Key::Digit1);
    press(platform::Key::Digit2);
    press(platform::Key::Digit3);
    press(platform::Key::Digit4);
    EXPECT_EQ(open(), (std::vector<const C*>{paletteColour(0), paletteColour(1), paletteColour(2), paletteColour(3)}));
    EXPECT_FALSE(playedClips().empty());  // the pin sounds of taps
    // A colour already in the round is refused on EASY, as its tray pin is empty.
    press(platform::Key::Digit1);
    EXPECT_EQ(open()[0], paletteColour(0));

    press(platform::Key::Backspace);  // the pin placed last
    EXPECT_EQ(open()[3], &C::EMPTY);
    press(platform::Key::Right);  // the cursor appears on the first empty hole
    EXPECT_EQ(keys().CursorHole(), 3);
    ASSERT_TRUE(keys().CursorRing);
    EXPECT_TRUE(keys().CursorRing->activeInHierarchy());
    press(platform::Key::Left);
    press(platform::Key::Left);
    EXPECT_EQ(keys().CursorHole(), 1);
    press(platform::Key::Delete);  // the pin under the cursor
    EXPECT_EQ(open()[1], &C::EMPTY);
    press(platform::Key::Digit6);  // dragged onto the hole under the cursor: held, carried, dropped
    runFor(0.5);
    EXPECT_FALSE(keys().IsPlayingGesture());
    EXPECT_EQ(open()[1], paletteColour(5));
    EXPECT_EQ(open()[3], &C::EMPTY);

    // Enter is FINISH: refused with the same message while a hole is empty.
    press(platform::Key::Enter);
    EXPECT_EQ(toastText(), "Put all 4 guesses first!");
    EXPECT_EQ(match().rounds.size(), 1u);
    press(platform::Key::Right);
    press(platform::Key::Right);
    EXPECT_EQ(keys().CursorHole(), 3);
    press(platform::Key::Digit5);
    runFor(0.5);
    press(platform::Key::Enter);
    runFor(1.0);
    EXPECT_EQ(match().rounds.size(), 2u);
    EXPECT_EQ(keys().CursorHole(), -1);  // a new open round starts without the cursor
}

TEST_F(MatchKeyboard, KeysWaitWhileADialogIsUp) {
    openBoardAndSettle(D::EASY, 1);
    messages().InitializeOneButtonDialog("t", "m", "OK");
    messages().ShowDialog();
    frame();
    ASSERT_TRUE(messages().HasVisibleDialog());
    press(platform::Key::Digit1);
    EXPECT_EQ(open()[0], &C::EMPTY);
}

}  // namespace
}  // namespace match_screen_test
