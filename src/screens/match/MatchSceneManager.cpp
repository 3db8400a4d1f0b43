// The match screen's controller: set-up, pin sizes, clock, frame loop, back key and new-game
// animation. Finishing rounds and the end of a match are in MatchEndOfMatch.cpp.
#include "screens/match/MatchSceneManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "persistence/PegoraSaveGameManager.h"
#include "platform/Services.h"
#include "rules/PegoraConfigConstants.h"
#include "rules/PegoraCurrentMatch.h"
#include "screens/match/MatchHubAccess.h"
#include "screens/match/MatchPinMoves.h"
#include "screens/match/ScrollPositionControl.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraTranslationManager.h"
#include "shell/PegoraUtil.h"

const PegoraRgba MatchSceneManager::CLOCK_RED_COLOR = PegoraUtil::ToColor("#DB3F00");
const PegoraRgba MatchSceneManager::CLOCK_REGULAR_COLOR = PegoraUtil::ToColor("#DDA900");

namespace {
// Views under a parent that are being dropped (destroyed at the end of this frame) no longer count
// as part of the screen.
bool isLive(const engine::View* v) { return v && !v->isDestroyPending(); }
}  // namespace

MatchSceneManager::MatchSceneManager() : pinMoves_(std::make_unique<MatchPinMoves>(*this)) {}

MatchSceneManager::~MatchSceneManager() = default;

PegoraCurrentMatch* MatchSceneManager::CurrentMatch() const { return MatchHubAccess::CurrentMatch(pegoraGame); }

void MatchSceneManager::awake() { SetUpScreen(); }

void MatchSceneManager::SetUpScreen() {
    pegoraGame = PegoraGameManager::pegoraGame;
    if (!pegoraGame) {
        platform::log().error("MatchSceneManager: no hub; the match screen stays empty");
        return;
    }
    // The top menu sits at the top edge whatever the layout's vertical offset; x stays as laid out.
    if (TopMenu) TopMenu->rect().setAnchoredPosition({TopMenu->rect().anchoredPosition().x, 0});
    SetGamePinSizes();
    PopulateAvailableGamePins();
    PopulateRounds();
    PopulateSolutionPins();
    tempAccumTimerSeconds = 0;
    UpdateClockLabel();
    ResetMatchControls();
    StartNewGameAnimationIfNeeded(true);
    UpdateMultiplayerGameDataIfNeeded(true);
    pegoraGame->SendEvent(PegoraAnalyticsEventType::SCREEN_MATCH);
    if (PegoraCurrentMatch* match = CurrentMatch(); match && match->isMultiplayerMatch)
        pegoraGame->SendEvent(PegoraAnalyticsEventType::START_MULTIPLAYER_MATCH);
}

// ---- Layout ----

float MatchSceneManager::ComputePinSize(float referenceWidth, int colorCount, int targetCount) {
    if (colorCount <= 0 || targetCount <= 0) return 0;
    return std::min(referenceWidth * 0.9f / static_cast<float>(colorCount),
                    referenceWidth * 0.61f * 0.9f / static_cast<float>(targetCount));
}

void MatchSceneManager::SetGamePinSizes() {
    PegoraCurrentMatch* match = CurrentMatch();
    if (!match || !pegoraGame) return;
    float width = 1080;
    if (AvailablePinPanel) {
        if (engine::Canvas* canvas = engine::Canvas::rootOf(*AvailablePinPanel)) width = canvas->referenceResolution().x;
    }
    const float size = ComputePinSize(width, pegoraGame->selectedDiff->diffColorNumber, match->boardRawData->targetCount);
    // A board without holes or colours keeps the previous size rather than zero-sized pins.
    if (size > 0) PinSize = size;
}

void MatchSceneManager::PopulateAvailableGamePins() {
    AvailablePinList.clear();
    PegoraCurrentMatch* match = CurrentMatch();
    if (!match || !pegoraGame) return;
    const PegoraDifficultyType* diff = pegoraGame->selectedDiff;
    for (int i = 1; i <= diff->diffColorNumber; ++i) {
        const PegoraGuessColorType* color = PegoraGuessColorType::GetValidPinByOrdinalSeq(match->boardRawData->shiftNum + i, diff);
        if (!color) {
            platform::log().error("MatchSceneManager: no colour " + std::to_string(i) + " for shift " +
                                  std::to_string(match->boardRawData->shiftNum));
            continue;
        }
        InstanciateAvailablePin(*color);
    }
}

void MatchSceneManager::InstanciateAvailablePin(const PegoraGuessColorType& color) {
    if (!AvailablePinTemplate || !AvailablePinPanel) return;
    AvailablePinControl& pin = engine::instantiate(*AvailablePinTemplate.get(), AvailablePinPanel.get());
    pin.view().setActive(true);
    pin.SetPinColor(color);
    pin.SetPinSize(PinSize);
    AvailablePinList.push_back(&pin.view());
}

