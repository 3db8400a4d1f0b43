// Board tile: filling from the progress records, the star growth and the tap that opens the board.
#include "screens/menus/BoardToastControl.h"

#include <algorithm>
#include <string>

#include "engine/Time.h"
#include "rules/PegoraInterMatchManager.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraScreenType.h"
#include "shell/PegoraSoundManager.h"
#include "shell/PegoraTranslationManager.h"
#include "shell/PegoraUtil.h"

namespace {

void show(engine::Label* label, bool visible) {
    if (label) label->view().setActive(visible);
}

void setText(engine::Label* label, std::string text) {
    if (label) label->setText(std::move(text));
}

}  // namespace

void BoardToastControl::awake() { takeHub(); }

bool BoardToastControl::takeHub() {
    if (!pegoraGame) pegoraGame = PegoraGameManager::pegoraGame;
    return pegoraGame != nullptr;
}

void BoardToastControl::update() {
    if (isAnimatingStar) UpdateStarAnimation(engine::Time::realtimeSinceStartup());
}

void BoardToastControl::SetToastId(const BoardTileValues& values, const PegoraTranslationManager& texts) {
    const int boardId = values.boardId;
    BoardId = boardId;
    setText(ToastLabel.get(), std::to_string(boardId));
    const bool finished = values.finished;
    const bool inProgress = values.inProgress;

    // The par, and the second star for a best win in par or fewer rounds.
    const int par = values.par;
    if (par > 0) setText(ParLabel.get(), texts.GetParText(par));
    if (ParBadge) ParBadge->setActive(par > 0);
    const int bestRoundsForPar = finished ? values.bestRounds : -1;
    const bool madePar = par > 0 && bestRoundsForPar > 0 && bestRoundsForPar <= par;
    if (ParStarImg) {
        ParStarImg->rect().setLocalScale({1, 1});
        ParStarImg->setActive(madePar);
    }

    isAnimatingStar = false;
    if (FinishedBoardImg) {
        if (!finished) {
            FinishedBoardImg->setActive(false);
        } else if (values.starPending) {
            StartStarAnimation(engine::Time::realtimeSinceStartup());
        } else {
            FinishedBoardImg->rect().setLocalScale({1, 1});
            FinishedBoardImg->setActive(true);
        }
    }

    std::string pins = std::to_string(values.pinCount);
    pins += ' ';
    pins += texts.GetPinText();
    setText(PinsLabel.get(), std::move(pins));
    show(PinsLabel.get(), true);

    if (inProgress) {
        // Also for a finished board played again: the game in progress is what the tile reports.
        show(TimeLabel.get(), false);
        show(RoundsLabel.get(), false);
        setText(UnsolvedLabel.get(), std::string(texts.GetUnsolvedText()));
        show(UnsolvedLabel.get(), true);
        return;
    }
    show(UnsolvedLabel.get(), false);
    if (!finished) {
        show(TimeLabel.get(), false);
        show(RoundsLabel.get(), false);
        return;
    }
    // A board marked finished without a recorded best (a partial legacy import) shows only the
    // values it has instead of "00:00" or "-1 Round".
    const int bestTime = values.bestTimeInSec;
    if (bestTime >= 0) setText(TimeLabel.get(), PegoraUtil::formatTime(bestTime));
    show(TimeLabel.get(), bestTime >= 0);
    const int bestRounds = values.bestRounds;
    if (bestRounds >= 0) {
        std::string rounds = std::to_string(bestRounds);
        rounds += ' ';
        rounds += texts.GetRoundsText(bestRounds);
        setText(RoundsLabel.get(), std::move(rounds));
    }
    show(RoundsLabel.get(), bestRounds >= 0);
}

void BoardToastControl::StartStarAnimation(float realTimeNow) {
    isAnimatingStar = true;
    startAnimTimeInSec = realTimeNow;
    if (FinishedBoardImg) {
        FinishedBoardImg->rect().setLocalScale({0.01f, 0.01f});
        FinishedBoardImg->setActive(true);
    }
    if (ParStarImg) ParStarImg->rect().setLocalScale({0.01f, 0.01f});
}

void BoardToastControl::UpdateStarAnimation(float realTimeNow) {
    if (!isAnimatingStar) return;
    const float s = animeDuration > 0 ? std::min((realTimeNow - startAnimTimeInSec) / animeDuration, 1.0f) : 1.0f;
    // A clock read before the start (never expected) must not flip the star inside out.
    const float scale = std::max(s, 0.01f);
    if (FinishedBoardImg) FinishedBoardImg->rect().setLocalScale({scale, scale});
    if (ParStarImg) ParStarImg->rect().setLocalScale({scale, scale});
    if (s >= 1.0f) {
        startAnimTimeInSec = 0;
        isAnimatingStar = false;
    }
}

void BoardToastControl::OnToastClick() {
    if (!takeHub() || !pegoraGame->interMatchManager) return;
    PegoraGameManager& hub = *pegoraGame;
    if (hub.soundManager) hub.soundManager->playSelectBoardSound();
    // The rules log why a board cannot be read; the grid stays so another board can be chosen.
    if (!hub.interMatchManager->startOrResumeMatch(BoardId)) return;
    hub.SetCurrentScreen(MATCH_SCREEN);
}
