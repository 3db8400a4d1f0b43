// The match screen's finish button, the new row after a finished round, the end of a won match
// (result, end panel, cover/trophy/fade sequence), the end panel's buttons, help and first-time
// dialogs.
#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "engine/Time.h"
#include "persistence/PegoraPrefsManager.h"
#include "persistence/PegoraSaveGameManager.h"
#include "platform/Services.h"
#include "rules/PegoraConfigConstants.h"
#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraInterMatchManager.h"
#include "rules/PegoraIntraMatchManager.h"
#include "rules/PegoraStaticBoardRawData.h"
#include "screens/match/ControlEndPanelAnimation.h"
#include "screens/match/MatchHubAccess.h"
#include "screens/match/MatchSceneManager.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraTranslationManager.h"
#include "shell/PegoraUtil.h"

namespace {
// "OK", the caption of this screen's one-button dialogs in every language.
constexpr std::string_view kOkText = "OK";

void setText(const engine::Ref<engine::Label>& label, std::string text) {
    if (label) label->setText(std::move(text));
}
}  // namespace

// ---- Finish button ----

void MatchSceneManager::OnFinishButtonClick() {
    PegoraCurrentMatch* match = CurrentMatch();
    if (!match || match->isAnimatingMatchEnd || ReviewModeOn) return;
    MatchHubAccess::PlayButtonSound(pegoraGame);
    if (CopyLastRoundGuess()) return;
    PegoraIntraMatchManager& rules = *pegoraGame->intraMatchManager;
    const PegoraRoundFinishableType& status = rules.GetRoundFinishableStatus();
    if (!(status == PegoraRoundFinishableType::FINISHABLE_OK)) {
        if (pegoraGame->translationManager)
            MatchHubAccess::ShowToast(pegoraGame, pegoraGame->translationManager->GetFinishBtnMessage(status));
        return;
    }
    if (match->isMultiplayerMatch) {
        UpdateCurrentMultiplayerTurn(true);
        return;
    }
    if (rules.FinishCurrentRound(false)) BeginFinishRoundAnimation();
}

bool MatchSceneManager::CopyLastRoundGuess() {
    PegoraCurrentMatch* match = CurrentMatch();
    if (!match || !pegoraGame) return false;
    PegoraIntraMatchManager& rules = *pegoraGame->intraMatchManager;
    if (rules.lastRoundFinishedTime + 1.0f > pegoraGame->GetGameTimeNow()) return false;
    const int k = static_cast<int>(match->rounds.size()) - 2;
    if (k < 0) return false;
    const PegoraMatchRoundGuess* open = match->getCurrentRound();
    const PegoraMatchRoundGuess* previous = match->rounds[static_cast<std::size_t>(k)].get();
    if (!open || !previous) return false;
    const int targetCount = match->boardRawData->targetCount;
    for (int i = 0; i < targetCount; ++i) {
        const auto idx = static_cast<std::size_t>(i);
        if (idx < open->guessColor.size() && open->guessColor[idx] != &PegoraGuessColorType::EMPTY) return false;
    }
    for (int i = 0; i < targetCount; ++i) {
        const auto idx = static_cast<std::size_t>(i);
        if (idx >= previous->guessColor.size()) break;
        const PegoraGuessColorType* c = previous->guessColor[idx];
        if (!c || *c == PegoraGuessColorType::EMPTY) continue;
        engine::View* source = GetAvailablePinObject(*c);
        rules.setCurrentRoundGuessColorTo(i, *c);
        StartMovingPinAnimation(source, GetCurrentRoundGuessPinObject(i), *c);
    }
    return true;
}

void MatchSceneManager::BeginFinishRoundAnimation() {
    if (!RoundList.empty()) {
        engine::View* last = RoundList[RoundList.size() - 1];
        if (auto* row = last ? last->getComponent<MatchRoundControl>() : nullptr) row->StartFinishRoundAnimation();
    }
    PegoraCurrentMatch* match = CurrentMatch();
    if (match && match->finished) {
        DoFinishMatch();
        return;
    }
    invoke(&MatchSceneManager::StartNewRoundAnimation, 0.4f);
}

