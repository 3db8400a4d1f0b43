// Full-size pictures of the board grid in each language, for the README and visual review. Runs
// only when PEGORA_SCREENSHOT_DIR names the folder to write select_<lang>.png into.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "screens/menus/SelectBoardFixture.h"
#include "shell/PegoraLanguageType.h"

namespace select_board_test {
namespace {

class SelectBoardScreenshot : public SelectBoardTest {
protected:
    void SetUp() override {
        setUpWith(1080, 1920, 1080, 1920);
        resources.set("MEDIUMBOARDDATA", catalogue("MEDIUM", 200));
        resources.set("EASYPARDATA", parCatalogue("EASY", 30));
        resources.set("HARDPARDATA", parCatalogue("HARD", 24));
        resources.set("MEDIUMPARDATA", parCatalogue("MEDIUM", 200));
        PegoraStaticBoardRawData::ClearBoardDataCache();
    }
};

TEST_F(SelectBoardScreenshot, BoardGridInEveryLanguage) {
    const char* dir = std::getenv("PEGORA_SCREENSHOT_DIR");
    if (dir == nullptr || *dir == '\0') GTEST_SKIP() << "set PEGORA_SCREENSHOT_DIR to write the pictures";
    struct Shot {
        const PegoraLanguageType* lang;
        const PegoraDifficultyType* diff;
    };
    const Shot shots[] = {{&PegoraLanguageType::EN, &PegoraDifficultyType::EASY},
                          {&PegoraLanguageType::ES, &PegoraDifficultyType::HARD},
                          {&PegoraLanguageType::PT, &PegoraDifficultyType::MEDIUM}};
    for (const Shot& shot : shots) {
        SCOPED_TRACE(std::string(shot.lang->LangCode));
        hub()->selectedLang = shot.lang;
        hub()->SetSelectedDiff(*shot.diff);
        finishBoard(1, 48, 3);
        finishBoard(2, 95, 5);
        finishBoard(3, 131, 6);
        finishBoard(4, 62, 1);
        finishBoard(5, 207, 7);
        leaveInProgress(6, 40);
        finishBoard(8, 77, 4);
        leaveInProgress(8, 15);
        finishBoard(12, 180, 8);
        hub()->ClearPendingBoardList();
        openScreen();
        run(0.5f);
        std::string code(shot.lang->LangCode);
        for (char& ch : code) ch = static_cast<char>(ch - 'A' + 'a');
        EXPECT_TRUE(eng->renderer().saveScreenshot(std::string(dir) + "/select_" + code + ".png"));
    }
    // The last page of 200 boards, three-digit numbers, sound off, in English.
    hub()->selectedLang = &PegoraLanguageType::EN;
    prefs().SetSelectionBoardNumber(PegoraDifficultyType::MEDIUM, 200);
    prefs().setSoundEffectsOn(false);
    finishBoard(193, 301, 9);
    leaveInProgress(197, 20);
    openScreen();
    run(0.5f);
    EXPECT_TRUE(eng->renderer().saveScreenshot(std::string(dir) + "/select_last_page_en.png"));
}

// The grid at the window shapes a player meets: phone sizes, a landscape desktop window, a narrow
// tall one, a wide short one, and a phone shape reached by resizing a landscape window.
struct GridShape {
    int startW, startH;  // the window as opened
    int w, h;            // the window as pictured
};

class SelectBoardShapeScreenshot : public SelectBoardTest, public ::testing::WithParamInterface<GridShape> {
protected:
    void SetUp() override {
        const GridShape& s = GetParam();
        setUpWith(s.startW, s.startH, s.w, s.h);
        resources.set("EASYBOARDDATA", catalogue("EASY", 200));
        PegoraStaticBoardRawData::ClearBoardDataCache();
    }
};

TEST_P(SelectBoardShapeScreenshot, BoardGridAtAWindowShape) {
    const char* dir = std::getenv("PEGORA_SCREENSHOT_DIR");
    if (dir == nullptr || *dir == '\0') GTEST_SKIP() << "set PEGORA_SCREENSHOT_DIR to write the pictures";
    const GridShape& s = GetParam();
    hub()->selectedLang = &PegoraLanguageType::EN;
    finishBoard(1, 48, 3);
    finishBoard(2, 90061, 12);  // a day, an hour, a minute and a second
    finishBoard(5, 207, 7);
    leaveInProgress(6, 40);
    hub()->ClearPendingBoardList();
    openScreen();
    run(0.2f);
    if (s.startW != s.w || s.startH != s.h) {
        window->setSize(s.w, s.h);
        run(0.3f);
    }
    run(0.3f);
    const std::string name = "grid_" + std::to_string(s.w) + "x" + std::to_string(s.h) +
                             (s.startW != s.w ? "_resized" : "") + ".png";
    EXPECT_TRUE(eng->renderer().saveScreenshot(std::string(dir) + "/" + name));
}

INSTANTIATE_TEST_SUITE_P(Shapes, SelectBoardShapeScreenshot,
                         ::testing::Values(GridShape{540, 960, 540, 960}, GridShape{1080, 1920, 1080, 1920},
                                           GridShape{1280, 720, 1280, 720}, GridShape{1280, 720, 720, 1280},
                                           GridShape{400, 1200, 400, 1200}, GridShape{1920, 600, 1920, 600}),
                         [](const auto& info) {
                             const GridShape& s = info.param;
                             return std::to_string(s.w) + "x" + std::to_string(s.h) +
                                    (s.startW != s.w ? "_resized" : "");
                         });

}  // namespace
}  // namespace select_board_test
