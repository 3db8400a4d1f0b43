// Board selection screen through real touches and frames: pages, stored selection, measurement
// after a size change, hand hint, sound switch, back button and key, analytics, rating prompt.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Introspection.h"
#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraStaticBoardRawData.h"
#include "screens/menus/SelectBoardFixture.h"
#include "shell/PegoraTextureManager.h"
#include "shell/PegoraMessageManager.h"
#include "shell/PegoraTranslationManager.h"

namespace select_board_test {
namespace {

// Both ends count, so range(13, 24) has 24 - 13 + 1 = 12 entries. A last of first - 1 gives an
// empty list; anything lower would turn into a huge unsigned size.
std::vector<int> range(int first, int last) {
    std::vector<int> v(static_cast<std::size_t>(last - first + 1));
    std::iota(v.begin(), v.end(), first);
    return v;
}

// The page follows from the stored board and the tile count: board 13 with 12 tiles gives (13 - 1)
// / 12 = 1, the second page, boards 13 to 24. The loop clears no preferences between rows, so the
// EASY row with nothing stored has to stay ahead of the EASY rows that store a number.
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
        hub()->SetSelectedDiff(*c.diff);
        // Zero is skipped rather than stored, so the first row really reads the default, which the
        // last check of the loop expects to be 1.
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

// The part is taken away before the screen opens, because the check under test runs while the
// screen wakes. After that the screen must stay inert: no tiles, and neither button changes the
// scene.
TEST_F(SelectBoardTest, AScreenWokenWithoutAHubPartLogsItAndStaysOff) {
    PegoraTextureManager* textures = hub()->textureManager;
    hub()->textureManager = nullptr;
    openScreen();
    EXPECT_TRUE(log.containsError("SelectBoardSceneManager: the hub's textureManager is missing"));
    EXPECT_TRUE(log.containsError("the board selection screen is switched off"));
    EXPECT_TRUE(screen->Toasts.empty());
    // Its buttons do nothing.
    screen->ClickNextPageBtn();
    screen->OnBackBtnClick();
    frame();
    EXPECT_TRUE(screen->Toasts.empty());
    EXPECT_EQ(engine::activeSceneName(), PegoraScreenName(SELECTBOARD_SCREEN));
    // The checks above are EXPECT, which carry on after a failure, so this line is still reached.
    // An ASSERT among them would return early and leave the hub without its part.
    hub()->textureManager = textures;
}

// Walks forward to the last page and back to the first. The stored number is always the first
// board of the page just opened: 13, 25, 13 and then 1.
TEST_F(SelectBoardTest, PageButtonsMoveAPageAndStoreItsFirstBoard) {
    openScreen();
    audio.clear();
    tapView(&screen->NextPageBtn->view());
    EXPECT_EQ(shownBoards(), range(13, 24));
    EXPECT_TRUE(shown(screen->PrevPageBtn.get()));
    EXPECT_TRUE(shown(screen->NextPageBtn.get()));
    EXPECT_EQ(prefs().GetSelectionBoardNumber(PegoraDifficultyType::EASY), 13);
    EXPECT_EQ(plays("soundBtnPress"), 1);
    // 30 boards at 12 a page make two full pages and one of six, hence three.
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
    // Five pages have been built by now; had each kept its tiles, the grid would hold 12 + 12 + 6
    // + 12 + 12 = 54 children.
    EXPECT_EQ(screen->ToastGrid->view().childCount(), 12u);

    // A page outside the catalogue is refused (hidden buttons can still be pressed by code).
    screen->moveNextPage(true);
    // With the first page on show, true asks for the page before it. A refused move must leave
    // both the tiles and the stored number as they were.
    EXPECT_EQ(shownBoards(), range(1, 12));
    EXPECT_EQ(prefs().GetSelectionBoardNumber(PegoraDifficultyType::EASY), 1);
}

// The second opening gets its page only from the number the page button stored, 13, since nothing
// else is set here.
TEST_F(SelectBoardTest, ReopensOnThePageLastMovedTo) {
    openScreen();
    tapView(&screen->NextPageBtn->view());
    openScreen();
    EXPECT_EQ(shownBoards(), range(13, 24));
}

// Every tile lies inside the tile area, no two tiles overlap, and none covers the header, the
// legend, the page buttons or the page label.
void expectTilesInsideAndApart(const SelectBoardSceneManager& screen) {
    const engine::Rect area = screen.ToastGrid->view().rect().screenRect();
    // Two rectangles overlap when they cross on both axes by more than half a pixel, which leaves
    // room for rounding. A tile from 0 to 100 and one starting at 99.6 pass as apart; one starting
    // at 99 does not.
    auto overlap = [](engine::Rect a, engine::Rect b) {
        return a.x < b.x + b.w - 0.5f && b.x < a.x + a.w - 0.5f && a.y < b.y + b.h - 0.5f && b.y < a.y + a.h - 0.5f;
    };
    std::vector<engine::Rect> others;
    // A page button that is hidden is not found among the active views and is left out, as there
    // is nothing on screen to cover.
    for (const char* name : {"Header", "Legend", "PrevPageBtn", "NextPageBtn", "PageLabel"})
        if (engine::View* v = engine::findActiveView(name)) others.push_back(v->rect().screenRect());
    std::vector<engine::Rect> tiles;
    for (engine::View* t : screen.Toasts) {
        // ASSERT returns from this helper only, so it must return void, and the calling test goes
        // on after a failure here.
        ASSERT_NE(t, nullptr);
        const engine::Rect r = t->rect().screenRect();
        EXPECT_GE(r.x, area.x - 0.5f);
        EXPECT_LE(r.x + r.w, area.x + area.w + 0.5f);
        EXPECT_GE(r.y, area.y - 0.5f);
        EXPECT_LE(r.y + r.h, area.y + area.h + 0.5f);
        EXPECT_NEAR(r.w, r.h, 0.5f) << "square tiles";
        for (const engine::Rect& o : others) EXPECT_FALSE(overlap(r, o)) << t->name();
        // The list holds only the tiles already visited, so each pair is compared once and no tile
        // is compared with itself.
        for (const engine::Rect& o : tiles) EXPECT_FALSE(overlap(r, o)) << t->name();
        tiles.push_back(r);
    }
}

// The catalogue is raised to 200 boards so that even the largest page, 116 tiles, is full; with
// the usual 30 the number of tiles on show would stop at 30 and say nothing about the fit.
TEST_F(SelectBoardTest, EveryWindowShapeShowsTilesOfOneScaleInsideTheirAreaAndApart) {
    resources.set("EASYBOARDDATA", catalogue("EASY", 200));
    // Parsed boards are cached, so the cache has to be emptied after the text is replaced and
    // before the screen opens.
    PegoraStaticBoardRawData::ClearBoardDataCache();
    struct Shape {
        int w, h;
        int tiles;  // columns x rows that fit at the canvas's one scale
    };
    // 540x960 and 1080x1920: the reference 3 x 4. Wide windows add columns, tall ones rows.
    const Shape shapes[] = {{540, 960, 12}, {1080, 1920, 12}, {1280, 720, 40},
                            {400, 1200, 24}, {1920, 600, 76}, {1920, 400, 116}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
        window->setSize(shape.w, shape.h);
        openScreen();
        frame();
        EXPECT_EQ(screen->GridCellNum, shape.tiles);
        EXPECT_EQ(static_cast<int>(screen->Toasts.size()), shape.tiles);
        // One scale: a tile is 250 units of the canvas, whatever the shape.
        const float unitsPerPixel = 1.0f / screen->ToastGrid->view().rect().screenScale().y;
        // Dividing pixels by the scale gives canvas units: at 0.5 pixels per unit a tile 125
        // pixels wide measures 250. The vertical scale is used for a width, which relies on the
        // canvas scaling both axes alike.
        EXPECT_NEAR(screen->Toasts[0]->rect().screenRect().w * unitsPerPixel, 250.0f, 0.5f);
        expectTilesInsideAndApart(*screen);
    }
}

// Remeasuring must not overwrite the stored selection. The landscape page starts at board 1; if
// that were stored, turning back would show 1 to 12 instead of the page of board 13.
TEST_F(SelectBoardTest, TurningTheWindowRemeasuresAndShowsThePageOfTheSelection) {
    prefs().SetSelectionBoardNumber(PegoraDifficultyType::EASY, 13);
    openScreen();
    ASSERT_EQ(shownBoards(), range(13, 24));

    // Landscape: ten columns of four rows, so all 30 boards on one page.
    window->setSize(1280, 720);
    frame();
    EXPECT_EQ(screen->GridCellNum, 40);
    EXPECT_EQ(shownBoards(), range(1, 30));
    EXPECT_FALSE(shown(screen->PrevPageBtn.get()));
    EXPECT_FALSE(shown(screen->NextPageBtn.get()));
    frame();
    expectTilesInsideAndApart(*screen);

    // Turned back to a phone shape after the resize: the page of board 13 again.
    window->setSize(720, 1280);
    frame();
    EXPECT_EQ(screen->GridCellNum, 12);
    EXPECT_EQ(shownBoards(), range(13, 24));
    EXPECT_TRUE(shown(screen->PrevPageBtn.get()));
    EXPECT_TRUE(shown(screen->NextPageBtn.get()));
    frame();
    expectTilesInsideAndApart(*screen);
}

// Guards against judging a resize by the number of tiles on show. Twelve are visible before and
// twelve fit after, yet the page must be rebuilt: (31 - 1) / 12 = 2, the third page, which starts
// at 2 * 12 + 1 = 25.
TEST_F(SelectBoardTest, NewTileCountEqualToAShortLastPageStillShowsThePageOfTheSelection) {
    // 42 boards, 15 per page on a tall window: the last page holds 31 to 42, twelve tiles.
    resources.set("EASYBOARDDATA", catalogue("EASY", 42));
    PegoraStaticBoardRawData::ClearBoardDataCache();
    prefs().SetSelectionBoardNumber(PegoraDifficultyType::EASY, 31);
    window->setSize(540, 1200);
    openScreen();
    ASSERT_EQ(screen->GridCellNum, 15);
    ASSERT_EQ(shownBoards(), range(31, 42));
    ASSERT_FALSE(shown(screen->NextPageBtn.get()));

    // Twelve tiles per page now, as many as are on show; board 31 lies on the page of 25 to 36.
    window->setSize(540, 960);
    frame();
    ASSERT_EQ(screen->GridCellNum, 12);
    EXPECT_EQ(shownBoards(), range(25, 36));
    EXPECT_TRUE(shown(screen->PrevPageBtn.get()));
    // 42 boards at 12 a page now make four pages, so the third has a neighbour on both sides,
    // while before the resize it was the last.
    EXPECT_TRUE(shown(screen->NextPageBtn.get()));
}

// The hand needs two things: the last board of the first page, 12 here, is finished, and no later
// page has been visited. Reopening alone does not use it up.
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
    // Board 12 is still finished and the first page is back on show, so only the stored mark keeps
    // the hand hidden now and after reopening.
    tapView(&screen->PrevPageBtn->view());
    EXPECT_FALSE(shown(screen->Hand.get()));
    openScreen();
    EXPECT_FALSE(shown(screen->Hand.get()));
}

// Board 20 lies on the page of 13 to 24, so opening there counts as a visit to another page
// although no page button was pressed.
TEST_F(SelectBoardTest, OpeningOnALaterPageMarksTheHandAsShown) {
    finishBoard(12, 80, 6);
    prefs().SetSelectionBoardNumber(PegoraDifficultyType::EASY, 20);
    openScreen();
    EXPECT_FALSE(shown(screen->Hand.get()));
    EXPECT_TRUE(prefs().hasShowedNextPageHand());
}

// Two buttons share one place and the visible one shows the present state, so tapping the "on"
// button switches sound off.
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
    // The recorder was last cleared before the switch-off, so this count also confirms that the
    // switch-off and the paging added nothing.
    EXPECT_EQ(plays("soundBtnPress"), 1);

