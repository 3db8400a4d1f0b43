// The match screen's finish button, the new row after a finished round, the end of a won match
// (result, end panel, cover/trophy/fade sequence), the end panel's buttons, help and first-time
// dialogs.
#include <algorithm>
#include <string>

#include "persistence/PegoraPrefsManager.h"
#include "persistence/PegoraSaveGameManager.h"
#include "engine/Image.h"
#include "platform/Services.h"
#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraInterMatchManager.h"
#include "rules/PegoraIntraMatchManager.h"
#include "screens/match/MatchSceneManager.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraMessageManager.h"
#include "shell/PegoraSoundManager.h"
#include "shell/PegoraTextureManager.h"
#include "shell/PegoraTranslationManager.h"

namespace {
// "OK", the caption of this screen's one-button dialogs in every language.
constexpr std::string_view kOkText = "OK";
}  // namespace

// ---- Finish button ----

void MatchSceneManager::OnFinishButtonClick() {
    PegoraCurrentMatch* match = CurrentMatch();
    if (!IsReady() || !match || match->isAnimatingMatchEnd || ReviewModeOn) return;
    parts_->sounds.playButtonSound();
    if (CopyLastRoundGuess()) return;
    const PegoraRoundFinishableType& status = parts_->rules.GetRoundFinishableStatus();
    if (!(status == PegoraRoundFinishableType::FINISHABLE_OK)) {
        parts_->messages.ShowToast(parts_->texts.GetFinishBtnMessage(status));
        return;
    }
    mode_->FinishRoundPressed(*this);
}