void MatchSceneManager::PopulateRounds() {
    UpdateListTopPadding();
    RoundList.clear();
    PegoraCurrentMatch* match = CurrentMatch();
    if (!match) return;
    for (auto& round : match->rounds) InstanciateRoundGuess(round.get());
}

void MatchSceneManager::InstanciateRoundGuess(PegoraMatchRoundGuess* round) {
    if (!RoundTemplate || !GridListContent || !round) return;
    const float templateHeight = RoundTemplate->view().rect().size().y;
    MatchRoundControl& row = engine::instantiate(*RoundTemplate.get(), GridListContent.get());
    row.view().setActive(true);
    row.view().setAsFirstSibling();
    row.view().rect().setHeight(std::min(templateHeight, PinSize * 1.8f));
    row.GuessPinSize = PinSize;
    row.InitializeRound(round);
    RoundList.push_back(&row.view());
}

void MatchSceneManager::UpdateListTopPadding() {
    if (GuessListContent && GridListContent) {
        engine::Padding padding = GuessListContent->padding();
        padding.top = static_cast<int>(GridListContent->rect().size().x * 0.3f);
        GuessListContent->setPadding(padding);
    }
    invoke(&MatchSceneManager::SetScrollToInicialPos, 0.1f);
}

void MatchSceneManager::SetScrollToInicialPos() {
    if (!ScrollBar) return;
    if (auto* scroll = ScrollBar->getComponent<ScrollPositionControl>()) scroll->AnimateToStartPosition();
}

void MatchSceneManager::PopulateSolutionPins() {
    SolutionPinList.clear();
    PegoraCurrentMatch* match = CurrentMatch();
    if (!match) return;
    for (const PegoraGuessColorType* color : match->boardRawData->targetColors)
        InstanciateSolutionPin(color ? *color : PegoraGuessColorType::EMPTY);
}

void MatchSceneManager::InstanciateSolutionPin(const PegoraGuessColorType& color) {
    if (!SolutionPinTemplate || !SolutionPinPanel) return;
    engine::Image& pin = engine::instantiate(*SolutionPinTemplate.get(), SolutionPinPanel.get());
    pin.view().setActive(true);
    pin.setSprite(color == PegoraGuessColorType::EMPTY ? MatchHubAccess::PinHoleSprite(pegoraGame)
                                                       : MatchHubAccess::ColorPinSprite(pegoraGame, color.ordinal));
    SolutionPinList.push_back(&pin.view());
}

void MatchSceneManager::UpdateSolutionWithCorrectColors() {
    PegoraCurrentMatch* match = CurrentMatch();
    if (!match) return;
    const auto& code = match->boardRawData->targetColors;
    for (std::size_t i = 0; i < SolutionPinList.size() && i < code.size(); ++i) {
        engine::View* v = SolutionPinList[i];
        auto* img = v ? v->getComponent<engine::Image>() : nullptr;
        if (!img) continue;
        const int ordinal = code[i] ? code[i]->ordinal : 0;
        img->setSprite(ordinal == 0 ? MatchHubAccess::PinHoleSprite(pegoraGame)
                                    : MatchHubAccess::ColorPinSprite(pegoraGame, ordinal));
    }
}

void MatchSceneManager::UpdateSolutionWithRandomColor() {
    if (!AvailablePinPanel) return;
    AvailablePinControl* pins[16] = {};
    int n = 0;
    for (std::size_t i = 0; i < AvailablePinPanel->childCount() && n < 16; ++i) {
        engine::View* child = AvailablePinPanel->child(i);
        if (!isLive(child)) continue;
        if (auto* pin = child->getComponent<AvailablePinControl>()) pins[n++] = pin;
    }
    if (n == 0) return;
    platform::Random* random = platform::services().random;
    for (engine::View* v : SolutionPinList) {
        auto* img = v ? v->getComponent<engine::Image>() : nullptr;
        if (!img) continue;
        const int k = random ? std::clamp(random->uniformInt(0, n), 0, n - 1) : 0;
        img->setSprite(MatchHubAccess::ColorPinSprite(pegoraGame, pins[k]->GetPinColor().ordinal));
    }
}

void MatchSceneManager::ResetMatchControls() {
    isFinishedMatch = false;
    if (!pegoraGame || !pegoraGame->translationManager) return;
    const PegoraTranslationManager& texts = *pegoraGame->translationManager;
    PegoraCurrentMatch* match = CurrentMatch();
    if (LevelLbl) {
        LevelLbl->setText(PegoraUtil::UpperCaseFirst(texts.GetDiffText(pegoraGame->selectedDiff)) + " " +
                          std::to_string(match ? match->GetBoardId() : 0));
    }
    if (FinishBtnLbl) FinishBtnLbl->setText(std::string(texts.GetFinishBtnTxt()));
    if (ExitBtnLbl) ExitBtnLbl->setText(std::string(texts.GetExitBtnTxt()));
}