    // The setting is changed behind the screen's back, so the reopened screen has to pick its
    // button from the stored value.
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
    // The tapped board replaces the 13 stored at the start, so the grid would next open on the
    // page holding board 15.
    EXPECT_EQ(prefs().GetSelectionBoardNumber(PegoraDifficultyType::EASY), 15);
    EXPECT_EQ(plays("soundSelectBoard"), 1);
}

// Row 2 has a code of two letters where its neighbours have four. It still gets a tile, and the
// failure shows only on the tap, which must leave neither a scene change nor a half-started match.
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

TEST_F(SelectBoardTest, ALevelWithoutReadableBoardsTellsThePlayerInsteadOfAnEmptyGrid) {
    // No text, text without a board row, and a good row beside one numbered 2147483647, the
    // largest 32-bit int. The last case refuses the whole level, board 1 included, rather than
    // showing a grid with a vast gap.
    const char* catalogues[] = {"", "garbage\n", "1;EASY;4;0;ABCD\n2147483647;EASY;4;0;ABCD\n"};
    for (const char* text : catalogues) {
        resources.set("EASYBOARDDATA", text);
        PegoraStaticBoardRawData::ClearBoardDataCache();
        openScreen();
        PegoraMessageManager& messages = *hub()->messageManager;
        ASSERT_TRUE(messages.HasVisibleDialog()) << text;
        EXPECT_EQ(messages.dialogTitle->text(), hub()->translationManager->GetNoBoardsMsgText(true));
        EXPECT_EQ(messages.dialogText->text(), hub()->translationManager->GetNoBoardsMsgText(false));
        EXPECT_TRUE(shownBoards().empty());
        // The dialog's single button both closes it and leaves for the menu, so the player is not
        // left on a grid without tiles.
        tapView(&messages.oneBtn->view());
        frame();
        EXPECT_FALSE(messages.HasVisibleDialog());
        EXPECT_EQ(activeScene(), "MenuScene") << text;
    }
    // A readable level shows no such message.
    resources.set("EASYBOARDDATA", "1;EASY;4;0;ABCD\n");
    PegoraStaticBoardRawData::ClearBoardDataCache();
    openScreen();
    EXPECT_FALSE(hub()->messageManager->HasVisibleDialog());
    EXPECT_EQ(shownBoards(), range(1, 1));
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

// The key stays down after pressBack. The first press is spent on the dialog; the held key acts
// again after half a second, so 0.4 s changes nothing and 0.6 s in all leaves the screen.
TEST_F(SelectBoardTest, BackKeyClosesAnOpenDialogFirstAndActsAgainEveryHalfSecondWhileHeld) {
    openScreen();
    PegoraMessageManager& messages = *hub()->messageManager;
    // Any dialog left from opening is closed first, so the one checked below is the one set up
    // here.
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
    hub()->SetSelectedDiff(PegoraDifficultyType::HARD);
    openScreen();
    int sent = 0;
    for (const auto& e : engineAnalytics.events)
        if (e.name == "SCREEN_SELECT_BOARD") {
            ++sent;
            EXPECT_EQ(e.params, (std::map<std::string, std::string>{{"Diff", "HARD"}}));
        }
    // The count catches a missing event, which the loop alone would pass over, as well as one sent
    // twice. The parameters are compared as a whole map, so an extra entry fails too.
    EXPECT_EQ(sent, 1);
}

TEST_F(SelectBoardTest, RatingPromptIsOfferedFiveSecondsAfterOpening) {
    prefs().MigrateNumberOfMatchesFinished(4);
    hub()->matchCount = 1;
    openScreen();
    // The two runs straddle the five seconds: 4.8 s is just short, and 4.8 + 0.3 = 5.1 s is just
    // past.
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
    // 1.0 + 5.0 = 6 s since opening, well past the moment the prompt would have come, so its
    // absence means that leaving the screen cancelled it.
    run(5.0f);
    EXPECT_FALSE(hub()->messageManager->HasVisibleDialog());
}

}  // namespace
}  // namespace select_board_test
