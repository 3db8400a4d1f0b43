// The free-play settings screen driven by held taps and the back key on the headless engine: steps,
// refused settings, a new game, the game in progress; pictures for the README when
// PEGORA_SCREENSHOT_DIR is set (540x960 and 1280x720, in English, Spanish and Portuguese).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/Label.h"
#include "engine/Scene.h"
#include "persistence/PegoraFreePlayRecords.h"
#include "platform/StdRandom.h"
#include "rules/PegoraCurrentMatch.h"
#include "screens/menus/FreePlayScene.h"
#include "screens/menus/FreePlaySceneManager.h"
#include "screens/menus/FreePlayStatisticsControl.h"
#include "screens/menus/MenuScenes.h"
#include "screens/menus/StatisticsScene.h"
#include "shell/EngineShellFixture.h"
#include "shell/PegoraLanguageType.h"
#include "shell/PegoraTheme.h"

namespace {

using Row = FreePlaySceneManager::Row;

// Drives the screen through injected touches and reads the result back from label texts, the hub's
// match and the stored entries. SetUp registers the scenes and opens FreePlayScene; open loads a
// scene, step presses one of a row's two buttons through hold, and value reads that row's text.
// The tests share the hub and the store across scene loads, so a choice made on one visit is what
// the next open shows. The statistics card and a wide window are tested with the same helpers.
class FreePlayScreen : public engine_test::EngineShellTest {
protected:
    void SetUp() override {
        EngineShellTest::SetUp();
        // Numbers drawn through the platform services come from a generator with the fixed seed
        // 11, so they repeat from run to run.
        platform::services().random = &draws;
        RegisterMenuScenes(eng->scenes());
        eng->scenes().registerScene("FreePlayScene", &BuildFreePlayScene);
        eng->scenes().registerScene("StatisticsScene", &BuildStatisticsScene);
        // Bare canvases are enough for these scenes: the tests check only that the named scene
        // became active. The lambda copies a pointer to a string literal, which outlives the loop.
        for (const char* name : {"SelectBoardScene", "MatchScene", "MultiplayerScene", "JoiningMatchScene"})
            eng->scenes().registerScene(name, [name] { PegoraTheme::makeScreenCanvas(name); });
        open("FreePlayScene");
    }
    // A failed ASSERT in this helper returns from the helper only; the calling test goes on.
    void open(const char* scene) {
        eng->scenes().loadScene(scene);
        frame();
        frame();
        ASSERT_EQ(engine::activeSceneName(), scene);
    }
    // Looked up again on each call, so it follows the screen built by the latest load. Call it
    // only while FreePlayScene is active, as the result is dereferenced unchecked.
    FreePlaySceneManager& screen() {
        return *engine::findActiveView("FreePlayCanvas")->getComponent<FreePlaySceneManager>();
    }
    // The row's enum value is the index into Rows, so the two must keep the same order.
    std::string value(Row row) { return screen().Rows[std::size_t(row)].value->text(); }
    // A finger on the view for 0.15 s (four frames), then lifted, and a frame for a screen load.
    void hold(const engine::View& view, double seconds = 0.15) {
        const engine::Rect r = view.rect().screenRect();
        const float x = r.x + r.w / 2;
        const float y = r.y + r.h / 2;
        window->inject(platform::TouchEvent{0, platform::TouchPhase::Began, x, y});
        frame();
        // The frame that delivered the touch already counts towards the hold, so one frame is
        // taken off.
        runFor(seconds - engine_test::kFrame);
        window->inject(platform::TouchEvent{0, platform::TouchPhase::Ended, x, y});
        frame();
        frame();
    }
    void step(Row row, int delta) {
        // Only the sign of delta matters: one call is one press, whatever the size.
        const FreePlaySceneManager::StepperRow& r = screen().Rows[std::size_t(row)];
        hold((delta < 0 ? r.less : r.more)->view());
    }
    std::string toast() { return messages().toastText->text(); }
    // Does nothing when the variable is unset or empty, so ordinary runs write no pictures.
    void shot(const std::string& name) {
        const char* dir = std::getenv("PEGORA_SCREENSHOT_DIR");
        if (dir == nullptr || *dir == '\0') return;
        eng->requestRedraw();
        frame();
        ASSERT_TRUE(window->sdlRenderer().saveScreenshot(std::string(dir) + "/" + name + ".png"));
    }

