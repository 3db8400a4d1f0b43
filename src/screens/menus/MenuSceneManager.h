// The main menu's controller: difficulty, how-to-play and multiplayer buttons, and the back key.
#pragma once

#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/View.h"

class PegoraGameManager;
class PegoraDifficultyType;

// Runs the home screen ("MenuScene"). On creation it fixes the frame-rate target at 24, fills the
// button labels, sends SCREEN_MAIN_MENU, schedules the analytics readiness check after 1 second
// and asks the match server for an ongoing match of this device. Every frame a press of the back
// key quits the app (no dialog is closed first on this screen).
class MenuSceneManager final : public engine::Component {
public:
    // Frame-rate target of the whole app from the first opening of the menu on.
    static constexpr int MENU_TARGET_FRAME_RATE = 24;
    // Delay of the analytics readiness check after the menu opens, seconds.
    static constexpr float ANALYTICS_CHECK_DELAY_SEC = 1.0f;

    // The hub; taken on creation. Not owned.
    PegoraGameManager* pegoraGame = nullptr;
    // ---- Button labels (layout references) ----
    engine::Ref<engine::Label> EasyBtnTxt;
    engine::Ref<engine::Label> MediumBtnTxt;
    engine::Ref<engine::Label> HardBtnTxt;
    engine::Ref<engine::Label> InsaneBtnTxt;
    engine::Ref<engine::Label> HowToPlayTxt;
    engine::Ref<engine::Label> MultiplayerTxt;
    engine::Ref<engine::Label> FreePlayTxt;
    // ---- Settings panel (layout references) ----
    // Modal over the menu while shown; hidden when the menu opens.
    engine::Ref<engine::View> SettingsPanel;
    engine::Ref<engine::Label> SettingsTitleTxt;
    engine::Ref<engine::Label> ColorBlindTxt;
    engine::Ref<engine::Image> ColorBlindCheck;
    engine::Ref<engine::Label> CodesLeftTxt;
    engine::Ref<engine::Image> CodesLeftCheck;
    // The counts beside hint pins: the row's text names the mode (off, symbols, words).
    engine::Ref<engine::Label> HintCountsTxt;
    engine::Ref<engine::Image> HintCountsCheck;
    engine::Ref<engine::Label> SettingsCloseTxt;

    // ---- Button handlers ----
    void onEasyBtnClick();
    void onMediumBtnClick();
    void onHardBtnClick();
    void onInsaneBtnClick();
    // Button sound, the difficulty into the hub, then the board selection.
    void SetDiffAndChangeScreen(const PegoraDifficultyType& diff);
    // Button sound, no origin board, then the how-to-play pages.
    void onHowToPlayBtnClick();
    // Button sound, MEDIUM into the hub, then the multiplayer lobby.
    void onMultiplayerBtnClick();
    // Button sound, then the free-play settings.
    void onFreePlayBtnClick();
    // Button sound, then the statistics page.
    void onStatisticsBtnClick();
    // Button sound, then the settings panel with each switch showing its stored setting.
    void onSettingsBtnClick();
    // Button sound, then the setting flipped and stored (new preference keys, off by default).
    void onColorBlindToggle();
    void onCodesLeftToggle();
    // Button sound, then the counts beside hint pins go to their next mode: off, symbols, words.
    void onHintCountsToggle();
    // Button sound, the panel hidden.
    void onSettingsCloseClick();
    bool IsSettingsShown() const;
    // Closes the rating question as accepted and opens the store page (for a layout control).
    void RateGame();
    // The per-frame back-key test: a press quits the app.
    void OnBackBtnPress();

    // The button labels in the hub's language, upper-cased.
    void TranslateScreenTexts();
    // Starts the second analytics service's readiness check unless it already passed.
    void CheckAnalyticsServiceDependencies();

protected:
    void awake() override;
    void update() override;

private:
    // Asks the match server whether this device has a two-player match running or waiting; the
    // reply may move the app to the match or joining screen. Without a server client (tools,
    // tests) nothing is asked.
    void checkOngoingMatchOnServer();
    void playButtonSound() const;
    // The switches' marks, and the hint-counts row's text, from the stored settings.
    void refreshSettingsChecks();
};
