// The match screen's controller: the check on waking, set-up, clock, frame loop, back key and the
// match mode's hooks. Finishing rounds and the end of a match are in MatchEndOfMatch.cpp.
#include "screens/match/MatchSceneManager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "platform/Services.h"
#include "rules/PegoraCurrentMatch.h"
#include "screens/match/ControlEndPanelAnimation.h"
#include "screens/match/ScrollPositionControl.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraMessageManager.h"
#include "shell/PegoraSoundManager.h"
#include "shell/PegoraTranslationManager.h"
#include "shell/PegoraUtil.h"
#include "shell/PegoraWakeCheck.h"

// Drives one match from waking to the last frame. awake checks the hub and layout, builds the
// owned parts and runs set-up; after that update reads one gesture per frame and runs the steps
// below in a fixed order on it. The rounds and seconds played belong to the hub's match, which is
// looked up through CurrentMatch when needed. Whatever differs by kind of match is asked of mode_,
// which acts back on the screen it is handed. The parts exist only once the check has passed, so
// the button handlers test IsReady before touching them.
const PegoraRgba MatchSceneManager::CLOCK_RED_COLOR = PegoraUtil::ToColor("#DB3F00");
const PegoraRgba MatchSceneManager::CLOCK_REGULAR_COLOR = PegoraUtil::ToColor("#DDA900");

MatchSceneManager::MatchSceneManager() = default;

MatchSceneManager::~MatchSceneManager() = default;

// Null both before checkWiring has set the hub and while the hub holds no match. The pointer does
// not own the match, so use it at once rather than store it.
PegoraCurrentMatch* MatchSceneManager::CurrentMatch() const {
    return pegoraGame ? pegoraGame->currentMatch.get() : nullptr;
}

// ---- The check on waking ----

bool MatchSceneManager::checkWiring() {
    constexpr std::string_view who = "MatchSceneManager";
    pegoraGame = PegoraGameManager::pegoraGame;
    // An empty result does not end the check: parts_ stays empty, the layout references are still
    // tested in the same pass, and the return value tests parts_ again.
    if (auto found = MatchHubParts::Find(pegoraGame, who)) parts_.emplace(*found);
    PegoraWakeCheck check(who);
    check.need(static_cast<bool>(InputHandler), "layout reference InputHandler");
    // The reference is tested before its component, as getComponent on an empty reference must not
    // run. The component is tested too because awake dereferences it without asking again.
    check.need(ScrollAreaContent && ScrollAreaContent->getComponent<engine::ScrollRect>(),
               "layout reference ScrollAreaContent (ScrollRect)");
    check.need(GridListContent && GuessListContent, "layout reference GridListContent or GuessListContent");
    check.need(ScrollBar && ScrollBar->getComponent<ScrollPositionControl>(), "layout reference ScrollBar (ScrollPositionControl)");
    check.need(AvailablePinPanel && SolutionPinPanel && SolutionCover && parentCanvas,
               "layout reference AvailablePinPanel, SolutionPinPanel, SolutionCover or parentCanvas");
    check.need(EndGamePanel && EndGamePanel->getComponent<ControlEndPanelAnimation>(),
               "layout reference EndGamePanel (ControlEndPanelAnimation)");
    check.need(NextBoardBtn && RematchBtn && HelpBtn, "layout reference NextBoardBtn, RematchBtn or HelpBtn");
    check.need(EndTitleLbl && EndLevelLbl && EndTimeLbl && EndRoundLbl, "an end panel label");
    check.need(ReviewBtnTxt && HomeBtnTxt && NextBtnTxt && RematchBtnTxt, "an end panel caption");
    check.need(clockLabel && LevelLbl && FinishBtn && FinishBtnLbl && ExitBtnLbl && TopMenu,
               "layout reference clockLabel, LevelLbl, FinishBtn, FinishBtnLbl, ExitBtnLbl or TopMenu");
    check.need(RoundTemplate && AvailablePinTemplate && SolutionPinTemplate && DragPinTemplate, "a template");
    // Asked only when everything else is present, so a missing hub part is not also reported as a
    // missing match. This need can itself fail, hence the second call of complete in the return.
    if (parts_ && check.complete()) check.need(CurrentMatch() != nullptr, "the hub's current match");
    return parts_.has_value() && check.complete();
}

