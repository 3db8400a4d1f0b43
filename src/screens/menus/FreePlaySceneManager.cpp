// The free-play settings screen's controller.
#include "screens/menus/FreePlaySceneManager.h"

#include <string>

#include "engine/Input.h"
#include "engine/View.h"
#include "persistence/PegoraFreePlayRecords.h"
#include "platform/Services.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraMessageManager.h"
#include "shell/PegoraScreenType.h"
#include "shell/PegoraSoundManager.h"
#include "shell/PegoraTheme.h"
#include "shell/PegoraTranslationManager.h"
#include "shell/PegoraUtil.h"

namespace {

// An unset layout reference is skipped, so Refresh can write every label without testing each one.
void set(const engine::Ref<engine::Label>& label, std::string text) {
    if (label) label->setText(std::move(text));
}

// An arrow's look: full colour when its step gives a playable setting, dimmed otherwise.
void showArrow(const engine::Ref<engine::Button>& button, bool usable) {
    // Only the glyph's colour changes. A dimmed arrow still takes taps, and Step decides what such
    // a tap does.
    if (!button) return;
    if (engine::Label* text = PegoraTheme::buttonLabel(*button))
        text->setColor(usable ? PegoraTheme::TextOnSecondary : PegoraTheme::rgb(0xFFFFFF, 0.3f));
}

}  // namespace

void FreePlaySceneManager::awake() {
    pegoraGame = PegoraGameManager::pegoraGame;
    // Without the hub or its records there is no last setting to load, so the method stops before
    // Refresh and the labels keep the text they were built with.
    if (pegoraGame == nullptr || pegoraGame->freePlayRecords == nullptr) {
        platform::log().error("FreePlaySceneManager: no hub; the persistent objects must be built first");
        return;
    }
    settings = pegoraGame->freePlayRecords->GetLastSettings();
    Refresh();
}

void FreePlaySceneManager::update() {
    // The flag keeps a key that stays down from acting on every frame; resetEscapePress clears it
    // after BACK_KEY_REPEAT_SEC.
    if (!engine::Input::backKey() || HandledEscapePress) return;
    // The hub can turn the press down. The flag is still clear at this point, so a refused press
    // is offered again on the next frame while the key reads as down.
    if (pegoraGame != nullptr && !pegoraGame->TryHandleEscapePress()) return;
    HandledEscapePress = true;
    invoke(&FreePlaySceneManager::resetEscapePress, BACK_KEY_REPEAT_SEC);
    PegoraMessageManager* messages = pegoraGame != nullptr ? pegoraGame->messageManager : nullptr;
    // An open dialog uses up the press: it closes and the screen stays. Leaving takes another
    // press, or holding the key past the half second.
    if (messages != nullptr && messages->HasVisibleDialog()) {
        messages->CloseDialog();
        return;
    }
    OnBackBtnClick();
}

// Works on a candidate and replaces settings only once it has passed both tests, so a refused step
// leaves the shown setting untouched. The sound comes first and is heard for refused steps too.
void FreePlaySceneManager::Step(Row row, int delta) {
    playButtonSound();
    const std::optional<PegoraFreePlaySettings> next = settings.Stepped(row, delta);
    if (!next) return;
    // A value past the end of its field was already dropped silently above; this case is in range
    // but leaves no possible code, so the player is told why nothing changed.
    if (!next->IsFeasible()) {
        if (pegoraGame != nullptr && pegoraGame->messageManager != nullptr && pegoraGame->translationManager != nullptr)
            pegoraGame->messageManager->ShowToast(pegoraGame->translationManager->GetFreePlayNoCodeFitsMsg());
        return;
    }
    settings = *next;
    Refresh();
}

void FreePlaySceneManager::OnNewGameClick() {
    playButtonSound();
    if (pegoraGame == nullptr) return;
    // The screen changes only when the game really started; on failure the player stays here with
    // the same setting.
    if (pegoraGame->StartFreePlay(settings)) pegoraGame->SetCurrentScreen(MATCH_SCREEN);
}