void MatchSceneManager::StartNewRoundAnimation() {
    PegoraCurrentMatch* match = CurrentMatch();
    if (!match || !match->getCurrentRound()) return;
    InstanciateRoundGuess(match->getCurrentRound());
    engine::View* last = RoundList.empty() ? nullptr : RoundList[RoundList.size() - 1];
    if (auto* row = last ? last->getComponent<MatchRoundControl>() : nullptr) row->StartNewRoundAnimation(ScrollBar.get());
}

// ---- End of a match ----

void MatchSceneManager::DoFinishMatch() {
    PegoraCurrentMatch* match = CurrentMatch();
    if (!match || !pegoraGame) return;
    const PegoraDifficultyType& diff = *pegoraGame->selectedDiff;
    const int b = match->GetBoardId();
    const int s = match->totalSecondsPlayed;
    const int r = static_cast<int>(match->rounds.size());
    const PegoraTranslationManager* texts = pegoraGame->translationManager.get();

    isFinishedMatch = true;
    match->isAnimatingMatchEnd = true;

    if (NextBoardBtn && (b == PegoraStaticBoardRawData::GetBoardCountByDiff(diff) || b <= 0))
        NextBoardBtn->setActive(false);
    if (texts) {
        if (match->isMultiplayerMatch) {
            setText(EndTitleLbl, std::string(texts->GetEndPanelMultiplayerTitle(WinMultiplayerMatch())));
            if (RematchBtn) RematchBtn->setActive(true);
        } else {
            setText(EndTitleLbl, std::string(texts->GetEndPanelTitle()));
            if (RematchBtn) RematchBtn->setActive(false);
        }
        const std::string diffName = PegoraUtil::UpperCaseFirst(texts->GetDiffText(diff));
        setText(EndLevelLbl, b <= 0 ? diffName : diffName + " " + std::to_string(b));
    }

    PegoraSaveGameManager* saves = pegoraGame->saveGameManager.get();
    int bestTime = saves && b > 0 ? saves->GetBestBoardTimeInSec(diff, b) : -1;
    int bestRounds = saves && b > 0 ? saves->GetBestBoardScoreRounds(diff, b) : -1;
    if (bestTime < 0 || s < bestTime) bestTime = s;
    if (bestRounds < 0 || r < bestRounds) bestRounds = r;

    if (texts) {
        const std::string timeLabel(texts->GetEndPanelTimeLabel(false));
        const std::string roundLabel(texts->GetEndPanelRoundLabel(false));
        if (b <= 0) {
            setText(EndTimeLbl, timeLabel + PegoraUtil::formatTime(s));
            setText(EndRoundLbl, roundLabel + std::to_string(r));
        } else {
            setText(EndTimeLbl, timeLabel + PegoraUtil::formatTime(s) + "   " +
                                    std::string(texts->GetEndPanelTimeLabel(true)) + PegoraUtil::formatTime(bestTime));
            setText(EndRoundLbl, roundLabel + std::to_string(r) + "   " +
                                     std::string(texts->GetEndPanelRoundLabel(true)) + std::to_string(bestRounds));
        }
        setText(ReviewBtnTxt, std::string(texts->GetEndPanelReviewBtn()));
        setText(HomeBtnTxt, std::string(texts->GetEndPanelHomeBtn()));
        setText(NextBtnTxt, std::string(texts->GetEndPanelNextBtn()));
        setText(RematchBtnTxt, std::string(texts->GetEndPanelRematchBtn()));
    }

    invoke(&MatchSceneManager::StartEndGameAnimation, 0.2f);

    PegoraPrefsManager* prefs = pegoraGame->prefsManager.get();
    if (b <= 0) {
        if (prefs) {
            prefs->IncrementNumberOfMultiplayerMatchesFinished();
            if (WinMultiplayerMatch()) prefs->IncrementNumberOfMultiplayerWins();
        }
    } else {
        pegoraGame->SendEvent(PegoraAnalyticsEventType::SHOW_MATCH_END_PANEL, "BOARD_ID", std::to_string(b));
        if (saves) saves->RecordBoardWin(diff, b, s, r);
    }
    pegoraGame->IncrementNumberOfMatchesFinished();
    invoke(&MatchSceneManager::ShowRateIfNeeded, 8.0f);
}

void MatchSceneManager::StartEndGameAnimation() {
    engine::Engine* eng = engine::Engine::current();
    NewGameAnimeDistance = eng ? eng->screenSize().x * 0.78f : 0.0f;
    StartEndGameAnimationTime = LastAnimeUpdateTime = engine::Time::time();
    IsAnimatingRemoveCoverGame = true;
}

