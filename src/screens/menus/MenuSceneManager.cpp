// The main menu's controller.
#include "screens/menus/MenuSceneManager.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "persistence/PegoraPrefsManager.h"
#include "platform/Services.h"
#include "rules/PegoraAnalyticsEventType.h"
#include "rules/PegoraDifficultyType.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraSoundManager.h"
#include "shell/PegoraTextureManager.h"
#include "shell/PegoraTranslationManager.h"
#include "shell/PegoraUtil.h"

// The hub pointer is taken before anything that uses it. When there is none, the method stops with
// the pointer still null, and the handlers that need the hub test for that and do nothing.
void MenuSceneManager::awake() {
    engine::Time::setTargetFrameRate(MENU_TARGET_FRAME_RATE);
    pegoraGame = PegoraGameManager::pegoraGame;
    if (pegoraGame == nullptr) {
        platform::log().error("MenuSceneManager: no hub; the persistent objects must be built first");
        return;
    }
    TranslateScreenTexts();
    pegoraGame->SendEvent(PegoraAnalyticsEventType::SCREEN_MAIN_MENU);
    invoke(&MenuSceneManager::CheckAnalyticsServiceDependencies, ANALYTICS_CHECK_DELAY_SEC);
    // This comes after the null test above because the method it calls uses the hub pointer
    // without testing it again.
    checkOngoingMatchOnServer();
}

void MenuSceneManager::update() { OnBackBtnPress(); }

void MenuSceneManager::TranslateScreenTexts() {
    if (pegoraGame == nullptr || pegoraGame->translationManager == nullptr) return;
    const PegoraTranslationManager& texts = *pegoraGame->translationManager;
    // A label the layout did not bind is skipped, so a missing one does not stop the rest from
    // being filled.
    const auto setLabel = [](const engine::Ref<engine::Label>& label, std::string text) {
        if (label) label->setText(std::move(text));
    };
    setLabel(EasyBtnTxt, PegoraUtil::UpperCase(texts.GetDiffText(PegoraDifficultyType::EASY)));
    setLabel(MediumBtnTxt, PegoraUtil::UpperCase(texts.GetDiffText(PegoraDifficultyType::MEDIUM)));
    setLabel(HardBtnTxt, PegoraUtil::UpperCase(texts.GetDiffText(PegoraDifficultyType::HARD)));
    setLabel(InsaneBtnTxt, PegoraUtil::UpperCase(texts.GetDiffText(PegoraDifficultyType::INSANE)));
    std::string howToPlay = PegoraUtil::UpperCase(texts.GetHowToPlayText()) + "?";
    // The language is compared by address, so selectedLang has to point at the shared ES object
    // itself. The opening mark goes on after the closing one: a text X becomes X? and then, in
    // Spanish, ¿X?.
    if (pegoraGame->selectedLang == &PegoraLanguageType::ES) howToPlay = "¿" + howToPlay;
    setLabel(HowToPlayTxt, std::move(howToPlay));
    setLabel(MultiplayerTxt, PegoraUtil::UpperCase(texts.GetMultiplayerText()));
    setLabel(FreePlayTxt, PegoraUtil::UpperCase(texts.GetFreePlayText()));
    // The settings texts keep their own case. The hint-counts row is not filled here because its
    // text depends on the stored mode; refreshSettingsChecks writes it.
    setLabel(SettingsTitleTxt, std::string(texts.GetSettingsText()));
    setLabel(ColorBlindTxt, std::string(texts.GetColorBlindSettingText()));
    setLabel(CodesLeftTxt, std::string(texts.GetCodesLeftSettingText()));
    setLabel(SettingsCloseTxt, std::string(texts.GetCloseText()));
}

void MenuSceneManager::CheckAnalyticsServiceDependencies() {
    // The flag is tested when the delay has run out, not when the call was scheduled, so a service
    // that became ready in between is not checked again.
    if (pegoraGame == nullptr || pegoraGame->analyticsServiceReady.load()) return;
    pegoraGame->StartAnalyticsReadinessCheck();
}

void MenuSceneManager::checkOngoingMatchOnServer() {
    if (pegoraGame->commManager) pegoraGame->commManager->DoCheckHasOngoingMatch();
}

void MenuSceneManager::playButtonSound() const {
    if (pegoraGame != nullptr && pegoraGame->soundManager != nullptr) pegoraGame->soundManager->playButtonSound();
}

void MenuSceneManager::onEasyBtnClick() { SetDiffAndChangeScreen(PegoraDifficultyType::EASY); }
void MenuSceneManager::onMediumBtnClick() { SetDiffAndChangeScreen(PegoraDifficultyType::MEDIUM); }
void MenuSceneManager::onHardBtnClick() { SetDiffAndChangeScreen(PegoraDifficultyType::HARD); }
void MenuSceneManager::onInsaneBtnClick() { SetDiffAndChangeScreen(PegoraDifficultyType::INSANE); }

void MenuSceneManager::SetDiffAndChangeScreen(const PegoraDifficultyType& diff) {
    if (pegoraGame == nullptr) return;
    playButtonSound();
    // The difficulty is stored before the screen change, so that the screen being opened finds the
    // new value in the hub.
    pegoraGame->SetSelectedDiff(diff);
    pegoraGame->SetCurrentScreen(SELECTBOARD_SCREEN);
}