void FreePlaySceneManager::OnContinueClick() {
    playButtonSound();
    if (pegoraGame == nullptr) return;
    if (pegoraGame->ResumeFreePlay()) {
        pegoraGame->SetCurrentScreen(MATCH_SCREEN);
        return;
    }
    // The resume failed, so the stored game is read again; if it is gone, CONTINUE and the
    // progress text disappear.
    Refresh();
}

void FreePlaySceneManager::OnBackBtnClick() {
    playButtonSound();
    if (pegoraGame != nullptr) pegoraGame->SetCurrentScreen(MENU_SCREEN);
}

// Rebuilds the whole screen from settings and the records instead of patching single views, so
// callers change the state first and then call this.
void FreePlaySceneManager::Refresh() {
    if (pegoraGame == nullptr || pegoraGame->translationManager == nullptr) return;
    const PegoraTranslationManager& texts = *pegoraGame->translationManager;
    set(TitleLbl, std::string(texts.GetFreePlayText()));
    // Both arrays are in row order, and position i must mean the same field as Row(i) in the loop
    // below.
    const std::string_view captions[ROW_COUNT] = {texts.GetFreePlayLengthLabel(), texts.GetFreePlayColoursLabel(),
                                                  texts.GetFreePlayRepeatsLabel(), texts.GetFreePlayEmptiesLabel(),
                                                  texts.GetFreePlayRoundLimitLabel()};
    const std::string values[ROW_COUNT] = {std::to_string(settings.codeLength), std::to_string(settings.colourCount),
                                           std::string(texts.GetFreePlayRepeatsValue(settings.repeats)),
                                           std::string(texts.GetFreePlayEmptiesValue(settings.empties)),
                                           texts.GetFreePlayRoundLimitValue(settings.roundLimit)};
    for (int i = 0; i < ROW_COUNT; ++i) {
        StepperRow& row = Rows[std::size_t(i)];
        set(row.caption, std::string(captions[i]));
        set(row.value, values[i]);
        // Stepped hands back a candidate and leaves settings alone, so both directions can be
        // tried here. The test is the one Step applies: at a field's upper end, for example, more
        // is empty and its arrow is dimmed.
        const auto less = settings.Stepped(Row(i), -1);
        const auto more = settings.Stepped(Row(i), +1);
        showArrow(row.less, less && less->IsFeasible());
        showArrow(row.more, more && more->IsFeasible());
    }
    for (int i = 0; i < int(PalettePins.size()); ++i)
        if (PalettePins[std::size_t(i)]) PalettePins[std::size_t(i)]->setActive(i < settings.colourCount);

    PegoraFreePlayRecords* records = pegoraGame->freePlayRecords.get();
    const auto stored = records != nullptr ? records->GetStoredGame() : std::nullopt;
    if (stored) {
        // Reached only with non-null records, since stored is empty otherwise. A count below zero
        // is shown as 0 rounds.
        const int rounds = records->GetCurrentBoardRoundCount(PegoraDifficultyType::INSANE, 0);
        set(InProgressLbl, texts.GetFreePlayInProgressText(stored->settings, rounds > 0 ? rounds : 0));
    } else {
        set(InProgressLbl, "");
    }
    if (ContinueBtn) ContinueBtn->view().setActive(stored.has_value());
    set(ContinueTxt, std::string(texts.GetFreePlayContinueBtn()));
    set(NewGameTxt, std::string(texts.GetFreePlayNewGameBtn()));
}

// Every handler calls this before its own hub check, so it has to cope with a missing hub or sound
// manager itself.
void FreePlaySceneManager::playButtonSound() const {
    if (pegoraGame != nullptr && pegoraGame->soundManager != nullptr) pegoraGame->soundManager->playButtonSound();
}