// ---- Clock ----

void MatchSceneManager::UpdateClockLabel() {
    PegoraCurrentMatch* match = CurrentMatch();
    if (!clockLabel || !match) return;
    // The two-player turn clock is drawn by UpdateMultiplayerClock.
    if (match->isMultiplayerMatch) return;
    clockLabel->setText(PegoraUtil::formatTime(match->totalSecondsPlayed));
}

bool MatchSceneManager::NeedToUpdateClock() const {
    return CurrentMatch() != nullptr && !isFinishedMatch && !HasModalPanelOpen();
}

void MatchSceneManager::UpdateClockAndDrawIt(float delta) {
    if (!NeedToUpdateClock()) return;
    // A NaN delta must not poison the accumulator.
    float a = std::isfinite(delta) ? std::max(tempAccumTimerSeconds + delta, 0.0f) : 0.0f;
    if (a >= 2.0f) a = 0;
    tempAccumTimerSeconds = a;
    if (a < 1.0f) return;
    tempAccumTimerSeconds = a - 1.0f;
    PegoraCurrentMatch* match = CurrentMatch();
    if (match->totalSecondsPlayed < INT32_MAX) match->totalSecondsPlayed += 1;
    UpdateClockLabel();
    UpdateMultiplayerClock();
}

// ---- Frame loop ----

void MatchSceneManager::update() {
    UpdateClockAndDrawIt(engine::Time::deltaTime());
    UpdateRoundHoleSizeIfNeeded();
    OnClickAction();
    HandleBackBtnPressIfNeeded();
    UpdateMovingPinAnime();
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
    if (!InputHandler || !InputHandler->StartedTouchObject || !InputHandler->isDraggingPin) return;
    if (RoundList.empty()) return;
    engine::View* last = RoundList[RoundList.size() - 1];
    if (auto* row = last ? last->getComponent<MatchRoundControl>() : nullptr)
        row->UpdateHolePinSizes(InputHandler->DragDestinyObjObject.get());
}

