// The statistics page and the settings panel of the main menu, driven by real taps and the back key
// on the headless engine; pictures of both for the README when PEGORA_SCREENSHOT_DIR is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "persistence/PegoraPrefsManager.h"
#include "persistence/PegoraSaveGameManager.h"
#include "rules/PegoraDifficultyType.h"
#include "screens/menus/MenuSceneManager.h"
#include "screens/menus/MenuScenes.h"
#include "screens/menus/StatisticsScene.h"
#include "screens/menus/StatisticsSceneManager.h"
#include "shell/EngineShellFixture.h"
#include "shell/PegoraLanguageType.h"
#include "shell/PegoraTextureManager.h"
#include "shell/PegoraTheme.h"

namespace {

using D = PegoraDifficultyType;

class StatisticsAndSettings : public engine_test::EngineShellTest {
protected:
    void SetUp() override {
        EngineShellTest::SetUp();
        RegisterMenuScenes(eng->scenes());
        eng->scenes().registerScene("StatisticsScene", &BuildStatisticsScene);
        for (const char* name : {"SelectBoardScene", "MatchScene", "MultiplayerScene", "JoiningMatchScene"})
            eng->scenes().registerScene(name, [name] { PegoraTheme::makeScreenCanvas(name); });
        // Pars of the fixture's EASY boards 1, 2 and 12.
        resources.set("EASYPARDATA", "1;EASY;ABCD;4\n2;EASY;BCDE;5\n12;EASY;DCBA;4\n");
        PegoraStaticBoardRawData::ClearBoardDataCache();
        open("MenuScene");
    }
    void open(const char* scene) {
        eng->scenes().loadScene(scene);
        frame();
        frame();
        ASSERT_EQ(engine::activeSceneName(), scene);
    }
    MenuSceneManager& menu() { return *engine::findActiveView("MenuCanvas")->getComponent<MenuSceneManager>(); }
    StatisticsSceneManager& stats() {
        return *engine::findActiveView("StatisticsCanvas")->getComponent<StatisticsSceneManager>();
    }
    // The value of cell i of a level's card.
    std::string value(std::size_t level, std::size_t i) { return stats().Levels[level].values[i]->text(); }
    void win(int board, int seconds, int rounds, bool atPar) {
        hub().saveGameManager->RecordBoardWin(D::EASY, board, seconds, rounds);
        hub().prefsManager->RecordParStreakWin(D::EASY, atPar);
    }
    void shot(const std::string& name) {
        const char* dir = std::getenv("PEGORA_SCREENSHOT_DIR");
        if (dir == nullptr || *dir == '\0') return;
        eng->requestRedraw();
        frame();
        ASSERT_TRUE(window->sdlRenderer().saveScreenshot(std::string(dir) + "/" + name + ".png"));
    }
};

TEST_F(StatisticsAndSettings, SettingsSwitchesAreStoredUnderNewKeysAndTheBackKeyClosesThePanel) {
    const PegoraTextureManager& textures = *hub().textureManager;
    EXPECT_FALSE(menu().IsSettingsShown());
    tapNamed("SettingsBtn");
    ASSERT_TRUE(menu().IsSettingsShown());
    EXPECT_EQ(menu().ColorBlindCheck->sprite(), textures.GetCheckSprite(false));
    EXPECT_EQ(menu().CodesLeftCheck->sprite(), textures.GetCheckSprite(false));
    EXPECT_EQ(menu().ColorBlindTxt->text(), "Colour-blind pins");
    shot("settings_en");
    // Taps on the dim layer do not reach the menu's buttons under it.
    tapNamed("MultiplayerBtn");
    EXPECT_EQ(engine::activeSceneName(), "MenuScene");

    tapNamed("ColorBlindBtn");
    EXPECT_EQ(store.getInt("COLOR_BLIND_PINS", -1), 1);
    EXPECT_EQ(store.getInt("CODES_LEFT_HELPER", -1), -1);  // untouched
    EXPECT_EQ(menu().ColorBlindCheck->sprite(), textures.GetCheckSprite(true));
    tapNamed("CodesLeftBtn");
    tapNamed("CodesLeftBtn");
    EXPECT_EQ(store.getInt("CODES_LEFT_HELPER", -1), 0);
    EXPECT_FALSE(hub().prefsManager->isCodesLeftHelperOn());
    EXPECT_EQ(store.getInt("SOUNDEFFECTS", 1), 1);  // no other key changes

    // The back key closes the panel only; a second press quits the app.
    pressBack();
    EXPECT_FALSE(menu().IsSettingsShown());
    EXPECT_FALSE(eng->quitRequested());
    runFor(0.6);
    tapNamed("SettingsBtn");
    EXPECT_EQ(menu().ColorBlindCheck->sprite(), textures.GetCheckSprite(true));  // remembered
    tapNamed("SettingsCloseBtn");
    EXPECT_FALSE(menu().IsSettingsShown());

    // The switch takes effect at once for the pictures drawn next: the rules pages show the
    // symbols and the WHITE hint ring.
    EXPECT_TRUE(hub().textureManager->ColorBlindPins);
    open("HowToPlay");
    std::vector<engine::Image*> images;
    engine::findActiveView("HowToPlayCanvas")->getComponentsInChildren<engine::Image>(images, true);
    bool symbol = false;
    bool ring = false;
    for (const engine::Image* img : images) {
        symbol = symbol || img->sprite() == "RED_CB";
        ring = ring || img->sprite() == "WHITE_RING";
        EXPECT_NE(img->sprite(), "RED");
    }
    EXPECT_TRUE(symbol);
    EXPECT_TRUE(ring);
}

TEST_F(StatisticsAndSettings, StatisticsPageCountsTheLevelsRecordsAndReturnsToTheMenu) {
    win(1, 95, 4, true);    // par 4: at par
    win(2, 40, 6, false);   // par 5: over
    win(12, 301, 3, true);  // par 4: under
    hub().prefsManager->IncrementNumberOfMultiplayerMatchesFinished();
    hub().prefsManager->IncrementNumberOfMultiplayerMatchesFinished();
    hub().prefsManager->IncrementNumberOfMultiplayerWins();
    tapNamed("StatisticsBtn");
    ASSERT_EQ(engine::activeSceneName(), "StatisticsScene");
    EXPECT_EQ(stats().TitleLbl->text(), "Statistics");
    EXPECT_EQ(stats().Levels[0].title->text(), "Easy");
    const char* easy[8] = {"3 / 12", "2", "13", "4.3", "00:40", "02:25", "1", "1"};
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(value(0, i), easy[i]) << "cell " << i;
    EXPECT_EQ(stats().Levels[0].captions[1]->text(), "At or under par");
    // A level without a catalogue or any win shows zeros and dashes, not garbage.
    EXPECT_EQ(value(1, 0), "0 / 0");
    EXPECT_EQ(value(1, 3), "\xE2\x80\x93");
    EXPECT_EQ(stats().OnlineMatchesValue->text(), "2");
    EXPECT_EQ(stats().OnlineWinsValue->text(), "1");

    tapNamed("BackBtn");
    EXPECT_EQ(engine::activeSceneName(), "MenuScene");
    runFor(0.6);
    tapNamed("StatisticsBtn");
    runFor(0.6);
    pressBack();
    EXPECT_EQ(engine::activeSceneName(), "MenuScene");
    EXPECT_FALSE(eng->quitRequested());
}

// On the shipped catalogue (200 boards a level, their shipped pars).
TEST_F(StatisticsAndSettings, StatisticsInEveryLanguage) {
    for (const D* diff : D::values) {
        for (const char* kind : {"BOARDDATA", "PARDATA"}) {
            const std::string name = std::string(diff->diffCode) + kind;
            std::ifstream in(std::string(PEGORA_SOURCE_ASSET_DIR) + "/" + name + ".txt", std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            resources.set(name, text.str());
        }
    }
    PegoraStaticBoardRawData::ClearBoardDataCache();
    win(1, 95, 4, true);
    win(12, 301, 3, true);
    win(2, 40, 6, false);
    hub().prefsManager->RecordParStreakWin(D::EASY, true);
    hub().prefsManager->RecordParStreakWin(D::EASY, true);
    hub().saveGameManager->RecordBoardWin(D::HARD, 1, 412, 4);  // par 4
    hub().prefsManager->RecordParStreakWin(D::HARD, true);
    hub().prefsManager->IncrementNumberOfMultiplayerMatchesFinished();
    struct Lang {
        const PegoraLanguageType* lang;
        const char* code;
        const char* title;
        const char* average;
    };
    const Lang langs[] = {{&PegoraLanguageType::EN, "en", "Statistics", "4.3"},
                          {&PegoraLanguageType::ES, "es", "Estadísticas", "4,3"},
                          {&PegoraLanguageType::PT, "pt", "Estatísticas", "4,3"}};
    for (const Lang& l : langs) {
        SCOPED_TRACE(l.code);
        hub().selectedLang = l.lang;
        open("StatisticsScene");
        EXPECT_EQ(stats().TitleLbl->text(), l.title);
        EXPECT_EQ(value(0, 3), l.average);
        EXPECT_EQ(value(0, 6), "2");  // the streak went on after the over-par win was followed by two at par
        EXPECT_EQ(value(0, 7), "2");
        EXPECT_EQ(value(0, 0), "3 / 200");
        EXPECT_EQ(value(2, 0), "1 / 200");
        shot(std::string("statistics_") + l.code);
        open("MenuScene");
        tapNamed("SettingsBtn");
        shot(std::string("settings_") + l.code);
        tapNamed("SettingsCloseBtn");
    }
}

}  // namespace
