// The multiplayer lobby's controller.
#include "multiplayer/MultiplayerSceneManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

#include "engine/Canvas.h"
#include "engine/Selectable.h"
#include "engine/Time.h"
#include "multiplayer/MultiplayerBackKey.h"
#include "multiplayer/PegoraCommManager.h"
#include "persistence/PegoraPrefsManager.h"
#include "platform/Services.h"
#include "rules/PegoraAnalyticsEventType.h"
#include "rules/PegoraCurrentMatch.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraMessageManager.h"
#include "shell/PegoraSoundManager.h"
#include "shell/PegoraToastMessageType.h"
#include "shell/PegoraTranslationManager.h"
#include "shell/PegoraUtil.h"

namespace {

// The typed code as a decimal 32-bit integer: blanks around it and one sign allowed; anything
// else (letters, an empty text, a number out of range) reads as 0.
std::int32_t readPrivateCode(const std::string& text) {
    // b and e bound the text still to be read, e excluded. A blank text ends with b equal to e,
    // which from_chars reports as an error, giving 0.
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    // from_chars takes a minus but no plus, so the plus is skipped by hand: " +1234 " reads as
    // 1234.
    if (b < e && text[b] == '+') ++b;
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data() + b, text.data() + e, value);
    // Both tests are needed: ec catches missing digits and overflow, while "12ab" parses as 12
    // without an error and is caught only because end stops before the text does.
    if (ec != std::errc() || end != text.data() + e) return 0;
    return value;
}

// Switches the component's whole view, children included; an unlinked reference is ignored.
void setVisible(engine::Component* c, bool visible) {
    if (c) c->view().setActive(visible);
}

}  // namespace

void MultiplayerSceneManager::awake() {
    pegoraGame = PegoraGameManager::pegoraGame;
    if (pegoraGame == nullptr) {
        platform::log().error("MultiplayerSceneManager: no hub; the persistent objects must be built first");
        return;
    }
    LoadSoundBtnState();
    UpdateScreenTextInfo();
    // A refused code or join is told by a toast; it never hides the button that tries again, nor
    // the private block where the code is mended, nor cuts through the art or the explanation:
    // where the window has no room below them all, it rises over the online record cards, which
    // it covers whole.
    if (pegoraGame->messageManager && PlayBtn) {
        engine::View* description = DescriptionText ? &DescriptionText->view() : nullptr;
        pegoraGame->messageManager->SetToastKeepClear(
            {PlayBtn.get(), VersusArt.get(), linkPrivateOuterBlockRT.get(), description});
    }
    // Nothing of an earlier match survives into the lobby.
    pegoraGame->SetCurrentMatch(nullptr);
    invoke(&MultiplayerSceneManager::ShowRateIfNeeded, RATE_CHECK_DELAY_SEC);
    pegoraGame->SendEvent(PegoraAnalyticsEventType::SCREEN_MULTIPLAYER);
    currentPrivateBlockState = CLOSED;
    if (PrivateCheck) PrivateCheck->setIsOn(false, false);
    SetCurrentPrivateAnimationFactor(1.0f);  // the block at rest, closed
}

void MultiplayerSceneManager::update() {
    if (pegoraGame == nullptr) return;
    HandleBackBtnPressIfNeeded();
    ShowJoingErrorIfNeede();
    UpdateAnimatePrivateBlock();
    ShowJoinInFlightIfNeeded();
}

void MultiplayerSceneManager::ShowJoinInFlightIfNeeded() {
    PegoraCommManager* comm = PegoraCommManager::Of(pegoraGame);
    const bool busy = comm != nullptr && comm->IsJoinInFlight();
    if (busy == showingJoinInFlight_) return;
    showingJoinInFlight_ = busy;
    // While the server has not answered, the button says it is at work and takes no press.
    if (PlayBtnLbl)
        PlayBtnLbl->setText(busy ? std::string("\u2022 \u2022 \u2022")
                                 : std::string(pegoraGame->translationManager->GetPlayText()));
    if (PlayBtn)
        if (auto* button = PlayBtn->getComponent<engine::Selectable>()) button->setInteractable(!busy);
}

void MultiplayerSceneManager::playButtonSound() const {
    if (pegoraGame && pegoraGame->soundManager) pegoraGame->soundManager->playButtonSound();
}

