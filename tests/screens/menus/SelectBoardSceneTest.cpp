// Board selection screen through real touches and frames: pages, stored selection, measurement
// after a size change, hand hint, sound switch, back button and key, analytics, rating prompt.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraStaticBoardRawData.h"
#include "screens/menus/SelectBoardFixture.h"
#include "shell/PegoraMessageManager.h"

namespace select_board_test {
namespace {

std::vector<int> range(int first, int last) {
    std::vector<int> v(static_cast<std::size_t>(last - first + 1));
    std::iota(v.begin(), v.end(), first);
    return v;
}

TEST_F(SelectBoardTest, OpensOnThePageOfTheStoredSelectionBoard) {
    struct Case {
        const PegoraDifficultyType* diff;
        int stored;  // 0: nothing stored
        int first, last;
        bool prev, next;
    };
    // EASY has 30 boards, HARD 24; 12 tiles per page on this screen.
    const Case cases[] = {
        {&PegoraDifficultyType::EASY, 0, 1, 12, false, true},
        {&PegoraDifficultyType::EASY, 12, 1, 12, false, true},
        {&PegoraDifficultyType::EASY, 13, 13, 24, true, true},
        {&PegoraDifficultyType::EASY, 30, 25, 30, true, false},
        {&PegoraDifficultyType::HARD, 14, 13, 24, true, false},
        // Damaged or stale stored numbers open on the nearest real page, never an empty one.
        {&PegoraDifficultyType::EASY, -7, 1, 12, false, true},
        {&PegoraDifficultyType::EASY, 500, 25, 30, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.diff->diffCode) + " stored " + std::to_string(c.stored));
        hub()->selectedDiff = c.diff;
        if (c.stored != 0) prefs().SetSelectionBoardNumber(*c.diff, c.stored);
        openScreen();
        EXPECT_EQ(screen->GridCellNum, 12);
        EXPECT_EQ(shownBoards(), range(c.first, c.last));
        EXPECT_EQ(shown(screen->PrevPageBtn.get()), c.prev);
        EXPECT_EQ(shown(screen->NextPageBtn.get()), c.next);
        // Opening stores nothing.
        EXPECT_EQ(prefs().GetSelectionBoardNumber(*c.diff), c.stored == 0 ? 1 : c.stored);
    }
}

TEST_F(SelectBoardTest, PageButtonsMoveAPageAndStoreItsFirstBoard) {
    openScreen();
    audio.clear();
    tapView(&screen->NextPageBtn->view());
    EXPECT_EQ(shownBoards(), range(13, 24));
    EXPECT_TRUE(shown(screen->PrevPageBtn.get()));
    EXPECT_TRUE(shown(screen->NextPageBtn.get()));
    EXPECT_EQ(prefs().GetSelectionBoardNumber(PegoraDifficultyType::EASY), 13);
    EXPECT_EQ(plays("soundBtnPress"), 1);
    EXPECT_EQ(text(screen->PageLabel.get()), "2 / 3");

    tapView(&screen->NextPageBtn->view());
    EXPECT_EQ(shownBoards(), range(25, 30));
    EXPECT_FALSE(shown(screen->NextPageBtn.get()));
    EXPECT_EQ(prefs().GetSelectionBoardNumber(PegoraDifficultyType::EASY), 25);

    tapView(&screen->PrevPageBtn->view());
    EXPECT_EQ(shownBoards(), range(13, 24));
    EXPECT_EQ(prefs().GetSelectionBoardNumber(PegoraDifficultyType::EASY), 13);
    tapView(&screen->PrevPageBtn->view());
    EXPECT_EQ(shownBoards(), range(1, 12));
    EXPECT_FALSE(shown(screen->PrevPageBtn.get()));

    // The old tiles are gone from the tree, not only hidden: one page of tiles under the grid.
    frame();
    EXPECT_EQ(screen->ToastGrid->view().childCount(), 12u);

    // A page outside the catalogue is refused (hidden buttons can still be pressed by code).
    screen->moveNextPage(true);
    EXPECT_EQ(shownBoards(), range(1, 12));
    EXPECT_EQ(prefs().GetSelectionBoardNumber(PegoraDifficultyType::EASY), 1);
}

TEST_F(SelectBoardTest, ReopensOnThePageLastMovedTo) {
    openScreen();
    tapView(&screen->NextPageBtn->view());
    openScreen();
    EXPECT_EQ(shownBoards(), range(13, 24));
}

TEST_F(SelectBoardTest, ShorterScreenRemeasuresAndShowsThePageOfTheSelection) {
    prefs().SetSelectionBoardNumber(PegoraDifficultyType::EASY, 13);
    openScreen();
    ASSERT_EQ(shownBoards(), range(13, 24));
    const engine::Vec2 cellBefore = screen->ToastGrid->cellSize();

    window->setSize(540, 900);
    frame();
    EXPECT_EQ(screen->GridCellNum, 9);
    // Board 13 lies on page 1 of 9 tiles: boards 10 to 18.
    EXPECT_EQ(shownBoards(), range(10, 18));
    EXPECT_TRUE(shown(screen->PrevPageBtn.get()));
    EXPECT_TRUE(shown(screen->NextPageBtn.get()));
    EXPECT_NE(screen->ToastGrid->cellSize().x, cellBefore.x);
    frame();
    // Every tile lies inside the tile area after the layout pass.
    const engine::Rect area = screen->ToastGrid->view().rect().screenRect();
    for (engine::View* t : screen->Toasts) {
        ASSERT_NE(t, nullptr);
        const engine::Rect r = t->rect().screenRect();
        EXPECT_GE(r.x, area.x - 0.5f);
        EXPECT_LE(r.x + r.w, area.x + area.w + 0.5f);
        EXPECT_GE(r.y, area.y - 0.5f);
        EXPECT_LE(r.y + r.h, area.y + area.h + 0.5f);
    }

    window->setSize(540, 960);
    frame();
    EXPECT_EQ(shownBoards(), range(13, 24));
}

TEST_F(SelectBoardTest, NewTileCountEqualToAShortLastPageStillShowsThePageOfTheSelection) {
    // 33 boards, 12 per page: the last page holds 25 to 33, nine tiles.
    resources.set("EASYBOARDDATA", catalogue("EASY", 33));
    PegoraStaticBoardRawData::ClearBoardDataCache();
    prefs().SetSelectionBoardNumber(PegoraDifficultyType::EASY, 25);
    openScreen();
    ASSERT_EQ(shownBoards(), range(25, 33));
    ASSERT_FALSE(shown(screen->NextPageBtn.get()));

    // Nine tiles per page now, as many as are on show; board 25 lies on the page of 19 to 27.
    window->setSize(540, 900);
    frame();
    ASSERT_EQ(screen->GridCellNum, 9);
    EXPECT_EQ(shownBoards(), range(19, 27));
    EXPECT_TRUE(shown(screen->PrevPageBtn.get()));
    EXPECT_TRUE(shown(screen->NextPageBtn.get()));
}

TEST_F(SelectBoardTest, TileAreaWithoutRoomForACellStillShowsOneTile) {
    window->setSize(960, 300);
    openScreen();
    EXPECT_EQ(screen->GridCellNum, 1);
    EXPECT_EQ(shownBoards(), std::vector<int>{1});
    EXPECT_TRUE(shown(screen->NextPageBtn.get()));
}

TEST_F(SelectBoardTest, HandShowsOnTheFirstPageUntilAnotherPageWasVisited) {
    openScreen();
    EXPECT_FALSE(shown(screen->Hand.get())) << "the last board of the first page is not finished";

    finishBoard(12, 80, 6);
    openScreen();
    EXPECT_TRUE(shown(screen->Hand.get()));
    const engine::Vec2 start = screen->Hand->rect().anchoredPosition();
    run(0.3f);
    EXPECT_NE(screen->Hand->rect().anchoredPosition().y, start.y) << "the hand moves";
    openScreen();
    EXPECT_TRUE(shown(screen->Hand.get())) << "not yet marked: the player never left the first page";

    tapView(&screen->NextPageBtn->view());
    EXPECT_FALSE(shown(screen->Hand.get()));
    EXPECT_TRUE(prefs().hasShowedNextPageHand());
    tapView(&screen->PrevPageBtn->view());
    EXPECT_FALSE(shown(screen->Hand.get()));
    openScreen();
    EXPECT_FALSE(shown(screen->Hand.get()));
}

TEST_F(SelectBoardTest, OpeningOnALaterPageMarksTheHandAsShown) {
    finishBoard(12, 80, 6);
    prefs().SetSelectionBoardNumber(PegoraDifficultyType::EASY, 20);
    openScreen();
    EXPECT_FALSE(shown(screen->Hand.get()));
    EXPECT_TRUE(prefs().hasShowedNextPageHand());
}

TEST_F(SelectBoardTest, SoundSwitchStoresTheSettingAndPlaysOnlyWhenSwitchedOn) {
    openScreen();
    EXPECT_TRUE(shown(screen->SoundBtnOn.get()));
    EXPECT_FALSE(shown(screen->SoundBtnOff.get()));
    audio.clear();

    tapView(&screen->SoundBtnOn->view());
    EXPECT_FALSE(shown(screen->SoundBtnOn.get()));
    EXPECT_TRUE(shown(screen->SoundBtnOff.get()));
    EXPECT_FALSE(prefs().isSoundEffectsOn());
    EXPECT_TRUE(audio.plays().empty());
    // Sound is really off now: paging is silent.
    tapView(&screen->NextPageBtn->view());
    EXPECT_TRUE(audio.plays().empty());

    tapView(&screen->SoundBtnOff->view());
    EXPECT_TRUE(shown(screen->SoundBtnOn.get()));
    EXPECT_FALSE(shown(screen->SoundBtnOff.get()));
    EXPECT_TRUE(prefs().isSoundEffectsOn());
    EXPECT_EQ(plays("soundBtnPress"), 1);

    prefs().setSoundEffectsOn(false);
    openScreen();
    EXPECT_FALSE(shown(screen->SoundBtnOn.get()));
    EXPECT_TRUE(shown(screen->SoundBtnOff.get()));
    EXPECT_FALSE(prefs().isSoundEffectsOn()) << "loading the switch stores nothing";
}

TEST_F(SelectBoardTest, TappingATileStartsItsBoardAndOpensTheMatchScreen) {
    prefs().SetSelectionBoardNumber(PegoraDifficultyType::EASY, 13);
    openScreen();
    audio.clear();
    tapView(&tile(15)->view());
    EXPECT_EQ(activeScene(), "MatchScene");
    ASSERT_NE(hub()->currentMatch, nullptr);
    EXPECT_EQ(hub()->currentMatch->GetBoardId(), 15);
    EXPECT_EQ(prefs().GetSelectionBoardNumber(PegoraDifficultyType::EASY), 15);
    EXPECT_EQ(plays("soundSelectBoard"), 1);
}

TEST_F(SelectBoardTest, ATileWhoseBoardCannotBeLoadedKeepsThePlayerOnTheGrid) {
    resources.set("EASYBOARDDATA", "1;EASY;4;0;ABCD\n2;EASY;4;0;AB\n3;EASY;4;0;ABCD\n");
    PegoraStaticBoardRawData::ClearBoardDataCache();
    openScreen();
    ASSERT_EQ(shownBoards(), range(1, 3));
    tapView(&tile(2)->view());
    frame();
    EXPECT_EQ(activeScene(), "SelectBoardScene");
    EXPECT_EQ(hub()->currentMatch, nullptr);
    // The other tiles still work.
    tapView(&tile(3)->view());
    EXPECT_EQ(activeScene(), "MatchScene");
}

TEST_F(SelectBoardTest, BackButtonAndBackKeyGoToTheMainMenu) {
    openScreen();
    audio.clear();
    tapView(eng->scenes().sceneRoots().front()->find("Header/BackBtn"));
    EXPECT_EQ(activeScene(), "MenuScene");
    EXPECT_EQ(plays("soundBtnPress"), 1);

    openScreen();
    pressBack();
    frame();
    EXPECT_EQ(activeScene(), "MenuScene");
}

TEST_F(SelectBoardTest, BackKeyClosesAnOpenDialogFirstAndActsAgainEveryHalfSecondWhileHeld) {
    openScreen();
    PegoraMessageManager& messages = *hub()->messageManager;
    messages.CloseDialog();
    messages.InitializeOneButtonDialog("Title", "Text", "OK");
    messages.ShowDialog();
    ASSERT_TRUE(messages.HasVisibleDialog());

    pressBack();
    frame();
    EXPECT_FALSE(messages.HasVisibleDialog());
    EXPECT_EQ(activeScene(), "SelectBoardScene");
    run(0.4f);  // still held: nothing more yet
    EXPECT_EQ(activeScene(), "SelectBoardScene");
    run(0.2f);
    EXPECT_EQ(activeScene(), "MenuScene");
}

TEST_F(SelectBoardTest, OpeningSendsTheScreenEventWithTheDifficulty) {
    hub()->selectedDiff = &PegoraDifficultyType::HARD;
    openScreen();
    int sent = 0;
    for (const auto& e : engineAnalytics.events)
        if (e.name == "SCREEN_SELECT_BOARD") {
            ++sent;
            EXPECT_EQ(e.params, (std::map<std::string, std::string>{{"Diff", "HARD"}}));
        }
    EXPECT_EQ(sent, 1);
}

TEST_F(SelectBoardTest, RatingPromptIsOfferedFiveSecondsAfterOpening) {
    prefs().MigrateNumberOfMatchesFinished(4);
    hub()->matchCount = 1;
    openScreen();
    run(4.8f);
    EXPECT_FALSE(hub()->messageManager->HasVisibleDialog());
    run(0.3f);
    EXPECT_TRUE(hub()->messageManager->HasVisibleDialog());
}

TEST_F(SelectBoardTest, RatingPromptIsDroppedWhenTheScreenIsLeftEarly) {
    prefs().MigrateNumberOfMatchesFinished(4);
    hub()->matchCount = 1;
    openScreen();
    run(1.0f);
    tapView(&tile(1)->view());
    ASSERT_EQ(activeScene(), "MatchScene");
    run(5.0f);
    EXPECT_FALSE(hub()->messageManager->HasVisibleDialog());
}

}  // namespace
}  // namespace select_board_test