void MatchSceneManager::awake() {
    if (!checkWiring()) {
        PegoraWakeCheck("MatchSceneManager").reportSwitchedOff("match");
        // Leaving here means views_ is never made, so IsReady stays false and the button handlers
        // return early.
        setEnabled(false);
        return;
    }
    const MatchHubParts& parts = *parts_;
    const MatchInPlay play = parts.Play();
    // The views are built first because the end sequence and the pin moves are handed *views_. The
    // class also declares views_ before those two, so it is destroyed after them; keep both
    // orders.
    views_ = std::make_unique<MatchBoardViews>(MatchBoardViewsRefs{
        play, parts.textures,
        MatchBoardLayout{*AvailablePinPanel, *GridListContent, *GuessListContent, *SolutionPinPanel, *RoundTemplate,
                         *AvailablePinTemplate, *SolutionPinTemplate}});
    clock_ = std::make_unique<MatchClock>(MatchClockRefs{*clockLabel});
    endSequence_ = std::make_unique<MatchEndSequence>(MatchEndSequenceRefs{
        *SolutionCover, *EndGamePanel, *EndGamePanel->getComponent<ControlEndPanelAnimation>(), *views_});
    pinMoves_ = std::make_unique<MatchPinMoves>(MatchPinMovesRefs{
        play, parts.rules, parts.textures, parts.sounds, parts.messages, parts.texts, *InputHandler, *views_,
        MatchPinMovesLayout{*parentCanvas, *ScrollAreaContent->getComponent<engine::ScrollRect>(),
                            *ScrollBar->getComponent<ScrollPositionControl>(), *DragPinTemplate}});
    // CurrentMatch can be dereferenced because checkWiring has required it. The mode must exist
    // before SetUpScreen, which asks it for the clock text, the header and whether the code may be
    // shown.
    mode_ = MakeMatchMode(parts, *CurrentMatch());
    SetUpScreen();
}

// ---- Set-up ----

void MatchSceneManager::SetUpScreen() {
    // The top menu sits at the top edge whatever the layout's vertical offset; x stays as laid out.
    TopMenu->rect().setAnchoredPosition({TopMenu->rect().anchoredPosition().x, 0});
    // Toasts never hide the pins the player is about to tap, nor the finish button.
    engine::View* tray = AvailablePinPanel->parent() ? AvailablePinPanel->parent() : AvailablePinPanel.get();
    parts_->messages.SetToastKeepClear({tray, &FinishBtn->view()});
    // Sizes are set before the three populate steps, which create the pins and rows.
    SetGamePinSizes();
    PopulateAvailableGamePins();
    PopulateRounds();
    PopulateSolutionPins();
    // No part of a second is carried in, so the first tick comes after a full second of play.
    clock_->tempAccumTimerSeconds = 0;
    UpdateClockLabel();
    ResetMatchControls();
    StartNewGameAnimationIfNeeded(true);
    UpdateMultiplayerGameDataIfNeeded(true);
    pegoraGame->SendEvent(PegoraAnalyticsEventType::SCREEN_MATCH);
    // Comes last, so the mode finds the pins, rows, header and clock already in place.
    mode_->ScreenOpened();
}

void MatchSceneManager::PopulateAvailableGamePins() {
    // Only empties the list. When an earlier board's pins are still on screen they have to be
    // destroyed first, as ResetMatchAvailablePins does.
    views_->AvailablePinList.clear();
    // Palette numbers start at 1: a palette of 6 asks for colours 1 to 6. A number without a
    // colour is skipped and makes no pin.
    const int colours = views_->PaletteSize();
    for (int i = 1; i <= colours; ++i)
        if (const PegoraGuessColorType* color = views_->PaletteColor(i)) InstanciateAvailablePin(*color);
}

void MatchSceneManager::ResetMatchAvailablePins() {
    views_->DestroyAvailablePins();
    PopulateAvailableGamePins();
}

void MatchSceneManager::PopulateRounds() {
    // This also schedules the scroll back to the start, so filling the list again resets its
    // scroll position too.
    UpdateListTopPadding();
    views_->RoundList.clear();
    if (PegoraCurrentMatch* match = CurrentMatch())
        for (auto& round : match->rounds) InstanciateRoundGuess(round.get());
}

void MatchSceneManager::ResetMatchRounds() {
    views_->DestroyRounds();
    PopulateRounds();
}