void MenuSceneManager::onHowToPlayBtnClick() {
    if (pegoraGame == nullptr) return;
    playButtonSound();
    // The hub outlives the screens, so a board id left from an earlier visit must be cleared here;
    // otherwise closing the pages would lead to that board instead of the menu.
    pegoraGame->OrigenBoardId = -1;
    pegoraGame->SetCurrentScreen(HOW_TO_PLAY);
}

void MenuSceneManager::onMultiplayerBtnClick() {
    if (pegoraGame == nullptr) return;
    playButtonSound();
    // This replaces whatever difficulty was chosen before, unlike free play and statistics, which
    // leave it alone.
    pegoraGame->SetSelectedDiff(PegoraDifficultyType::MEDIUM);
    pegoraGame->SetCurrentScreen(MULTIPLAYER_SCREEN);
}

void MenuSceneManager::onFreePlayBtnClick() {
    if (pegoraGame == nullptr) return;
    playButtonSound();
    pegoraGame->SetCurrentScreen(FREEPLAY_SCREEN);
}

void MenuSceneManager::onStatisticsBtnClick() {
    if (pegoraGame == nullptr) return;
    playButtonSound();
    pegoraGame->SetCurrentScreen(STATISTICS_SCREEN);
}

// The marks are read back from the stored preferences, so the toggles call this after storing and
// keep no copy of their own.
void MenuSceneManager::refreshSettingsChecks() {
    if (pegoraGame == nullptr || pegoraGame->prefsManager == nullptr || pegoraGame->textureManager == nullptr) return;
    const PegoraPrefsManager& prefs = *pegoraGame->prefsManager;
    const PegoraTextureManager& textures = *pegoraGame->textureManager;
    if (ColorBlindCheck) ColorBlindCheck->setSprite(textures.GetCheckSprite(prefs.isColorBlindPinsOn()));
    if (CodesLeftCheck) CodesLeftCheck->setSprite(textures.GetCheckSprite(prefs.isCodesLeftHelperOn()));
    // The mark has two states for three modes: it is on for modes 1 and 2 alike, and the row's
    // text tells them apart.
    if (HintCountsCheck) HintCountsCheck->setSprite(textures.GetCheckSprite(prefs.GetHintCountsMode() > 0));
    if (HintCountsTxt && pegoraGame->translationManager != nullptr)
        HintCountsTxt->setText(pegoraGame->translationManager->GetHintCountsSettingText(prefs.GetHintCountsMode()));
}

void MenuSceneManager::onSettingsBtnClick() {
    if (pegoraGame == nullptr || !SettingsPanel) return;
    playButtonSound();
    // The layout gives the mark images no sprite, so they are set before the panel appears.
    refreshSettingsChecks();
    SettingsPanel->setActive(true);
}

void MenuSceneManager::onColorBlindToggle() {
    if (pegoraGame == nullptr || pegoraGame->prefsManager == nullptr) return;
    playButtonSound();
    pegoraGame->prefsManager->setColorBlindPinsOn(!pegoraGame->prefsManager->isColorBlindPinsOn());
    // The pins follow the texture manager's flag, not the preference, so the stored value is
    // copied there. Without this the pins already on screen would keep their old form.
    if (pegoraGame->textureManager != nullptr)
        pegoraGame->textureManager->ColorBlindPins = pegoraGame->prefsManager->isColorBlindPinsOn();
    refreshSettingsChecks();
}

void MenuSceneManager::onCodesLeftToggle() {
    if (pegoraGame == nullptr || pegoraGame->prefsManager == nullptr) return;
    playButtonSound();
    pegoraGame->prefsManager->setCodesLeftHelperOn(!pegoraGame->prefsManager->isCodesLeftHelperOn());
    refreshSettingsChecks();
}

void MenuSceneManager::onHintCountsToggle() {
    if (pegoraGame == nullptr || pegoraGame->prefsManager == nullptr) return;
    playButtonSound();
    PegoraPrefsManager& prefs = *pegoraGame->prefsManager;
    // The remainder wraps the mode round: 0 goes to 1, 1 to 2, and 2 gives 3 % 3 = 0.
    prefs.SetHintCountsMode((prefs.GetHintCountsMode() + 1) % 3);
    refreshSettingsChecks();
}

void MenuSceneManager::onSettingsCloseClick() {
    // Only the panel is needed here, so closing works without a hub; the sound helper makes its
    // own test.
    if (!SettingsPanel) return;
    playButtonSound();
    SettingsPanel->setActive(false);
}

bool MenuSceneManager::IsSettingsShown() const { return SettingsPanel && SettingsPanel->activeSelf(); }

void MenuSceneManager::RateGame() {
    if (pegoraGame != nullptr) pegoraGame->userAcceptedToRate();
}

void MenuSceneManager::OnBackBtnPress() {
    // The key is tested first so that the hub is asked to handle a press only when there is one.
    if (!engine::Input::backKeyDown()) return;
    // A press within 0.5 s of a back action elsewhere belongs to that action, not to quitting.
    if (pegoraGame != nullptr && !pegoraGame->TryHandleEscapePress()) return;
    // Like a dialog: the back key closes the settings panel first.
    if (IsSettingsShown()) {
        // Returning here uses up the press: the first one closes the panel without a sound, and it
        // takes another to quit.
        SettingsPanel->setActive(false);
        return;
    }
    // The device and the engine are asked separately, each only if present, so a missing one does
    // not keep the other from being told.
    if (platform::Device* device = platform::services().device) device->quit();
    if (engine::Engine* eng = engine::Engine::current()) eng->requestQuit();
}