void MultiplayerSceneManager::LoadSoundBtnState() {
    // Reads the stored setting without writing it, and shows exactly one of the two buttons.
    const bool isOn = pegoraGame->prefsManager->isSoundEffectsOn();
    setVisible(SoundBtnOn.get(), isOn);
    setVisible(SoundBtnOff.get(), !isOn);
}

void MultiplayerSceneManager::UpdateScreenTextInfo() {
    const PegoraTranslationManager& t = *pegoraGame->translationManager;
    const PegoraPrefsManager& prefs = *pegoraGame->prefsManager;
    const auto set = [](const engine::Ref<engine::Label>& label, std::string text) {
        if (label) label->setText(std::move(text));
    };
    set(TitleScreenLbl, PegoraUtil::UpperCase(t.GetMultiplayerText()));
    set(GameCountLbl, t.GetMultiplayerGameCountTxt(prefs.GetNumberOfMultiplayerMatchesFinished()));
    set(WinCountLbl, t.GetMultiplayerWinCountTxt(prefs.GetNumberOfMultiplayerWins()));
    set(DescriptionText, std::string(t.GetMultiplayerScreenText(false)));
    set(PrivateDescriptionText, std::string(t.GetMultiplayerScreenText(true)));
    set(PlayBtnLbl, std::string(t.GetPlayText()));
    set(PrivateCheckBoxLbl, std::string(t.GetPrivateFieldLabel(true)));
    set(PrivateFieldLbl, std::string(t.GetPrivateFieldLabel(false)));
    if (PrivateCodeField && PrivateCodeField->placeholder())
        PrivateCodeField->placeholder()->setText(std::string(t.GetPrivateCodePlaceholder()));
}

// ---- Join ----

void MultiplayerSceneManager::OnPlayBtnClick() {
    PegoraCommManager* comm = PegoraCommManager::Of(pegoraGame);
    if (comm == nullptr) return;
    std::int32_t code = 0;
    const bool isPrivate = PrivateCheck && PrivateCheck->isOn();
    // A ticked box asks for a private match: with nothing typed it is refused like a short code,
    // never turned into a public match with a stranger.
    if (isPrivate) {
        code = PrivateCodeField ? readPrivateCode(PrivateCodeField->text()) : 0;
        if (code < 1000) {
            if (pegoraGame->soundManager) pegoraGame->soundManager->playErrorSound();
            if (pegoraGame->messageManager)
                pegoraGame->messageManager->ShowToast(pegoraGame->translationManager->GetPrivateCodeMinimumSizeMsg());
            return;
        }
    }
    comm->DoJoinMatch(code, false);
    pegoraGame->SendEvent(code >= 1 ? PegoraAnalyticsEventType::REQUEST_PRIVATE_MATCH
                                    : PegoraAnalyticsEventType::REQUEST_PUBLIC_MATCH);
}

void MultiplayerSceneManager::ShowJoingErrorIfNeede() {
    PegoraCommManager* comm = PegoraCommManager::Of(pegoraGame);
    if (comm == nullptr) return;
    if (comm->hasLostJoin) {
        // Back from the joining screen because the server forgot the join: say so, or the player
        // would find himself in the lobby without knowing why.
        comm->hasLostJoin = false;
        if (pegoraGame->messageManager)
            pegoraGame->messageManager->ShowToast(pegoraGame->translationManager->GetToastMessage(TOAST_JOIN_LOST));
        return;
    }
    if (!comm->hasFailedJoiningMatch) return;
    comm->hasFailedJoiningMatch = false;
    PegoraToastMessageType toast = TOAST_JOING_ERROR;
    if (comm->hasAbandonedMatches) {
        comm->hasAbandonedMatches = false;
        toast = TOAST_ABANDONED_MATCHES;
    }
    if (pegoraGame->messageManager)
        pegoraGame->messageManager->ShowToast(pegoraGame->translationManager->GetToastMessage(toast));
}

// ---- Private block ----

void MultiplayerSceneManager::OnPrivateCheckChange() {
    currentPrivateBlockState = PrivateCheck && PrivateCheck->isOn() ? EXPANDED : CLOSED;
    lastChangedPrivateBlockStateTime = engine::Time::realtimeSinceStartup();
    animatingPrivateBlock_ = true;
}