void MatchSceneManager::PopulateSolutionPins() {
    views_->SolutionPinList.clear();
    const PegoraCurrentMatch* match = CurrentMatch();
    if (!match) return;
    // A null entry still makes a pin, drawn as EMPTY, so the number of solution pins matches the
    // length of the code.
    for (const PegoraGuessColorType* color : match->boardRawData->targetColors)
        InstanciateSolutionPin(color ? *color : PegoraGuessColorType::EMPTY);
    // Fitting waits until the whole row exists.
    views_->FitSolutionPins();
}

void MatchSceneManager::UpdateListTopPadding() {
    views_->UpdateListTopPadding();
    // PopulateRounds calls this before it makes its rows; the delay lets the scroll act on the
    // filled list.
    invoke(&MatchSceneManager::SetScrollToInicialPos, 0.1f);
}

void MatchSceneManager::SetScrollToInicialPos() { ScrollBar->getComponent<ScrollPositionControl>()->AnimateToStartPosition(); }

void MatchSceneManager::ResetMatchControls() {
    // While this is true the clock stands still and pins cannot be moved, so a new match depends
    // on its being cleared.
    isFinishedMatch = false;
    roundsClosed_ = false;
    const PegoraTranslationManager& texts = parts_->texts;
    if (const PegoraCurrentMatch* match = CurrentMatch()) LevelLbl->setText(mode_->HeaderText(*match));
    FinishBtnLbl->setText(std::string(texts.GetFinishBtnTxt()));
    ExitBtnLbl->setText(std::string(texts.GetExitBtnTxt()));
    // The show-code button and its caption are not among the references checked on waking, so each
    // is tested before use.
    if (ShowCodeBtnLbl) ShowCodeBtnLbl->setText(std::string(texts.GetShowCodeBtn()));
    if (ShowCodeBtn) ShowCodeBtn->setActive(mode_->MayShowTheCode());
}

// ---- Clock ----

void MatchSceneManager::UpdateClockLabel() {
    if (const PegoraCurrentMatch* match = CurrentMatch()) clock_->Show(mode_->ClockText(*match));
}

bool MatchSceneManager::NeedToUpdateClock() const {
    // An open dialog or end panel pauses the clock: time spent reading it is not added to the
    // match.
    return CurrentMatch() != nullptr && !isFinishedMatch && !HasModalPanelOpen();
}

void MatchSceneManager::UpdateClockAndDrawIt(float delta) {
    if (!NeedToUpdateClock()) return;
    // Until a second is counted, neither the total nor the label changes and the mode hears no
    // tick.
    if (!clock_->AddFrameTime(delta)) return;
    PegoraCurrentMatch* match = CurrentMatch();
    // The total stops at INT32_MAX instead of overflowing; the label and the mode's tick still
    // run.
    if (match->totalSecondsPlayed < INT32_MAX) match->totalSecondsPlayed += 1;
    UpdateClockLabel();
    UpdateMultiplayerClock();
}

// ---- Frame loop ----

void MatchSceneManager::update() {
    // The swap destroys the old mode, so it waits for the start of a frame: a mode that calls
    // UseMode from one of its own methods is not deleted while that method runs. The move leaves
    // nextMode_ empty, so each swap happens once.
    if (nextMode_) mode_ = std::move(nextMode_);
    // Read before the steps, which all work from this copy and so agree on what the finger did
    // this frame.
    gesture_ = InputHandler->ReadGesture();
    if (NeedToUpdateClock()) {
        // The tick runs before the wait is worked out, so the wait uses the time just gathered:
        // with 0.4 s gathered, the next frame is asked for in 0.6 s.
        UpdateClockAndDrawIt(engine::Time::deltaTime());
        // Between two seconds the clock shows no change: a screen left alone wakes only for them.
        engine::Time::scheduleFrame(1.0f - clock_->tempAccumTimerSeconds);
    }
    UpdateRoundHoleSizeIfNeeded();
    OnClickAction();
    HandleBackBtnPressIfNeeded();
    UpdateMovingPinAnime();
    // Placed after the pin step, so a refill held back by a flying pin can run in the frame that
    // pin lands.
    UpdateRebuildAvailablePinsIfApplicable();
    HighlightRoundIfNeeded();
    UpdateNewGameAnimationIfNeeded();
    UpdateRemoveCoverAnime();
    UpdateShowTrophyAnime();
    ShowDiffMessageIfNeeded();
    UpdateCurrentMultiplayerTurn(false);
    UpdateMultiplayerGameDataIfNeeded(false);
}

