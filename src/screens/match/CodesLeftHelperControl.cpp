// Codes-left helper: the setting, the worker's count and the contradiction warning.
#include "screens/match/CodesLeftHelperControl.h"

#include "engine/Engine.h"
#include "persistence/PegoraPrefsManager.h"
#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraMatchRoundGuess.h"
#include "rules/solver/PegoraCodesLeftCounter.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraTranslationManager.h"

// Each frame this control asks for a new count when the number of finished rounds changes, picks
// up the answer by polling, and checks the open guess again when its pins change. awake reads the
// setting once and makes the counter only when the helper is on; update depends on that, since it
// uses counter_ without a null test once on_ is true. requested_ and shown_ tie an answer to its
// request, so the label is painted once per request.
CodesLeftHelperControl::CodesLeftHelperControl() = default;
// Defined here, where PegoraCodesLeftCounter is a complete type: counter_ is a unique_ptr to a
// class the header only declares.
CodesLeftHelperControl::~CodesLeftHelperControl() = default;

void CodesLeftHelperControl::awake() {
    const PegoraGameManager* hub = PegoraGameManager::pegoraGame;
    on_ = hub != nullptr && hub->prefsManager != nullptr && hub->prefsManager->isCodesLeftHelperOn();
    if (CountBadge) CountBadge->setActive(false);
    if (WarningBadge) WarningBadge->setActive(false);
    if (on_) {
        counter_ = std::make_unique<PegoraCodesLeftCounter>();
        if (WarningLbl && hub->translationManager) WarningLbl->setText(std::string(hub->translationManager->GetGuessContradictsText()));
    }
}

void CodesLeftHelperControl::update() {
    if (!on_) return;
    const PegoraGameManager* hub = PegoraGameManager::pegoraGame;
    const PegoraCurrentMatch* match = hub != nullptr ? hub->currentMatch.get() : nullptr;
    if (match == nullptr || match->rounds.empty()) return;
    if (match != match_) {
        // A new match on the same screen (the next board): start over.
        match_ = match;
        // SIZE_MAX equals no real round count, so refreshCount asks anew even when the new match
        // has no finished round yet.
        countedRounds_ = SIZE_MAX;
        checkedRounds_ = SIZE_MAX;
        checkedGuess_.clear();
        shown_ = 0;
        if (CountBadge) CountBadge->setActive(false);
    }
    // Runs before the NeedsPolling test so that a request made in this frame already keeps the
    // next frame coming.
    refreshCount(*match);
    // A count that runs in slices moves on only in frames: keep them coming until it is done.
    if (counter_->NeedsPolling()) engine::Engine::instance().requestFrame();
    refreshWarning(*match);
}

void CodesLeftHelperControl::refreshCount(const PegoraCurrentMatch& match) {
    // With three rounds this is 2 while the match runs and 3 once it is finished. update has ruled
    // out an empty list, for which the subtraction would wrap round.
    const std::size_t finished = match.finished ? match.rounds.size() : match.rounds.size() - 1;
    if (finished != countedRounds_) {
        // Stored before the conversion is tried, so a board that gives no codes is not tried again
        // every frame.
        countedRounds_ = finished;
        if (auto codes = PegoraMatchCodes::FromMatch(match)) {
            requested_ = counter_->Request(std::move(*codes));
        } else {
            requested_ = 0;  // a board the solver cannot take: nothing to show
            if (CountBadge) CountBadge->setActive(false);
        }
    }
    if (requested_ == 0 || shown_ == requested_) return;
    const auto result = counter_->Poll();
    // An answer to an older request is dropped; the label keeps its text until the matching one
    // arrives.
    if (!result || result->request != requested_) return;
    shown_ = requested_;
    const PegoraGameManager* hub = PegoraGameManager::pegoraGame;
    if (CountLbl && hub != nullptr && hub->translationManager != nullptr) {
        const PegoraTranslationManager& texts = *hub->translationManager;
        CountLbl->setText(texts.GetCodesLeftNumber(result->count.count, result->count.exact,
                                                   result->count.significantDigits));
        if (CountWordsLbl) CountWordsLbl->setText(std::string(texts.GetCodesLeftWords(result->count.count, result->count.exact)));
    }
    if (CountBadge) CountBadge->setActive(true);
}

void CodesLeftHelperControl::refreshWarning(const PegoraCurrentMatch& match) {
    const PegoraMatchRoundGuess* open = match.rounds.back().get();
    if (open == nullptr) return;
    std::string guess = open->GetRoundString();
    // The round count is compared too: a new round may hold the same pins as the last one checked,
    // yet it has one more finished round to agree with.
    if (guess == checkedGuess_ && match.rounds.size() == checkedRounds_) return;
    checkedGuess_ = std::move(guess);
    checkedRounds_ = match.rounds.size();
    const bool contradicts = !match.finished && !match.isAnimatingMatchEnd && PegoraOpenGuessContradictsHints(match);
    if (WarningBadge) WarningBadge->setActive(contradicts);
}