void MatchSceneManager::HandleBackBtnPressIfNeeded() {
    if (!engine::Input::backKey() || HandledEscapePress) return;
    SetEscapeAsHandled();
    if (MatchHubAccess::HasVisibleDialog(pegoraGame)) {
        MatchHubAccess::CloseDialog(pegoraGame);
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
    MatchHubAccess::PlayButtonSound(pegoraGame);
    if (!pegoraGame) return;
    PegoraCurrentMatch* match = CurrentMatch();
    if (match && match->isMultiplayerMatch) {
        // Leaving a running two-player match is the server client's; the flow decides what follows.
        pegoraGame->SendEvent(PegoraAnalyticsEventType::EXIT_ONGOING_MULTIPLAYER_MATCH);
        return;
    }
    const int boardId = match ? match->GetBoardId() : -1;
    if (match && pegoraGame->saveGameManager &&
        pegoraGame->saveGameManager->HasOnGoingBoard(*pegoraGame->selectedDiff, boardId))
        match->SaveMatchHeaderOnly();
    pegoraGame->SendEvent(PegoraAnalyticsEventType::EXIT_UNFINISHED_MATCH, "BOARD_ID", std::to_string(boardId));
    pegoraGame->SetCurrentScreen(SELECTBOARD_SCREEN);
}

void MatchSceneManager::UpdateRebuildAvailablePinsIfApplicable() {
    PegoraCurrentMatch* match = CurrentMatch();
    if (!match || !match->isPendingAvailablePinsReset || IsAnimationgDragPin() || !AvailablePinPanel) return;
    match->isPendingAvailablePinsReset = false;
    const PegoraMatchRoundGuess* open = match->getCurrentRound();
    const bool repetition = pegoraGame->selectedDiff->allowsColorRepetition;
    for (std::size_t i = 0; i < AvailablePinPanel->childCount(); ++i) {
        engine::View* child = AvailablePinPanel->child(i);
        auto* pin = isLive(child) ? child->getComponent<AvailablePinControl>() : nullptr;
        if (!pin || !pin->IsEmpty) continue;
        if (repetition || !open || open->GetUsedColorCount(pin->GetPinColor()) == 0) pin->ResetEmptyEmptyHole();
    }
}

void MatchSceneManager::HighlightRoundIfNeeded() {
    if (!InputHandler || InputHandler->isDraggingPin == IsRoundHighlighted) return;
    if (InputHandler->isDraggingPin && GetDraggingPinElement() == nullptr) return;
    PegoraCurrentMatch* match = CurrentMatch();
    if (!match || match->isAnimatingMatchEnd) return;
    IsRoundHighlighted = InputHandler->isDraggingPin;
    const int openRound = static_cast<int>(match->rounds.size()) - 1;
    for (engine::View* v : RoundList) {
        if (auto* row = v ? v->getComponent<MatchRoundControl>() : nullptr) row->SetRoundHighlight(openRound, IsRoundHighlighted);
    }
}

void MatchSceneManager::moveSolutionCover(float dx) {
    if (SolutionCover) SolutionCover->rect().translate({dx, 0});
}

void MatchSceneManager::StartNewGameAnimationIfNeeded(bool isStartScreen) {
    engine::Engine* eng = engine::Engine::current();
    NewGameAnimeDistance = eng ? eng->screenSize().x * 0.78f : 0.0f;
    PegoraCurrentMatch* match = CurrentMatch();
    if (!match) return;
    if (match->rounds.size() > 1) {
        if (!isStartScreen) moveSolutionCover(-NewGameAnimeDistance);
        UpdateSolutionWithCorrectColors();
        return;
    }
    UpdateSolutionWithRandomColor();
    if (isStartScreen) moveSolutionCover(NewGameAnimeDistance);
    StartNewGameAnimationTime = LastAnimeUpdateTime = engine::Time::time();
    IsAnimationNewGame = true;
    colorChanges = 0;
}

void MatchSceneManager::UpdateNewGameAnimationIfNeeded() {
    if (!IsAnimationNewGame) return;
    constexpr float D = PegoraConfigConstants::NEW_GAME_ANIME_DURATION_SEC;
    const float t = engine::Time::time();
    float step;
    if (t - StartNewGameAnimationTime >= D) {
        IsAnimationNewGame = false;
        step = StartNewGameAnimationTime + D - LastAnimeUpdateTime;
    } else {
        step = t - LastAnimeUpdateTime;
    }
    moveSolutionCover(-(step * NewGameAnimeDistance / D));
    if (IsAnimationNewGame) {
        const int k = static_cast<int>((t - StartNewGameAnimationTime) / (D / 6.0f));
        if (colorChanges < k) {
            UpdateSolutionWithRandomColor();
            colorChanges = k;
        }
    } else {
        UpdateSolutionWithCorrectColors();
    }
    LastAnimeUpdateTime = t;
}

bool MatchSceneManager::HasModalPanelOpen() const {
    if (EndGamePanel && EndGamePanel->activeSelf()) return true;
    return MatchHubAccess::HasVisibleDialog(pegoraGame);
}

void MatchSceneManager::ChangeAvailablePinAlpha(bool show) {
    for (engine::View* v : AvailablePinList) {
        if (auto* pin = v ? v->getComponent<AvailablePinControl>() : nullptr) pin->ChangeAlpha(show);
    }
}

// ---- Pin moves ----

void MatchSceneManager::OnClickAction() { pinMoves_->OnClickAction(); }
void MatchSceneManager::UpdateMovingPinAnime() { pinMoves_->UpdateMovingPinAnime(); }
bool MatchSceneManager::IsAnimationgDragPin() const { return pinMoves_->IsAnimationgDragPin(); }
engine::View* MatchSceneManager::GetDraggingPinElement() const { return pinMoves_->GetDraggingPinElement(); }
void MatchSceneManager::StartMovingPinAnimation(engine::View* OriginPin, engine::View* DestinyPin,
                                                const PegoraGuessColorType& pinColor) {
    pinMoves_->StartMovingPinAnimation(OriginPin, DestinyPin, pinColor);
}
engine::View* MatchSceneManager::GetAvailablePinObject(const PegoraGuessColorType& color) const {
    return pinMoves_->GetAvailablePinObject(color);
}
engine::View* MatchSceneManager::GetCurrentRoundGuessPinObject(int pinIndex) const {
    return pinMoves_->GetCurrentRoundGuessPinObject(pinIndex);
}

// ---- Two-player match: these join with the multiplayer flow; a single-player match needs none ----

void MatchSceneManager::UpdateMultiplayerGameDataIfNeeded(bool /*forceUpdate*/) {}
void MatchSceneManager::UpdateCurrentMultiplayerTurn(bool /*isFinishAction*/) {}
void MatchSceneManager::UpdateMultiplayerClock() {}
void MatchSceneManager::OnRematchBtnClick() { MatchHubAccess::PlayButtonSound(pegoraGame); }
bool MatchSceneManager::IsPlayerTurn() const { return true; }
bool MatchSceneManager::WinMultiplayerMatch() const { return false; }
