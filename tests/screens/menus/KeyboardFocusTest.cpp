// Keyboard focus on the menus, the settings panel, the how-to-play pages and a dialog, pressed as a
// person presses keys: Tab and the arrows move the ring, Enter and Space press, Page Up/Down turn
// pages, and each press goes through the same tap as a finger.
#include <gtest/gtest.h>

#include <string>

#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "screens/menus/HowtoplaySceneManager.h"
#include "screens/menus/MenuSceneManager.h"
#include "screens/menus/MenuScenes.h"
#include "shell/EngineShellFixture.h"
#include "shell/PegoraKeyboardFocus.h"
#include "shell/PegoraTheme.h"

namespace {

class KeyboardFocus : public engine_test::EngineShellTest {
protected:
    void SetUp() override {
        EngineShellTest::SetUp();
        RegisterMenuScenes(eng->scenes());
        for (const char* name : {"SelectBoardScene", "MatchScene", "MultiplayerScene", "JoiningMatchScene",
                                 "StatisticsScene"})
            eng->scenes().registerScene(name, [name] { PegoraTheme::makeScreenCanvas(name); });
        open("MenuScene");
    }
    void open(const char* scene) {
        eng->scenes().loadScene(scene);
        frame();
        frame();
        ASSERT_EQ(engine::activeSceneName(), scene);
    }
    void press(platform::Key key) {
        window->inject(platform::KeyEvent{key, true, false});
        frame();
        runFor(0.15 - engine_test::kFrame);
        window->inject(platform::KeyEvent{key, false, false});
        frame();
        frame();
        frame();
    }
    // Shift goes down first and up last, as fingers do: Shift held a frame, Tab held 0.15 s.
    void pressShiftTab() {
        window->inject(platform::KeyEvent{platform::Key::Shift, true, false});
        frame();
        press(platform::Key::Tab);
        window->inject(platform::KeyEvent{platform::Key::Shift, false, false});
        frame();
    }
    PegoraKeyboardFocus& focus() {
        return *engine::findActiveView("PegoraGame")->getComponent<PegoraKeyboardFocus>();
    }
    std::string focused() { return focus().Focused ? focus().Focused->name() : ""; }
};

TEST_F(KeyboardFocus, TabAndArrowsWalkTheMenuInReadingOrderAndEnterPresses) {
    EXPECT_EQ(focused(), "");
    press(platform::Key::Tab);
    EXPECT_EQ(focused(), "StatisticsBtn");
    ASSERT_TRUE(focus().Ring);
    EXPECT_TRUE(focus().Ring->activeInHierarchy());
    press(platform::Key::Right);
    EXPECT_EQ(focused(), "SettingsBtn");
    press(platform::Key::Down);
    EXPECT_EQ(focused(), "EasyBtn");
    press(platform::Key::Up);
    press(platform::Key::Up);
    EXPECT_EQ(focused(), "StatisticsBtn");
    press(platform::Key::Left);  // wraps to the last button
    EXPECT_EQ(focused(), "MultiplayerBtn");
    press(platform::Key::Up);
    press(platform::Key::Up);
    EXPECT_EQ(focused(), "FreePlayBtn");
    press(platform::Key::Up);
    EXPECT_EQ(focused(), "InsaneBtn");
    audio.clear();
    press(platform::Key::Enter);
    EXPECT_EQ(engine::activeSceneName(), "SelectBoardScene");
    EXPECT_EQ(hub().selectedDiff, &PegoraDifficultyType::INSANE);
    EXPECT_FALSE(playedClips().empty());  // the button sound, as for a tap
}

// Shift+Tab walks the same order backwards (wrapping from the first to the last), on the menu, in
// the settings panel and in a dialog; Shift alone moves nothing and Tab after it is forward again.
TEST_F(KeyboardFocus, ShiftTabWalksBackwardsOnTheMenuInAPanelAndInADialog) {
    pressShiftTab();  // nothing focused yet: the last button
    EXPECT_EQ(focused(), "MultiplayerBtn");
    pressShiftTab();
    EXPECT_EQ(focused(), "HowToPlayBtn");
    press(platform::Key::Tab);
    EXPECT_EQ(focused(), "MultiplayerBtn");
    press(platform::Key::Tab);  // wraps to the first
    EXPECT_EQ(focused(), "StatisticsBtn");
    pressShiftTab();  // and back over the wrap
    EXPECT_EQ(focused(), "MultiplayerBtn");
    // Shift pressed and released alone, then a plain Tab: forward.
    window->inject(platform::KeyEvent{platform::Key::Shift, true, false});
    frame();
    runFor(0.2);
    window->inject(platform::KeyEvent{platform::Key::Shift, false, false});
    frame();
    EXPECT_EQ(focused(), "MultiplayerBtn");
    press(platform::Key::Tab);
    EXPECT_EQ(focused(), "StatisticsBtn");
    // A quick Shift+Tab whose four key events all fall between two frames still goes backwards.
    for (const bool down : {true, false}) window->inject(platform::KeyEvent{platform::Key::Shift, down, false});
    frame();
    window->inject(platform::KeyEvent{platform::Key::Shift, true, false});
    window->inject(platform::KeyEvent{platform::Key::Tab, true, false});
    window->inject(platform::KeyEvent{platform::Key::Tab, false, false});
    window->inject(platform::KeyEvent{platform::Key::Shift, false, false});
    frame();
    EXPECT_EQ(focused(), "MultiplayerBtn");

    press(platform::Key::Tab);
    press(platform::Key::Tab);
    ASSERT_EQ(focused(), "SettingsBtn");
    press(platform::Key::Enter);
    MenuSceneManager& menu = *engine::findActiveView("MenuCanvas")->getComponent<MenuSceneManager>();
    ASSERT_TRUE(menu.IsSettingsShown());
    pressShiftTab();  // inside the panel: its last control
    EXPECT_EQ(focused(), "SettingsCloseBtn");
    pressShiftTab();
    EXPECT_NE(focused(), "SettingsCloseBtn");
    EXPECT_NE(focused(), "SettingsBtn");  // still inside the panel
    press(platform::Key::Tab);
    EXPECT_EQ(focused(), "SettingsCloseBtn");
    press(platform::Key::Enter);
    EXPECT_FALSE(menu.IsSettingsShown());

    messages().InitializeTwoButtonsDialog("Title", "Text", "Yes", "No");
    messages().ShowDialog();
    frame();
    press(platform::Key::Tab);
    const std::string first = focused();
    press(platform::Key::Tab);
    const std::string second = focused();
    ASSERT_NE(first, second);
    pressShiftTab();
    EXPECT_EQ(focused(), first);
    pressShiftTab();  // wraps inside the dialog
    EXPECT_EQ(focused(), second);
}

TEST_F(KeyboardFocus, PanelsAndDialogsKeepTheFocusInsideThem) {
    press(platform::Key::Tab);
    press(platform::Key::Tab);
    ASSERT_EQ(focused(), "SettingsBtn");
    press(platform::Key::Space);
    MenuSceneManager& menu = *engine::findActiveView("MenuCanvas")->getComponent<MenuSceneManager>();
    ASSERT_TRUE(menu.IsSettingsShown());
    press(platform::Key::Tab);
    EXPECT_EQ(focused(), "ColorBlindBtn");
    press(platform::Key::Enter);
    EXPECT_EQ(store.getInt("COLOR_BLIND_PINS", -1), 1);
    press(platform::Key::Down);
    press(platform::Key::Down);
    EXPECT_EQ(focused(), "HintCountsBtn");
    press(platform::Key::Down);
    EXPECT_EQ(focused(), "SettingsCloseBtn");
    press(platform::Key::Down);
    EXPECT_EQ(focused(), "ColorBlindBtn");  // wraps inside the panel
    press(platform::Key::Up);
    press(platform::Key::Enter);
    EXPECT_FALSE(menu.IsSettingsShown());

    messages().InitializeOneButtonDialog("Title", "Text", "OK");
    bool pressed = false;
    messages().AddListenerToOneButtonDialog([this, &pressed] {
        pressed = true;
        messages().CloseDialog();
    });
    messages().ShowDialog();
    frame();
    press(platform::Key::Tab);
    EXPECT_EQ(focused(), "oneBtn");
    press(platform::Key::Enter);
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(messages().HasVisibleDialog());
}

TEST_F(KeyboardFocus, PageKeysTurnTheRulesPagesAndTheMatchBoardKeepsItsKeys) {
    open("HowToPlay");
    HowtoplaySceneManager& pages = *engine::findActiveView("HowToPlayCanvas")->getComponent<HowtoplaySceneManager>();
    EXPECT_EQ(pages.currentPage, 0);
    press(platform::Key::PageDown);
    EXPECT_EQ(pages.currentPage, 1);
    press(platform::Key::PageDown);
    press(platform::Key::PageUp);
    EXPECT_EQ(pages.currentPage, 1);
    // On the match screen the arrows and Enter belong to the board, not to the focus ring.
    open("MatchScene");
    press(platform::Key::Tab);
    EXPECT_EQ(focused(), "");
}

// A text field: Enter on it (a tap) gives it the typing, where the arrows and Enter are its own;
// Tab leaves it for the next control.
TEST_F(KeyboardFocus, TextFieldsTakeTheTypingUntilTabLeavesThem) {
    eng->scenes().registerScene("FieldScene", [] {
        engine::View& root = PegoraTheme::makeScreenCanvas("FieldScene");
        engine::Image& box = PegoraTheme::makePlate("CodeField", &root, PegoraTheme::Plate, 20);
        box.view().rect().place({0.5f, 1}, {0.5f, 1}, {0, -300}, {600, 140});
        engine::Label& text = PegoraTheme::makeLabel("Text", &box.view(), "", 50, PegoraTheme::TextOnPlate);
        text.view().rect().stretch();
        box.view().addComponent<engine::InputField>().setTextComponent(&text);
        engine::Button& ok = PegoraTheme::makeButton("OkBtn", &root, "OK");
        ok.view().rect().place({0.5f, 1}, {0.5f, 1}, {0, -600}, {600, 140});
    });
    open("FieldScene");
    press(platform::Key::Tab);
    ASSERT_EQ(focused(), "CodeField");
    press(platform::Key::Enter);
    engine::InputField* field = engine::findActiveView("CodeField")->getComponent<engine::InputField>();
    ASSERT_TRUE(field->isFocused());
    press(platform::Key::Down);  // leaves the field
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(focused(), "OkBtn");
    press(platform::Key::Up);
    EXPECT_EQ(focused(), "CodeField");
    press(platform::Key::Enter);
    ASSERT_TRUE(field->isFocused());
    pressShiftTab();  // leaves the field backwards (wrapping to the last control)
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(focused(), "OkBtn");
}

}  // namespace