    platform::StdRandom draws{11};
};

TEST_F(FreePlayScreen, StepsRefuseSettingsNoCodeSatisfiesAndANewGameRemembersTheChoice) {
    EXPECT_EQ(screen().TitleLbl->text(), "Free Play");
    // In the order of Row: length, colours, repeats, empty holes, round limit.
    const char* start[5] = {"4", "6", "No", "No", "None"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(value(Row(i)), start[i]) << i;
    EXPECT_FALSE(screen().ContinueBtn->view().activeInHierarchy());
    // The palette shows one pin per colour in play: with six colours index 5 is lit and index 6 is
    // not.
    EXPECT_TRUE(screen().PalettePins[5]->activeSelf());
    EXPECT_FALSE(screen().PalettePins[6]->activeSelf());

    step(Row::LENGTH, +1);
    step(Row::LENGTH, +1);
    // Six holes from six colours is the tightest fit without repeats: each colour is used exactly
    // once.
    EXPECT_EQ(value(Row::LENGTH), "6");
    // Seven holes from six colours without repeats or empty holes: no code fits, the step is refused.
    step(Row::LENGTH, +1);
    EXPECT_EQ(value(Row::LENGTH), "6");
    EXPECT_EQ(toast(), "No code fits that: add colours, repeats or empty holes first.");
    // Fewer colours than holes is refused the same way.
    step(Row::COLOURS, -1);
    EXPECT_EQ(value(Row::COLOURS), "6");
    // With repeats the code may grow to the longest, and the colours may drop to the fewest.
    step(Row::REPEATS, +1);
    // With each colour allowed twice, six colours can fill up to 12 holes, so lengths 7 and 8 are
    // now accepted.
    EXPECT_EQ(value(Row::REPEATS), "At most 2");
    step(Row::LENGTH, +1);
    step(Row::LENGTH, +1);
    step(Row::LENGTH, +1);  // past the longest: nothing happens
    EXPECT_EQ(value(Row::LENGTH), "8");
    // The colours go 6, 5, 4, and the third press changes nothing. Four colours used twice fill
    // exactly the eight holes; three would fill only six.
    step(Row::COLOURS, -1);
    step(Row::COLOURS, -1);
    step(Row::COLOURS, -1);
    EXPECT_EQ(value(Row::COLOURS), "4");
    EXPECT_FALSE(screen().PalettePins[4]->activeSelf());
    // Back to no repeats would leave eight holes for four colours.
    step(Row::REPEATS, -1);
    EXPECT_EQ(value(Row::REPEATS), "At most 2");
    step(Row::EMPTIES, +1);
    step(Row::EMPTIES, +1);
    EXPECT_EQ(value(Row::EMPTIES), "Any");
    step(Row::ROUND_LIMIT, +1);
    step(Row::ROUND_LIMIT, +1);
    EXPECT_EQ(value(Row::ROUND_LIMIT), "4");
    shot("freeplay_steps_en");

    hold(*engine::findActiveView("NewGameBtn"));
    ASSERT_EQ(engine::activeSceneName(), "MatchScene");
    const PegoraCurrentMatch& match = *hub().currentMatch;
    ASSERT_TRUE(match.freePlay);
    // The compact text reads back the choices above: length 8, 4 colours, at most 2 of each, any
    // number of empty holes, 4 rounds.
    EXPECT_EQ(match.freePlay->ToText(), "L8C4R2EAT4");
    EXPECT_EQ(match.boardRawData->targetCount, 8);
    // Starting the game also stores its settings, which is what the screen shows when it is opened
    // again.
    EXPECT_EQ(store.getString("FREEPLAY_LAST_SETTINGS"), "L8C4R2EAT4");
    // No board record was touched.
    for (const auto& e : store.entries()) EXPECT_EQ(e.key.rfind("CURRENT_BOARD", 0), std::string::npos) << e.key;

    // Back on the screen: the last choice, and the game in progress to continue.
    open("FreePlayScene");
    EXPECT_EQ(value(Row::LENGTH), "8");
    EXPECT_EQ(value(Row::EMPTIES), "Any");
    ASSERT_TRUE(screen().ContinueBtn->view().activeInHierarchy());
    // The literal is split after \xA4 because a hex escape takes every hex digit that follows, so
    // a 2 written directly behind it would join the escape.
    EXPECT_EQ(screen().InProgressLbl->text(),
              "Game in progress: 8 pegs \xC2\xB7 4 colours \xC2\xB7 repeats \xE2\x89\xA4" "2 \xC2\xB7 empty holes \xC2\xB7 4 rounds");
    // Copied into a string before the reset, which ends the match this code is read from. The
    // reference named match must not be used after that either.
    const std::string code = hub().currentMatch->boardRawData->targetColors[0]->colorCode.data();
    // With no match in memory, Continue has to bring the game back from what was saved; the same
    // first colour shows it is not a new draw.
    hub().currentMatch.reset();
    hold(screen().ContinueBtn->view());
    ASSERT_EQ(engine::activeSceneName(), "MatchScene");
    ASSERT_NE(hub().currentMatch, nullptr);
    EXPECT_EQ(hub().currentMatch->boardRawData->targetColors[0]->colorCode.data(), code);
    EXPECT_EQ(hub().currentMatch->rounds.size(), 1u);
}

TEST_F(FreePlayScreen, BackKeyAndBackButtonReturnToTheMenu) {
    pressBack();
    EXPECT_EQ(engine::activeSceneName(), "MenuScene");
    // From this screen the back key leads to the menu and must not ask the engine to quit.
    EXPECT_FALSE(eng->quitRequested());
    runFor(0.6);
    open("FreePlayScene");
    hold(*engine::findActiveView("BackBtn"));
    EXPECT_EQ(engine::activeSceneName(), "MenuScene");
}

TEST_F(FreePlayScreen, EveryLanguageAndAWideWindow) {
    // A game in progress of one setting while the screen shows another chosen since.
    ASSERT_TRUE(hub().StartFreePlay(PegoraFreePlaySettings::FromText("L6C7R1E1T0").value()));
    // Must come after StartFreePlay, which stores its own settings as the last choice. In this
    // order the rows show length 5 while the game in progress has 6.
    hub().freePlayRecords->SetLastSettings(PegoraFreePlaySettings::FromText("L5C8R2E1T12").value());
    struct Lang {
        const PegoraLanguageType* lang;
        const char* code;
        const char* title;
        const char* repeats;
    };
    const Lang langs[] = {{&PegoraLanguageType::EN, "en", "Free Play", "At most 2"},
                          {&PegoraLanguageType::ES, "es", "Juego Libre", "Hasta 2"},
                          {&PegoraLanguageType::PT, "pt", "Jogo Livre", "Até 2"}};
    for (const Lang& l : langs) {
        SCOPED_TRACE(l.code);
        // Set before open, so that each pass builds the screen in the language under test.
        hub().selectedLang = l.lang;
        open("FreePlayScene");
        EXPECT_EQ(screen().TitleLbl->text(), l.title);
        EXPECT_EQ(value(Row::REPEATS), l.repeats);
        EXPECT_EQ(value(Row::LENGTH), "5");
        EXPECT_TRUE(screen().ContinueBtn->view().activeInHierarchy());
        shot(std::string("freeplay_") + l.code);
    }
}

TEST_F(FreePlayScreen, StatisticsShowEachSettingsGamesWinsAndAverageRounds) {
    open("StatisticsScene");
    auto* card = engine::findActiveView("FreePlayCard")->getComponent<FreePlayStatisticsControl>();
    EXPECT_EQ(card->SettingLbl->text(), "No free-play games yet");
    // With no games there is nothing to page through, so the button is not among the active views.
    EXPECT_EQ(engine::findActiveView("FreePlayNextBtn"), nullptr);

    PegoraFreePlayRecords& records = *hub().freePlayRecords;
    const auto older = PegoraFreePlaySettings::FromText("L4C6R1E0T0").value();
    const auto newer = PegoraFreePlaySettings::FromText("L6C8R2E1T10").value();
    // Three games, two of them won: the average counts wins only, (5 + 4) / 2 = 4.5, and leaves
    // out the 7 rounds of the lost game.
    records.RecordFreePlayResult(older, true, 5);
    records.RecordFreePlayResult(older, true, 4);
    records.RecordFreePlayResult(older, false, 7);
    records.RecordFreePlayResult(newer, false, 10);
    hub().selectedLang = &PegoraLanguageType::ES;
    open("StatisticsScene");
    card = engine::findActiveView("FreePlayCard")->getComponent<FreePlayStatisticsControl>();
    EXPECT_EQ(card->TitleLbl->text(), "Juego Libre");
    // The setting played last comes first, as 1 of 2.
    EXPECT_EQ(card->SettingLbl->text(),
              "1/2  6 pines \xC2\xB7 8 colores \xC2\xB7 repite \xE2\x89\xA4" "2 \xC2\xB7 \xE2\x89\xA4" "1 hueco \xC2\xB7 10 rondas");
    EXPECT_EQ(card->GamesValue->text(), "1");
    EXPECT_EQ(card->WinsValue->text(), "0");
    // An en dash stands for the average when no game was won.
    EXPECT_EQ(card->AverageValue->text(), "\xE2\x80\x93");
    hold(*engine::findActiveView("FreePlayNextBtn"));
    EXPECT_EQ(card->GamesValue->text(), "3");
    EXPECT_EQ(card->WinsValue->text(), "2");
    // Spanish writes the decimal with a comma.
    EXPECT_EQ(card->AverageValue->text(), "4,5");
    hold(*engine::findActiveView("FreePlayNextBtn"));  // wraps round
    EXPECT_EQ(card->GamesValue->text(), "1");
    shot("statistics_freeplay_es");
    // The card stays inside the window, under the online card.
    const engine::Rect r = engine::findActiveView("FreePlayCard")->rect().screenRect();
    EXPECT_LE(r.y + r.h, float(engine_test::kHeight));
}

class FreePlayScreenWide : public FreePlayScreen {
protected:
    // gtest runs the constructor before SetUp, so the size is in place before the screen is first
    // opened.
    FreePlayScreenWide() {
        windowWidth = 1280;
        windowHeight = 720;
    }
};

TEST_F(FreePlayScreenWide, EveryControlStaysInsideAWideWindow) {
    // A game in progress makes ContinueBtn visible; without it the lookup below would find no
    // active view to measure.
    ASSERT_TRUE(hub().StartFreePlay(PegoraFreePlaySettings::FromText("L5C8R2E1T12").value()));
    open("FreePlayScene");
    for (const char* name : {"NewGameBtn", "ContinueBtn", "BackBtn", "Row0", "Row4", "PaletteStrip"}) {
        const engine::Rect r = engine::findActiveView(name)->rect().screenRect();
        // Half a pixel of slack on each side allows for rounding in the layout.
        EXPECT_GE(r.y, -0.5f) << name;
        EXPECT_LE(r.y + r.h, 720.5f) << name;
        EXPECT_GE(r.x, -0.5f) << name;
        EXPECT_LE(r.x + r.w, 1280.5f) << name;
    }
    // The started game left 8 colours as the last choice, so one step gives 9.
    step(Row::COLOURS, +1);
    EXPECT_EQ(value(Row::COLOURS), "9");
    shot("freeplay_1280x720_en");
}

}  // namespace
