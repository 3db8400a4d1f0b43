// The end-of-match panel's fade-in (real time) and its home button.
#include "screens/match/ControlEndPanelAnimation.h"

#include <algorithm>

#include "engine/Time.h"
#include "rules/PegoraCurrentMatch.h"
#include "screens/match/MatchHubAccess.h"
#include "shell/PegoraGameManager.h"

void ControlEndPanelAnimation::awake() { pegoraGame = MatchHubAccess::Hub(); }

void ControlEndPanelAnimation::StartEndAnimation(bool withTrophy) {
    isAnimatingEndGame = true;
    startAnimTimeInSec = engine::Time::realtimeSinceStartup();
    MatchHubAccess::SetImageAlpha(getComponent<engine::Image>(), 0);
    if (Trophy) {
        MatchHubAccess::SetImageAlpha(Trophy.get(), 0);
        Trophy->view().setActive(withTrophy);
    }
    if (EndPanel) EndPanel->setActive(false);
    view().setActive(true);
}

void ControlEndPanelAnimation::update() {
    if (!isAnimatingEndGame) return;
    const float elapsed = engine::Time::realtimeSinceStartup() - startAnimTimeInSec;
    const float a = animeDuration > 0 ? std::min(elapsed / animeDuration, 1.0f) : 1.0f;
    MatchHubAccess::SetImageAlpha(getComponent<engine::Image>(), a);
    if (Trophy) MatchHubAccess::SetImageAlpha(Trophy.get(), a);
    if (a >= 1.0f) {
        startAnimTimeInSec = 0;
        isAnimatingEndGame = false;
        if (EndPanel) EndPanel->setActive(true);
    }
}

void ControlEndPanelAnimation::OnHomeBtnClick() {
    if (!pegoraGame) pegoraGame = MatchHubAccess::Hub();
    MatchHubAccess::PlayButtonSound(pegoraGame);
    if (!pegoraGame) return;
    PegoraCurrentMatch* match = MatchHubAccess::CurrentMatch(pegoraGame);
    const int boardId = match ? match->GetBoardId() : 0;
    pegoraGame->SetCurrentScreen(boardId > 0 ? SELECTBOARD_SCREEN : MULTIPLAYER_SCREEN);
}