bool MatchSceneManager::CopyLastRoundGuess() {
    PegoraCurrentMatch* match = CurrentMatch();
    if (!match) return false;
    PegoraIntraMatchManager& rules = parts_->rules;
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

void MatchSceneManager::MakeRowsOfFinishedRounds() {
    const PegoraCurrentMatch* match = CurrentMatch();
    if (!match || match->rounds.empty()) return;
    // The rounds have a row each in order up to the open round's (the list is rebuilt whole when the
    // match is replaced), so the count of rows says which rounds still lack one.
    const std::size_t finished = match->IsOver() ? match->rounds.size() : match->rounds.size() - 1;
    while (views_->RoundList.size() < finished) InstanciateRoundGuess(match->rounds[views_->RoundList.size()].get());
}

void MatchSceneManager::BeginFinishRoundAnimation() {
    // Turns missed in an outage are finished one a frame, sooner than a new row slides in: the row
    // animated must be the one of the round just finished.
    MakeRowsOfFinishedRounds();
    if (MatchRoundControl* row = views_->OpenRow()) row->StartFinishRoundAnimation();
    const PegoraCurrentMatch* match = CurrentMatch();
    if (match && match->finished) {
        DoFinishMatch();
        return;
    }
    if (match && match->endedUnsolved) {
        DoEndUnsolved();
        return;
    }
    invoke(&MatchSceneManager::StartNewRoundAnimation, 0.4f);
}

void MatchSceneManager::FinishLastRoundAnimation() {
    roundsClosed_ = true;
    MakeRowsOfFinishedRounds();
    if (MatchRoundControl* row = views_->OpenRow()) row->StartFinishRoundAnimation();
}

void MatchSceneManager::StartNewRoundAnimation() {
    PegoraCurrentMatch* match = CurrentMatch();
    // Once per open round: two rounds finished in a row ask twice, the second finding its row made.
    if (!match || !match->getCurrentRound() || roundsClosed_ || views_->RoundList.size() >= match->rounds.size())
        return;
    MakeRowsOfFinishedRounds();
    InstanciateRoundGuess(match->getCurrentRound());
    if (MatchRoundControl* row = views_->OpenRow()) row->StartNewRoundAnimation(ScrollBar.get());
}

// ---- End of a match ----

// With neither the next board nor a rematch to offer (the last board of a level, a match won alone
// after the opponent left), the Review/Home row moves up into the freed place, centred where the big
// button was, and the card loses the same height, so the panel shows no empty slot. Runs once per
// screen: the panel is built with every screen load.
void MatchSceneManager::CloseEndCardGap() {
    if (endCardGapClosed_) return;
    endCardGapClosed_ = true;
    engine::View* card = NextBoardBtn->parent();
    engine::View* review = card ? card->findChild("ReviewBtn") : nullptr;
    engine::View* home = card ? card->findChild("HomeBtn") : nullptr;
    if (!review || !home) return;
    const engine::RectTransform& next = NextBoardBtn->rect();
    const float nextCentre = next.anchoredPosition().y - next.sizeDelta().y / 2;
    const float rise = nextCentre + review->rect().sizeDelta().y / 2 - review->rect().anchoredPosition().y;
    for (engine::View* button : {review, home}) {
        const engine::Vec2 at = button->rect().anchoredPosition();
        button->rect().setAnchoredPosition({at.x, at.y + rise});
    }
    const engine::Vec2 size = card->rect().sizeDelta();
    card->rect().setSizeDelta({size.x, size.y - rise});
}

void MatchSceneManager::DoFinishMatch() {
    PegoraCurrentMatch* match = CurrentMatch();
    if (!match) return;
    isFinishedMatch = true;
    match->isAnimatingMatchEnd = true;
    // The mode records the win (board progress, or the online counters) and says what the panel shows.
    ShowEndOfMatch(mode_->FinishMatch(*match));
    // A board win's second count (the rules counted it first): kept, the stored count always had both.
    pegoraGame->IncrementNumberOfMatchesFinished();
    invoke(&MatchSceneManager::ShowRateIfNeeded, 8.0f);
}

void MatchSceneManager::DoEndUnsolved() {
    PegoraCurrentMatch* match = CurrentMatch();
    if (!match || !match->endedUnsolved) return;
    isFinishedMatch = true;
    match->isAnimatingMatchEnd = true;
    if (ShowCodeBtn) ShowCodeBtn->setActive(false);
    // The solution slides open as after a win; nothing of a win is recorded.
    ShowEndOfMatch(mode_->EndUnsolved(*match));
}

void MatchSceneManager::ShowEndOfMatch(const MatchEndPanelContent& panel) {
    const PegoraTranslationManager& texts = parts_->texts;
    NextBoardBtn->setActive(panel.showNextBoard);
    RematchBtn->setActive(panel.showRematch);
    PlaceEndPanelReview(panel.showReview);
    const PegoraCurrentMatch* match = CurrentMatch();
    ShowCodeOnEndCard(match && match->endedUnsolved);
    if (!panel.showNextBoard && !panel.showRematch) CloseEndCardGap();
    EndTitleLbl->setText(panel.title);
    EndLevelLbl->setText(panel.levelText);
    EndTimeLbl->setText(panel.timeText);
    EndRoundLbl->setText(panel.roundText);
    if (panel.par > 0 && EndParLbl) EndParLbl->setText(texts.GetParText(panel.par));
    if (EndParBadge) EndParBadge->setActive(panel.par > 0);
    if (EndParStar) EndParStar->setActive(panel.madePar);
    ReviewBtnTxt->setText(std::string(texts.GetEndPanelReviewBtn()));
    HomeBtnTxt->setText(std::string(texts.GetEndPanelHomeBtn()));
    NextBtnTxt->setText(std::string(texts.GetEndPanelNextBtn()));
    RematchBtnTxt->setText(panel.rematchText.empty() ? std::string(texts.GetEndPanelRematchBtn()) : panel.rematchText);
    endWon_ = panel.won;

    invoke(&MatchSceneManager::StartEndGameAnimation, 0.2f);
}

void MatchSceneManager::ShowCodeOnEndCard(bool show) {
    if (!EndCodeRow) return;
    engine::View& row = *EndCodeRow;
    // The pins of an earlier end on this screen go at the end of the frame; hidden at once.
    for (std::size_t i = 0; i < row.childCount(); ++i) {
        row.child(i)->setActive(false);
        row.child(i)->destroy();
    }
    const PegoraCurrentMatch* match = CurrentMatch();
    row.setActive(show && match);
    EndLevelLbl->view().setActive(!row.activeSelf());
    if (!row.activeSelf()) return;
    const auto& code = match->boardRawData->targetColors;
    const float side = std::min(96.0f, 860.0f / float(std::max<std::size_t>(code.size(), 1)) - 10);
    for (std::size_t i = 0; i < code.size(); ++i) {
        engine::View& pin = engine::View::create("CodePin" + std::to_string(i), &row);
        pin.rect().setSizeDelta({side, side});
        auto& img = pin.addComponent<engine::Image>();
        const int ordinal = code[i]->ordinal;
        img.setSprite(ordinal == 0 ? parts_->textures.GetPinHoleSprite() : parts_->textures.GetColorPinSprite(ordinal));
        img.setPreserveAspect(true);
        img.setRaycastTarget(false);
    }
}

// Without Review (a game ended unsolved) Home stands alone in the middle of the row; with it, the
// two share the row as laid out.
void MatchSceneManager::PlaceEndPanelReview(bool showReview) {
    engine::View* card = NextBoardBtn->parent();
    engine::View* review = card ? card->findChild("ReviewBtn") : nullptr;
    engine::View* home = card ? card->findChild("HomeBtn") : nullptr;
    if (!review || !home) return;
    if (!homeLayoutX_) homeLayoutX_ = home->rect().anchoredPosition().x;
    review->setActive(showReview);
    const engine::Vec2 at = home->rect().anchoredPosition();
    home->rect().setAnchoredPosition({showReview ? *homeLayoutX_ : 0.0f, at.y});
}

void MatchSceneManager::StartEndGameAnimation() { endSequence_->StartEndGameAnimation(); }

void MatchSceneManager::UpdateRemoveCoverAnime() {
    if (endSequence_->UpdateRemoveCoverAnime()) StartShowStarAnimation();
}

void MatchSceneManager::StartShowStarAnimation() {
    endSequence_->StartTrophyPause();
    if (endWon_)
        parts_->sounds.playWinGameSound();
    else
        parts_->sounds.playLostGameSound();
}

void MatchSceneManager::UpdateShowTrophyAnime() {
    if (endSequence_->UpdateShowTrophyAnime()) ShowEndPanel();
}

void MatchSceneManager::ShowEndPanel() { endSequence_->ShowEndPanel(endWon_); }

void MatchSceneManager::ShowRateIfNeeded() {
    if (endSequence_->IsEndPanelShown()) pegoraGame->ShowRateGameIfApplicable();
}

// ---- End panel buttons ----

void MatchSceneManager::ReviewMatchBoard() {
    if (!IsReady()) return;
    parts_->sounds.playButtonSound();
    ReviewModeOn = true;
    endSequence_->HideEndPanel();
    // The finished board can only be looked at: the finish button shows it does nothing here.
    SetFinishButtonUsable(false);
}

void MatchSceneManager::StartNextMatch() {
    if (!IsReady()) return;
    parts_->sounds.playButtonSound();
    if (!CurrentMatch()) return;
    // The finished match is kept until the next one has been made: a board that fails to load
    // leaves the player on the end panel with the finished match still shown, instead of a screen
    // without a match.
    if (!mode_->LoadNextMatch()) return;
    ShowNewMatch();
}

void MatchSceneManager::ShowNewMatch() {
    UpdateClockLabel();
    if (endSequence_->IsEndPanelShown()) endSequence_->HideEndPanel();
    ResetMatchControls();
    SetGamePinSizes();
    ResetMatchAvailablePins();
    ResetMatchRounds();
    if (views_->DestroySolutionPinsIfStale()) PopulateSolutionPins();
    StartNewGameAnimationIfNeeded(false);
    pegoraGame->ShowRateGameIfApplicable();
}

// ---- Showing the code ----

void MatchSceneManager::OnShowCodeBtnClick() {
    if (!IsReady() || !MayShowTheCodeNow()) return;
    parts_->sounds.playButtonSound();
    const PegoraTranslationManager& texts = parts_->texts;
    PegoraMessageManager& messages = parts_->messages;
    messages.CloseDialog();
    messages.InitializeTwoButtonsDialog(texts.GetShowCodeMsg(true), texts.GetShowCodeMsg(false), texts.GetYesString(),
                                        texts.GetNoString());
    messages.AddListenersToTwoButtonsDialog([this] { ConfirmShowCode(); },
                                            [this] {
                                                parts_->sounds.playButtonSound();
                                                parts_->messages.CloseDialog();
                                            });
    // Shown for this screen: leaving it closes the question and drops its answers.
    messages.ShowDialog(*this);
}

void MatchSceneManager::ConfirmShowCode() {
    parts_->sounds.playButtonSound();
    parts_->messages.CloseDialog();
    if (!MayShowTheCodeNow() || !parts_->rules.RevealCode()) return;
    DoEndUnsolved();
}

bool MatchSceneManager::MayShowTheCodeNow() const {
    const PegoraCurrentMatch* match = CurrentMatch();
    return match && mode_->MayShowTheCode() && !match->IsOver() && !match->isAnimatingMatchEnd && !ReviewModeOn &&
           !isFinishedMatch;
}

// ---- First-time dialogs ----

void MatchSceneManager::ShowDiffMessageIfNeeded() {
    const PegoraCurrentMatch* match = CurrentMatch();
    if (!match || !mode_->ShowsFirstTimeDialogs() || match->GetBoardId() <= 0 || ShowedDiffMessage) return;
    ShowedDiffMessage = true;
    PegoraPrefsManager& prefs = parts_->prefs;
    const PegoraDifficultyType& diff = *pegoraGame->selectedDiff;
    if (diff == PegoraDifficultyType::MEDIUM && prefs.isFirstTimeMedium()) {
        invoke(&MatchSceneManager::ShowFirstTimeMediumGameMessage, 1.0f);
    } else if ((diff == PegoraDifficultyType::HARD || diff == PegoraDifficultyType::INSANE) && prefs.isFirstTimeHard()) {
        invoke(&MatchSceneManager::ShowFirstTimeHardGameMessage, 1.0f);
    }
}

void MatchSceneManager::showOneTimeDialog(std::string_view title, std::string_view text) {
    parts_->ShowOneButtonDialog(title, text, kOkText, [this] { OnDialogMsgOkBtnPress(); }, *this);
}

void MatchSceneManager::ShowFirstTimeMediumGameMessage() {
    const PegoraTranslationManager& texts = parts_->texts;
    showOneTimeDialog(texts.GetFirstMediumMsgText(true), texts.GetFirstMediumMsgText(false));
    parts_->prefs.setMediumFirstTime();
}

void MatchSceneManager::ShowFirstTimeHardGameMessage() {
    const PegoraTranslationManager& texts = parts_->texts;
    showOneTimeDialog(texts.GetFirstHardMsgText(true), texts.GetFirstHardMsgText(false));
    parts_->prefs.setHardFirstTime();
}

void MatchSceneManager::OnDialogMsgOkBtnPress() {
    parts_->sounds.playButtonSound();
    invoke(&MatchSceneManager::CloseDialog, 0.2f);
}

void MatchSceneManager::CloseDialog() { parts_->messages.CloseDialog(); }

// ---- Help ----

void MatchSceneManager::OnHelpBtnClick() {
    if (!IsReady()) return;
    parts_->sounds.playButtonSound();
    PegoraCurrentMatch* match = CurrentMatch();
    const int b = match ? match->GetBoardId() : -1;
    const PegoraDifficultyType& diff = *pegoraGame->selectedDiff;
    if (match && parts_->saves.HasOnGoingBoard(diff, b)) match->SaveMatchHeaderOnly();
    pegoraGame->SendEvent(PegoraAnalyticsEventType::HELP_BUTTON_CLICK);
    if (diff == PegoraDifficultyType::EASY) {
        pegoraGame->OrigenBoardId = b;
        pegoraGame->SetCurrentScreen(HOW_TO_PLAY);
        return;
    }
    ShowHelpMessagePanel();
}

void MatchSceneManager::ShowHelpMessagePanel() {
    const PegoraTranslationManager& texts = parts_->texts;
    const std::string title = texts.GetHelpMsg(true);
    const std::string text = texts.GetHelpMsg(false);
    showOneTimeDialog(title, text);
}