void MatchSceneManager::UpdateRemoveCoverAnime() {
    if (!IsAnimatingRemoveCoverGame) return;
    constexpr float C = PegoraConfigConstants::REMOVE_COVER_ANIME_DURATION_SEC;
    const float now = engine::Time::time();
    float step;
    bool ended = false;
    if (now - StartEndGameAnimationTime >= C) {
        step = StartEndGameAnimationTime + C - LastAnimeUpdateTime;
        ended = true;
    } else {
        step = now - LastAnimeUpdateTime;
    }
    moveSolutionCover(step * NewGameAnimeDistance / C);
    if (ended) {
        IsAnimatingRemoveCoverGame = false;
        StartShowStarAnimation();
    }
    LastAnimeUpdateTime = now;
}

void MatchSceneManager::StartShowStarAnimation() {
    StartEndGameAnimationTime = LastAnimeUpdateTime = engine::Time::time();
    IsAnimatingTrophyShowGame = true;
    PegoraCurrentMatch* match = CurrentMatch();
    if (!match || !match->isMultiplayerMatch || WinMultiplayerMatch())
        MatchHubAccess::PlayWinGameSound(pegoraGame);
    else
        MatchHubAccess::PlayLostGameSound(pegoraGame);
}

void MatchSceneManager::UpdateShowTrophyAnime() {
    if (!IsAnimatingTrophyShowGame) return;
    const float now = engine::Time::time();
    if (now - StartEndGameAnimationTime >= PegoraConfigConstants::SHOW_TROPHY_ANIME_DURATION_SEC) {
        IsAnimatingTrophyShowGame = false;
        ShowEndPanel();
    }
    LastAnimeUpdateTime = now;
}

void MatchSceneManager::ShowEndPanel() {
    if (!EndGamePanel) return;
    PegoraCurrentMatch* match = CurrentMatch();
    const bool withTrophy = !match || !match->isMultiplayerMatch || WinMultiplayerMatch();
    if (auto* panel = EndGamePanel->getComponent<ControlEndPanelAnimation>())
        panel->StartEndAnimation(withTrophy);
    else
        EndGamePanel->setActive(true);
}

void MatchSceneManager::ShowRateIfNeeded() {
    if (pegoraGame && EndGamePanel && EndGamePanel->activeSelf()) pegoraGame->ShowRateGameIfApplicable();
}

// ---- End panel buttons ----

void MatchSceneManager::ReviewMatchBoard() {
    MatchHubAccess::PlayButtonSound(pegoraGame);
    ReviewModeOn = true;
    if (EndGamePanel) EndGamePanel->setActive(false);
}

void MatchSceneManager::StartNextMatch() {
    MatchHubAccess::PlayButtonSound(pegoraGame);
    PegoraCurrentMatch* match = CurrentMatch();
    if (!match || !pegoraGame || !pegoraGame->interMatchManager) return;
    const int b = match->GetBoardId();
    // The finished match is kept until the next board has been read: a board that fails to load
    // leaves the player on the end panel with the finished match still shown, instead of a screen
    // without a match.
    if (!pegoraGame->interMatchManager->startOrResumeMatch(b + 1)) {
        platform::log().error("MatchSceneManager: board " + std::to_string(b + 1) + " could not be loaded");
        return;
    }
    UpdateClockLabel();
    if (EndGamePanel && EndGamePanel->activeSelf()) EndGamePanel->setActive(false);
    ResetMatchControls();
    SetGamePinSizes();
    ResetMatchAvailablePins();
    ResetMatchRounds();
    if (PegoraCurrentMatch* next = CurrentMatch(); next && next->boardRawData->targetColors.size() != SolutionPinList.size()) {
        // Boards of one level share their code length; a catalogue that breaks this still gets a
        // solution row that matches the new code.
        for (engine::View* v : SolutionPinList) {
            if (!v) continue;
            v->setActive(false);
            v->destroy();
        }
        PopulateSolutionPins();
    }
    StartNewGameAnimationIfNeeded(false);
    pegoraGame->ShowRateGameIfApplicable();
}

