// A round row's hint in words: the counts beside the hint pins and the row's spoken text.
#include "screens/match/RoundHintWordsControl.h"

#include "persistence/PegoraPrefsManager.h"
#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraHintColorType.h"
#include "screens/match/MatchRoundControl.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraTranslationManager.h"

const PegoraMatchRoundGuess* RoundHintWordsControl::liveRound() const {
    const MatchRoundControl* row = Row.get();
    const PegoraGameManager* hub = PegoraGameManager::pegoraGame;
    const PegoraCurrentMatch* match = hub != nullptr ? hub->currentMatch.get() : nullptr;
    if (row == nullptr || row->Round == nullptr || match == nullptr) return nullptr;
    // The place shown last is checked first, so a row of the current match costs one comparison;
    // only the pointers are compared, never the round behind a pointer that may be gone.
    const auto& rounds = match->rounds;
    if (shownRound_ >= 0 && static_cast<std::size_t>(shownRound_) < rounds.size() &&
        rounds[static_cast<std::size_t>(shownRound_)].get() == row->Round)
        return row->Round;
    for (const auto& round : rounds)
        if (round.get() == row->Round) return row->Round;
    return nullptr;
}

bool RoundHintWordsControl::roundFinished() const {
    const PegoraCurrentMatch* match = PegoraGameManager::pegoraGame->currentMatch.get();
    if (match->getCurrentRound() != Row->Round) return true;
    return match->finished || (match->endedUnsolved && !match->codeShown);
}

void RoundHintWordsControl::update() {
    const MatchRoundControl* row = Row.get();
    if (liveRound() == nullptr) return;
    if (Mode < 0) {
        const PegoraGameManager* hub = PegoraGameManager::pegoraGame;
        Mode = hub != nullptr && hub->prefsManager != nullptr ? hub->prefsManager->GetHintCountsMode() : 0;
        shownRound_ = -1;  // shows the counts in the new mode
    }
    const bool finished = roundFinished();
    const int blacks = finished ? row->Round->GetHintCount(PegoraHintColorType::BLACK) : 0;
    const int whites = finished ? row->Round->GetHintCount(PegoraHintColorType::WHITE) : 0;
    if (finished == shownFinished_ && blacks == shownBlacks_ && whites == shownWhites_ &&
        row->Round->roundIndex == shownRound_)
        return;
    show(finished, blacks, whites);
}

void RoundHintWordsControl::show(bool finished, int blacks, int whites) {
    const MatchRoundControl* row = Row.get();
    shownFinished_ = finished;
    shownBlacks_ = blacks;
    shownWhites_ = whites;
    shownRound_ = row->Round->roundIndex;
    const PegoraGameManager* hub = PegoraGameManager::pegoraGame;
    const PegoraTranslationManager* texts = hub != nullptr ? hub->translationManager.get() : nullptr;
    if (texts == nullptr) return;
    view().setDescription(finished ? texts->GetRoundHintSpelledOut(shownRound_ + 1, blacks, whites) : std::string());
    const bool counts = finished && Mode > 0;
    if (CountsLbl) {
        CountsLbl->view().setActive(counts);
        if (counts) CountsLbl->setText(texts->GetHintCountsText(blacks, whites, Mode == 2, "\n"));
    }
    // The round number moves up to make room for the counts under it.
    if (row->RoundNumber) {
        engine::RectTransform& r = row->RoundNumber->view().rect();
        r.setAnchors({0, counts ? 0.55f : 0.0f}, {0.095f, 1});
        r.setSizeDelta({0, 0});
    }
}
