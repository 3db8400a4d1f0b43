// The settings panel's row for the counts beside hint pins: three modes in turn, stored under their
// own key, named in the player's language.
#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "persistence/PegoraPrefsManager.h"
#include "screens/menus/MenuSceneManager.h"
#include "screens/menus/MenuScenes.h"
#include "shell/EngineShellFixture.h"
#include "shell/PegoraLanguageType.h"
#include "shell/PegoraTextureManager.h"
#include "shell/PegoraTheme.h"

namespace {

// Taps through the settings panel of the real menu scene and checks each mode in three places: the
// row's text, its check mark and the stored number. SetUp registers the other scenes as bare
// canvases and loads the menu, and the test then works through the panel's buttons by name.
class HintCountsSetting : public engine_test::EngineShellTest {
protected:
    void SetUp() override {
        EngineShellTest::SetUp();
        RegisterMenuScenes(eng->scenes());
        for (const char* name : {"SelectBoardScene", "MatchScene", "MultiplayerScene", "JoiningMatchScene",
                                 "StatisticsScene", "FreePlayScene"})
            eng->scenes().registerScene(name, [name] { PegoraTheme::makeScreenCanvas(name); });
        eng->scenes().loadScene("MenuScene");
        frame();
        frame();
    }
    MenuSceneManager& menu() { return *engine::findActiveView("MenuCanvas")->getComponent<MenuSceneManager>(); }
};

TEST_F(HintCountsSetting, TheRowStepsOffSymbolsWordsAndIsRemembered) {
    // Chosen after the menu has loaded but before the panel opens, and the row's text is still
    // expected in Portuguese.
    hub().selectedLang = &PegoraLanguageType::PT;
    tapNamed("SettingsBtn");
    ASSERT_TRUE(menu().IsSettingsShown());
    const PegoraTextureManager& textures = *hub().textureManager;
    EXPECT_EQ(menu().HintCountsTxt->text(), "Contagem das dicas: n\xC3\xA3o");
    EXPECT_EQ(menu().HintCountsCheck->sprite(), textures.GetCheckSprite(false));
    // One entry per tap, starting from off: 1 shows symbols, 2 words, and 0 is off again. The
    // check mark is on for both visible modes.
    const struct {
        int stored;
        const char* text;
        bool on;
    } steps[] = {{1, "Contagem das dicas: 2 \xE2\x97\x8F 1 \xE2\x97\x8B", true},
                 {2, "Contagem das dicas: em palavras", true},
                 {0, "Contagem das dicas: n\xC3\xA3o", false}};
    for (const auto& s : steps) {
        tapNamed("HintCountsBtn");
        // The default of -1 tells a missing key from a stored 0, so switching off must write the
        // value too.
        EXPECT_EQ(store.getInt("HINT_COUNTS", -1), s.stored);
        EXPECT_EQ(menu().HintCountsTxt->text(), s.text);
        EXPECT_EQ(menu().HintCountsCheck->sprite(), textures.GetCheckSprite(s.on));
    }
    // A fourth tap goes from 0 back to 1, and that mode must still be there once the panel is
    // closed.
    tapNamed("HintCountsBtn");
    tapNamed("SettingsCloseBtn");
    EXPECT_FALSE(menu().IsSettingsShown());
    EXPECT_EQ(hub().prefsManager->GetHintCountsMode(), 1);
    // A damaged stored mode reads as off.
    store.setInt("HINT_COUNTS", 7);
    // Only 0, 1 and 2 are modes, so the 7 is read as 0.
    EXPECT_EQ(hub().prefsManager->GetHintCountsMode(), 0);
}

}  // namespace