void MatchSceneManager::ResetMatchAvailablePins() {
    for (engine::View* v : AvailablePinList) {
        if (!v) continue;
        // Hidden at once so that neither the layout nor a touch sees it until it is gone.
        v->setActive(false);
        v->destroy();
    }
    AvailablePinList.clear();
    PopulateAvailableGamePins();
}

void MatchSceneManager::ResetMatchRounds() {
    for (engine::View* v : RoundList) {
        if (!v) continue;
        // The row's round belonged to the replaced match: the row must not read it any more.
        if (auto* row = v->getComponent<MatchRoundControl>()) row->Round = nullptr;
        v->setActive(false);
        v->destroy();
    }
    RoundList.clear();
    PopulateRounds();
}

// ---- First-time dialogs ----

void MatchSceneManager::ShowDiffMessageIfNeeded() {
    PegoraCurrentMatch* match = CurrentMatch();
    if (!match || match->isMultiplayerMatch || match->GetBoardId() <= 0 || ShowedDiffMessage) return;
    ShowedDiffMessage = true;
    PegoraPrefsManager* prefs = pegoraGame->prefsManager.get();
    if (!prefs) return;
    const PegoraDifficultyType& diff = *pegoraGame->selectedDiff;
    if (diff == PegoraDifficultyType::MEDIUM && prefs->isFirstTimeMedium()) {
        invoke(&MatchSceneManager::ShowFirstTimeMediumGameMessage, 1.0f);
    } else if ((diff == PegoraDifficultyType::HARD || diff == PegoraDifficultyType::INSANE) && prefs->isFirstTimeHard()) {
        invoke(&MatchSceneManager::ShowFirstTimeHardGameMessage, 1.0f);
    }
}

void MatchSceneManager::showOneTimeDialog(std::string_view title, std::string_view text) {
    MatchHubAccess::ShowOneButtonDialog(pegoraGame, title, text, kOkText, [this] { OnDialogMsgOkBtnPress(); });
}

void MatchSceneManager::ShowFirstTimeMediumGameMessage() {
    if (!pegoraGame || !pegoraGame->translationManager || !pegoraGame->prefsManager) return;
    const PegoraTranslationManager& texts = *pegoraGame->translationManager;
    showOneTimeDialog(texts.GetFirstMediumMsgText(true), texts.GetFirstMediumMsgText(false));
    pegoraGame->prefsManager->setMediumFirstTime();
}

void MatchSceneManager::ShowFirstTimeHardGameMessage() {
    if (!pegoraGame || !pegoraGame->translationManager || !pegoraGame->prefsManager) return;
    const PegoraTranslationManager& texts = *pegoraGame->translationManager;
    showOneTimeDialog(texts.GetFirstHardMsgText(true), texts.GetFirstHardMsgText(false));
    pegoraGame->prefsManager->setHardFirstTime();
}

void MatchSceneManager::OnDialogMsgOkBtnPress() {
    MatchHubAccess::PlayButtonSound(pegoraGame);
    invoke(&MatchSceneManager::CloseDialog, 0.2f);
}

void MatchSceneManager::CloseDialog() { MatchHubAccess::CloseDialog(pegoraGame); }

// ---- Help ----

void MatchSceneManager::OnHelpBtnClick() {
    MatchHubAccess::PlayButtonSound(pegoraGame);
    if (!pegoraGame) return;
    PegoraCurrentMatch* match = CurrentMatch();
    const int b = match ? match->GetBoardId() : -1;
    const PegoraDifficultyType& diff = *pegoraGame->selectedDiff;
    if (match && pegoraGame->saveGameManager && pegoraGame->saveGameManager->HasOnGoingBoard(diff, b))
        match->SaveMatchHeaderOnly();
    pegoraGame->SendEvent(PegoraAnalyticsEventType::HELP_BUTTON_CLICK);
    if (diff == PegoraDifficultyType::EASY) {
        pegoraGame->OrigenBoardId = b;
        pegoraGame->SetCurrentScreen(HOW_TO_PLAY);
        return;
    }
    ShowHelpMessagePanel();
}

void MatchSceneManager::ShowHelpMessagePanel() {
    if (!pegoraGame || !pegoraGame->translationManager) return;
    const PegoraTranslationManager& texts = *pegoraGame->translationManager;
    const std::string title = texts.GetHelpMsg(true);
    const std::string text = texts.GetHelpMsg(false);
    showOneTimeDialog(title, text);
}