void MultiplayerSceneManager::UpdateAnimatePrivateBlock() {
    // At rest the clock is not read: a read keeps the loop running at the frame rate.
    if (!animatingPrivateBlock_) return;
    const float elapsed = engine::Time::realtimeSinceStartup() - lastChangedPrivateBlockStateTime;
    if (elapsed >= PRIVATE_BLOCK_ANIM_TIME || elapsed < 0) animatingPrivateBlock_ = false;
    SetCurrentPrivateAnimationFactor(std::clamp(elapsed, 0.0f, PRIVATE_BLOCK_ANIM_TIME) / PRIVATE_BLOCK_ANIM_TIME);
}

void MultiplayerSceneManager::SetCurrentPrivateAnimationFactor(float animFactor) {
    // h is how far the frame is closed and a is the opacity. Opening at factor 0.5 gives h 0.5, so
    // the lower anchor is 0.2 + 0.5 x 0.27 = 0.335.
    float h = 0, a = 0;
    bool shown = false;
    switch (currentPrivateBlockState) {
        case EXPANDED:
            // The inner block becomes active after about 0.06 s of opening, before its opacity
            // rises above zero; when closing it stays active until about 0.24 s, after the opacity
            // has dropped to zero.
            h = 1 - animFactor, a = animFactor, shown = animFactor > 0.2f;
            break;
        case CLOSED:
            h = animFactor, a = 1 - animFactor, shown = animFactor < 0.8f;
            break;
    }
    // Low opacities are cut to zero, so the content appears at about 0.21 s when opening and
    // vanishes after about 0.09 s when closing, while the frame is still moving.
    if (a < 0.7f) a = 0;
    if (linkPrivateOuterBlockRT) {
        engine::RectTransform& rt = linkPrivateOuterBlockRT->rect();
        const engine::Vec2 min = rt.anchorMin();
        const float y = PRIVATE_BLOCK_ANCHOR_OPEN + h * PRIVATE_BLOCK_ANCHOR_RANGE;
        // Set only on a change: an unchanged anchor must not dirty the layout of a resting screen.
        if (min.y != y) rt.setAnchorMin({min.x, y});
    }
    if (linkPrivateHiddenBlock) {
        // setActive triggers enable and disable callbacks and a new layout, so it is called only
        // on a real change. The group below is found even while the view is inactive.
        if (linkPrivateHiddenBlock->activeSelf() != shown) linkPrivateHiddenBlock->setActive(shown);
        if (auto* group = linkPrivateHiddenBlock->getComponent<engine::CanvasGroup>())
            if (group->alpha() != a) group->setAlpha(a);
    }
}

// ---- Sound, back, rating ----

void MultiplayerSceneManager::changeSoundBtnState(bool isOn) {
    setVisible(SoundBtnOn.get(), isOn);
    setVisible(SoundBtnOff.get(), !isOn);
    // Saves the choice, which LoadSoundBtnState reads when the lobby is next created.
    pegoraGame->prefsManager->setSoundEffectsOn(isOn);
}

void MultiplayerSceneManager::OnEnabledSoundBtnPress() { changeSoundBtnState(false); }

void MultiplayerSceneManager::OnDisabledSoundBtnPress() {
    // The setting goes on before the click is played, so the sound is requested under the new
    // setting.
    changeSoundBtnState(true);
    playButtonSound();
}

void MultiplayerSceneManager::OnBackBtnClick() {
    // Guards the screen change below; playButtonSound does its own null checks.
    if (pegoraGame == nullptr) return;
    playButtonSound();
    pegoraGame->SetCurrentScreen(MENU_SCREEN);
}

void MultiplayerSceneManager::HandleBackBtnPressIfNeeded() { HandleMultiplayerBackKey(*this); }

void MultiplayerSceneManager::SetEscapeAsHandled() {
    // Blocks the held key until the timer clears the flag half a second later.
    // HandleMultiplayerBackKey calls this before it closes a dialog or leaves, so one press cannot
    // do both.
    HandledEscapePress = true;
    invoke(&MultiplayerSceneManager::ResetEscapeFlag, BACK_KEY_REPEAT_SEC);
}

void MultiplayerSceneManager::ResetEscapeFlag() { HandledEscapePress = false; }

void MultiplayerSceneManager::ShowRateIfNeeded() {
    // Reached through the timer started in awake.
    if (pegoraGame) pegoraGame->ShowRateGameIfApplicable();
}