void MatchSceneManager::UpdateRoundHoleSizeIfNeeded() {
    if (!gesture_.dragging() || !gesture_.pin) return;
    views_->ShowDropTarget(gesture_.target);
}

void MatchSceneManager::OnClickAction() {
    // Once the match has ended (won, or left) no pin moves: the winning row stays the code while
    // the end sequence plays and in review.
    pinMoves_->OnClickAction(gesture_,
                             !isFinishedMatch && !HasModalPanelOpen() && !ReviewModeOn && mode_->MayMovePins());
}

bool MatchSceneManager::MayChangeOpenRound() const {
    const PegoraCurrentMatch* match = CurrentMatch();
    // IsReady stands first because the later tests dereference parts that a switched-off screen
    // does not have. This is stricter than the test in OnClickAction: a pin in flight or a drag
    // also refuses, so the round is not replaced under a moving pin.
    return IsReady() && match && match->getCurrentRound() && !match->IsOver() && !match->isAnimatingMatchEnd &&
           !isFinishedMatch && !HasModalPanelOpen() && !ReviewModeOn && mode_->MayMovePins() &&
           !IsAnimationgDragPin() && !gesture_.dragging();
}

void MatchSceneManager::SetOpenRoundTo(const std::string& state) {
    PegoraCurrentMatch* match = CurrentMatch();
    PegoraMatchRoundGuess* open = match ? match->getCurrentRound() : nullptr;
    if (!open) return;
    // Does not ask whether the change is allowed; callers check MayChangeOpenRound first. The
    // model changes before the row and the tray, which are both brought into line with it.
    open->UpdateRoundPins(state);
    RedrawOpenRow();
    views_->SyncAvailablePinsWithOpenRound();
}

void MatchSceneManager::UpdateMovingPinAnime() { pinMoves_->UpdateMovingPinAnime(gesture_); }

void MatchSceneManager::HandleBackBtnPressIfNeeded() {
    // The screen's own flag is tested before the app-wide guard, so a repeat ignored here does not
    // claim that guard.
    if (!engine::Input::backKey() || HandledEscapePress) return;
    // The guard spans the whole app: a press that just left the previous screen does not act here.
    if (!pegoraGame->TryHandleEscapePress()) return;
    // Set before either branch, so a press that closes a dialog also blocks the next 0.5 s: after
    // a press at 10.0 s, one at 10.3 s is ignored. Otherwise a repeat could go on to leave the
    // match.
    SetEscapeAsHandled();
    if (parts_->messages.HasVisibleDialog()) {
        parts_->messages.CloseDialog();
        return;
    }
    OnBackBtnClick();
}

void MatchSceneManager::SetEscapeAsHandled() {
    HandledEscapePress = true;
    invoke(&MatchSceneManager::ResetEscapeFlag, 0.5f);
}

void MatchSceneManager::ResetEscapeFlag() { HandledEscapePress = false; }

void MatchSceneManager::OnBackBtnClick() {
    if (!IsReady()) return;
    parts_->sounds.playButtonSound();
    mode_->BackPressed(*this);
}

void MatchSceneManager::UpdateRebuildAvailablePinsIfApplicable() {
    PegoraCurrentMatch* match = CurrentMatch();
    // While a pin is moving the request stays set and is tried again next frame.
    if (!match || !match->isPendingAvailablePinsReset || IsAnimationgDragPin()) return;
    match->isPendingAvailablePinsReset = false;
    views_->RefillAvailablePins();
}

void MatchSceneManager::HighlightRoundIfNeeded() {
    const bool dragging = gesture_.dragging();
    // Acts only when dragging starts or stops, not on each frame of a drag.
    if (dragging == IsRoundHighlighted) return;
    // Returns without recording the change, so a drag whose pin is not there yet is tried again
    // next frame. The end animation below postpones the change in the same way.
    if (dragging && GetDraggingPinElement() == nullptr) return;
    const PegoraCurrentMatch* match = CurrentMatch();
    if (!match || match->isAnimatingMatchEnd) return;
    IsRoundHighlighted = dragging;
    views_->SetRoundHighlight(IsRoundHighlighted);
}

