// Keyboard play on the board grid: Page Down/Up turn pages like the page buttons, and the focus ring
// walks the tiles in reading order; Enter on a tile starts its board as a tap does.
#include <gtest/gtest.h>

#include "engine/Introspection.h"
#include "engine/Scene.h"
#include "rules/PegoraCurrentMatch.h"
#include "screens/menus/SelectBoardFixture.h"
#include "shell/PegoraKeyboardFocus.h"

namespace select_board_test {
namespace {

std::vector<int> boards(int first, int last) {
    std::vector<int> out;
    for (int b = first; b <= last; ++b) out.push_back(b);
    return out;
}

class SelectBoardKeyboard : public SelectBoardTest {
protected:
    void press(platform::Key key) {
        window->inject(platform::KeyEvent{key, true, false});
        frame();
        run(0.15f - kFrame);
        window->inject(platform::KeyEvent{key, false, false});
        frame();
        frame();
        frame();
    }
    PegoraKeyboardFocus& focus() {
        return *engine::findActiveView("PegoraGame")->getComponent<PegoraKeyboardFocus>();
    }
};

TEST_F(SelectBoardKeyboard, PageKeysTurnPagesAndEnterStartsTheFocusedTile) {
    openScreen();
    audio.clear();
    press(platform::Key::PageDown);
    EXPECT_EQ(shownBoards(), boards(13, 24));
    EXPECT_EQ(plays("soundBtnPress"), 1);  // the page button's own sound
    press(platform::Key::PageUp);
    EXPECT_EQ(shownBoards(), boards(1, 12));
    press(platform::Key::PageUp);  // no page before the first: nothing
    EXPECT_EQ(shownBoards(), boards(1, 12));

    // Header buttons first (back, sound), then the tiles row by row.
    press(platform::Key::Tab);
    press(platform::Key::Tab);
    press(platform::Key::Tab);
    ASSERT_TRUE(focus().Focused);
    const BoardToastControl* first = focus().Focused->getComponent<BoardToastControl>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->BoardId, 1);
    press(platform::Key::Right);
    press(platform::Key::Right);
    EXPECT_EQ(focus().Focused->getComponent<BoardToastControl>()->BoardId, 3);
    // Shift+Tab back over the tile row, Shift down first and up last.
    window->inject(platform::KeyEvent{platform::Key::Shift, true, false});
    frame();
    press(platform::Key::Tab);
    window->inject(platform::KeyEvent{platform::Key::Shift, false, false});
    frame();
    EXPECT_EQ(focus().Focused->getComponent<BoardToastControl>()->BoardId, 2);
    press(platform::Key::Enter);
    EXPECT_EQ(engine::activeSceneName(), "MatchScene");
    EXPECT_EQ(hub()->currentMatch->GetBoardId(), 2);
}

}  // namespace
}  // namespace select_board_test
