// The joining screen's controller.
#include "multiplayer/JoingMatchSceneManager.h"

#include <optional>
#include <string>

#include "engine/Time.h"
#include "multiplayer/MultiplayerBackKey.h"
#include "multiplayer/PegoraCommManager.h"
#include "platform/Services.h"
#include "rules/PegoraAnalyticsEventType.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraMessageManager.h"
#include "shell/PegoraScreenType.h"
#include "shell/PegoraSoundManager.h"
#include "shell/PegoraTranslationManager.h"

void JoingMatchSceneManager::awake() {
    pegoraGame = PegoraGameManager::pegoraGame;
    if (pegoraGame == nullptr) {
        platform::log().error("JoingMatchSceneManager: no hub; the persistent objects must be built first");
        return;
    }
    TranslateScreenText();
    LastAnimeTimeUpdate = engine::Time::time();
    HideAllPins();
    if (ConnectionNotice) ConnectionNotice->setActive(false);
}

void JoingMatchSceneManager::update() {
    if (pegoraGame == nullptr) return;
    UpdateScreenAnimation();
    HandleBackBtnPressIfNeeded();
    UpdateCheckMatchJoined();
    UpdateConnectionNotice();
}

void JoingMatchSceneManager::TranslateScreenText() {
    const PegoraTranslationManager& t = *pegoraGame->translationManager;
    if (ScreenLabel) ScreenLabel->setText(std::string(t.GetLodingMatchText()));
    if (CancelLabel) CancelLabel->setText(std::string(t.GetCancelText()));
    if (ConnectionNoticeLbl) ConnectionNoticeLbl->setText(std::string(t.GetConnectionLostText()));
}

void JoingMatchSceneManager::UpdateScreenAnimation() {
    const float now = engine::Time::time();
    const float left = ANIME_TIME_CHANGE_SEC - (now - LastAnimeTimeUpdate);
    if (left >= 0) {
        // Nothing changes until the next step: the loop sleeps until then.
        engine::Time::scheduleFrame(left + 0.001f);
        return;
    }
    LastAnimeTimeUpdate = now;
    engine::Time::scheduleFrame(ANIME_TIME_CHANGE_SEC + 0.001f);
    ++AnimePinIndex;
    if (AnimePinIndex >= static_cast<std::int32_t>(AnimPinList.size())) {
        AnimePinIndex = -1;
        HideAllPins();
        return;
    }
    if (auto& pin = AnimPinList[static_cast<std::size_t>(AnimePinIndex)]) pin->setActive(true);
}

void JoingMatchSceneManager::HideAllPins() {
    for (auto& pin : AnimPinList)
        if (pin && pin->activeSelf()) pin->setActive(false);
}

void JoingMatchSceneManager::UpdateCheckMatchJoined() {
    const float now = engine::Time::realtimeSinceStartup();
    const float left = CHECK_MATCH_JOINED_SEC - (now - lastCheckMatchJoinedTime);
    if (left > 0) {
        // Real time runs with game time between two frames; woken early, the next frame waits again.
        engine::Time::scheduleFrame(left);
        return;
    }
    lastCheckMatchJoinedTime = now;
    if (PegoraCommManager* comm = PegoraCommManager::Of(pegoraGame)) comm->DoCheckHasOngoingMatch();
    // After the check, which reads the clock to time it: the frame that sent it needs no other.
    engine::Time::scheduleFrame(CHECK_MATCH_JOINED_SEC);
}

void JoingMatchSceneManager::UpdateConnectionNotice() {
    const PegoraCommManager* comm = PegoraCommManager::Of(pegoraGame);
    const std::optional<float> left = comm != nullptr ? comm->SecondsUntilConnectionLost() : std::nullopt;
    // Wakes when the connection would count as lost, so the notice is not late by a whole step.
    // Once lost, the next check or a reply wakes the loop (the far wake only covers the clock read).
    if (left) engine::Time::scheduleFrame(*left > 0 ? *left + 0.001f : PegoraCommManager::CONNECTION_LOST_AFTER_SEC);
    const bool lost = left && *left <= 0;
    if (ConnectionNotice && ConnectionNotice->activeSelf() != lost) ConnectionNotice->setActive(lost);
}

void JoingMatchSceneManager::OnBackBtnClick() {
    if (pegoraGame == nullptr) return;
    if (pegoraGame->soundManager) pegoraGame->soundManager->playButtonSound();
    PegoraCommManager* comm = PegoraCommManager::Of(pegoraGame);
    if (comm != nullptr) comm->DoCancelJoin();
    pegoraGame->SendEvent(PegoraAnalyticsEventType::CANCEL_JOING_MATCH);
    // While the server cannot be reached the cancel may never get through, and waiting for its
    // answer would hold the player here for as long as the server is away. The server takes a
    // waiting player who stops checking out of its queue by itself, so the lobby opens at once.
    if (comm != nullptr && comm->IsConnectionLost()) pegoraGame->SetCurrentScreen(MULTIPLAYER_SCREEN);
}

void JoingMatchSceneManager::HandleBackBtnPressIfNeeded() { HandleMultiplayerBackKey(*this); }

void JoingMatchSceneManager::SetEscapeAsHandled() {
    HandledEscapePress = true;
    invoke(&JoingMatchSceneManager::ResetEscapeFlag, BACK_KEY_REPEAT_SEC);
}

void JoingMatchSceneManager::ResetEscapeFlag() { HandledEscapePress = false; }