void MatchSceneManager::StartNewGameAnimationIfNeeded(bool isStartScreen) {
    const PegoraCurrentMatch* match = CurrentMatch();
    if (!match) return;
    // The new-game animation is for a board not played yet. One that goes on with time on its
    // clock or pins in its open round (back from the rules pages, or resumed) shows its covered
    // code at once, as a board resumed with finished rounds does.
    const PegoraMatchRoundGuess* open = match->getCurrentRound();
    bool pinsPlaced = false;
    if (open != nullptr)
        for (const PegoraGuessColorType* c : open->guessColor) pinsPlaced = pinsPlaced || (c && !(*c == PegoraGuessColorType::EMPTY));
    // Either sign is enough. Without an open round, only the clock decides.
    const bool underWay = match->totalSecondsPlayed > 0 || pinsPlaced;
    // The count passed on is raised to at least 2 for a board under way; the match itself is not
    // changed. One round with 15 s played passes 2, one untouched round passes 1, and four rounds
    // pass 4 either way.
    endSequence_->StartNewGameAnimationIfNeeded(isStartScreen, underWay ? std::max<std::size_t>(match->rounds.size(), 2)
                                                                        : match->rounds.size());
}

void MatchSceneManager::UpdateNewGameAnimationIfNeeded() { endSequence_->UpdateNewGameAnimationIfNeeded(); }

bool MatchSceneManager::HasModalPanelOpen() const {
    return endSequence_->IsEndPanelShown() || parts_->messages.HasVisibleDialog();
}

void MatchSceneManager::ChangeAvailablePinAlpha(bool show) { views_->ChangeAvailablePinAlpha(show); }

// ---- The match mode's hooks ----

void MatchSceneManager::UpdateMultiplayerGameDataIfNeeded(bool forceUpdate) { mode_->UpdateMatchData(*this, forceUpdate); }
void MatchSceneManager::UpdateCurrentMultiplayerTurn(bool isFinishAction) { mode_->UpdateTurn(*this, isFinishAction); }
void MatchSceneManager::UpdateMultiplayerClock() { mode_->ClockTicked(*this); }

void MatchSceneManager::OnRematchBtnClick() {
    if (!IsReady()) return;
    parts_->sounds.playButtonSound();
    mode_->RematchPressed(*this);
}

// ---- What a mode may change on the screen ----

void MatchSceneManager::ShowHeader(std::string_view text) { LevelLbl->setText(std::string(text)); }

void MatchSceneManager::KeepHeaderSizeFor(const std::vector<std::string_view>& texts) {
    // Copies the texts into strings, so the label does not depend on the caller's views staying
    // valid.
    LevelLbl->setBestFitTexts(std::vector<std::string>(texts.begin(), texts.end()));
}
void MatchSceneManager::SetFinishButtonUsable(bool usable) {
    FinishBtn->setInteractable(usable);  // the face takes the button's disabled tint
    PegoraUtil::ChangeTextAlpha(FinishBtnLbl.get(), usable ? 1.0f : 0.5f);
}
void MatchSceneManager::SetHelpButtonShown(bool shown) { HelpBtn->setActive(shown); }
void MatchSceneManager::SetClockColor(const PegoraRgba& color) { clock_->SetColor(color); }
void MatchSceneManager::ShowConnectionNotice(std::string_view text) {
    if (!ConnectionNotice) return;
    // Empty text hides the notice and leaves the old wording in the label. A layout with a notice
    // but no label still shows the notice.
    if (!text.empty() && ConnectionNoticeLbl) ConnectionNoticeLbl->setText(std::string(text));
    ConnectionNotice->setActive(!text.empty());
}

void MatchSceneManager::RedrawOpenRow() {
    // The open round can be without a row for a moment, since a new round's row comes 0.4 s after
    // the finished one's animation; nothing is drawn then.
    if (MatchRoundControl* row = views_->OpenRow()) row->UpdateRoundPins();
}

void MatchSceneManager::CallLater(float seconds, std::function<void()> call) { invoke(std::move(call), seconds); }

// Only parks the mode; the current one keeps answering until the next frame. A second call before
// then replaces the first, and a null mode leaves the current one in place.
void MatchSceneManager::UseMode(std::unique_ptr<PegoraMatchMode> mode) { nextMode_ = std::move(mode); }
