// The end-of-match panel's fade-in (real time) and its home button.
#include "screens/match/ControlEndPanelAnimation.h"

#include <algorithm>

#include "engine/Time.h"
#include "rules/PegoraCurrentMatch.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraSoundManager.h"
#include "shell/PegoraUtil.h"

// Fades the panel's background and trophy in over real time, then reveals the content, and picks
// the next screen for the home button from the kind of match. StartEndAnimation stores the start
// time and raises isAnimatingEndGame; update works out the opacity from that time in each frame
// and lowers the flag when the fade is complete.
void ControlEndPanelAnimation::awake() { pegoraGame = PegoraGameManager::pegoraGame; }

void ControlEndPanelAnimation::StartEndAnimation(bool withTrophy) {
    isAnimatingEndGame = true;
    startAnimTimeInSec = engine::Time::realtimeSinceStartup();
    // Made transparent before the view is activated below, so the panel does not appear opaque
    // before the fade.
    PegoraUtil::ChangeImageAlpha(getComponent<engine::Image>(), 0);
    if (Trophy) {
        PegoraUtil::ChangeImageAlpha(Trophy.get(), 0);
        Trophy->view().setActive(withTrophy);
    }
    if (EndPanel) EndPanel->setActive(false);
    view().setActive(true);
}

void ControlEndPanelAnimation::update() {
    if (!isAnimatingEndGame) return;
    const float elapsed = engine::Time::realtimeSinceStartup() - startAnimTimeInSec;
    // After 0.25 s of a 1 s fade this is 0.25; a late frame is capped at 1. A duration of zero or
    // less ends the fade at once and avoids the division.
    const float a = animeDuration > 0 ? std::min(elapsed / animeDuration, 1.0f) : 1.0f;
    PegoraUtil::ChangeImageAlpha(getComponent<engine::Image>(), a);
    if (Trophy) PegoraUtil::ChangeImageAlpha(Trophy.get(), a);
    if (a >= 1.0f) {
        startAnimTimeInSec = 0;
        isAnimatingEndGame = false;
        if (EndPanel) EndPanel->setActive(true);
    }
}

void ControlEndPanelAnimation::OnHomeBtnClick() {
    // The match screen checked the hub and its sound manager when it woke; without them the
    // screen (and so this button) is disabled.
    if (!pegoraGame || !pegoraGame->soundManager) return;
    pegoraGame->soundManager->playButtonSound();
    const PegoraCurrentMatch* match = pegoraGame->currentMatch.get();
    const int boardId = match ? match->GetBoardId() : 0;
    // Tested before the board id, so free play goes to its own screen whatever its id. Without a
    // match the id is 0, which leads to the multiplayer screen.
    if (match && match->freePlay) {
        pegoraGame->SetCurrentScreen(FREEPLAY_SCREEN);
        return;
    }
    pegoraGame->SetCurrentScreen(boardId > 0 ? SELECTBOARD_SCREEN : MULTIPLAYER_SCREEN);
}
