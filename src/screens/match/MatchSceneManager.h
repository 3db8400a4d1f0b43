// The match screen's controller: set-up, pin sizes, clock, frame loop, back key, new-game and
// end-of-match animations, finishing rounds, the end panel's buttons and the one-time dialogs.
#pragma once

#include <memory>
#include <string_view>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/LayoutGroup.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ScrollRect.h"
#include "engine/View.h"
#include "rules/PegoraColorText.h"
#include "rules/PegoraGuessColorType.h"
#include "rules/PegoraMatchRoundGuess.h"
#include "screens/match/AvailablePinControl.h"
#include "screens/match/DragPinControl.h"
#include "screens/match/MatchInputHandler.h"
#include "screens/match/MatchRoundControl.h"

class PegoraGameManager;
class PegoraCurrentMatch;
class MatchPinMoves;
class ControlEndPanelAnimation;

// One instance per load of the match screen, on a view of the "MatchScene" layout, which wires its
// layout references. It shows the hub's currentMatch (filled before the screen was asked for) and
// lives until another screen is loaded; nothing of it is stored: rounds, time and progress live in
// the match and the stores. Everything runs on the main thread in the frame loop; its delayed
// calls are dropped with it.
//
// Pin moves (taps, drags, moving pins) are delegated to a MatchPinMoves it owns; the touch reader
// (InputHandler) is a separate component whose fields it reads. The two-player operations return
// at once for a single-player match.
class MatchSceneManager : public engine::Component {
public:
    // Clock colour while 5 seconds or fewer are left of a two-player turn.
    static const PegoraRgba CLOCK_RED_COLOR;
    // Clock colour once a two-player turn clock goes back above 5 seconds.
    static const PegoraRgba CLOCK_REGULAR_COLOR;

    // ---- Layout references (set by the layout builder, never created by code) ----
    engine::Ref<MatchInputHandler> InputHandler;
    // The round list's scroll area (its ScrollRect is on this view).
    engine::Ref<engine::View> ScrollAreaContent;
    // Parent of the round rows; GuessListContent is its vertical layout.
    engine::Ref<engine::View> GridListContent;
    engine::Ref<engine::VerticalLayoutGroup> GuessListContent;
    // Scrollbar of the round list; carries a ScrollPositionControl.
    engine::Ref<engine::Scrollbar> ScrollBar;
    engine::Ref<engine::View> AvailablePinPanel;
    engine::Ref<engine::View> SolutionPinPanel;
    // Cover over the solution pins, moved sideways (screen pixels) by the animations.
    engine::Ref<engine::View> SolutionCover;
    // The screen's canvas; moving pins are parented here.
    engine::Ref<engine::View> parentCanvas;
    // The end-of-match panel (carries ControlEndPanelAnimation); active means modal.
    engine::Ref<engine::View> EndGamePanel;
    engine::Ref<engine::View> NextBoardBtn;
    engine::Ref<engine::View> RematchBtn;
    engine::Ref<engine::View> HelpBtn;
    engine::Ref<engine::Label> EndTitleLbl;
    engine::Ref<engine::Label> EndLevelLbl;
    engine::Ref<engine::Label> EndTimeLbl;
    engine::Ref<engine::Label> EndRoundLbl;
    engine::Ref<engine::Label> ReviewBtnTxt;
    engine::Ref<engine::Label> HomeBtnTxt;
    engine::Ref<engine::Label> NextBtnTxt;
    engine::Ref<engine::Label> RematchBtnTxt;
    engine::Ref<engine::Label> clockLabel;
    engine::Ref<engine::Label> LevelLbl;
    engine::Ref<engine::Button> FinishBtn;
    engine::Ref<engine::Label> FinishBtnLbl;
    engine::Ref<engine::Label> ExitBtnLbl;
    engine::Ref<engine::View> TopMenu;
    // Templates copied by code (inactive views of the layout).
    engine::Ref<MatchRoundControl> RoundTemplate;
    engine::Ref<AvailablePinControl> AvailablePinTemplate;
    engine::Ref<engine::Image> SolutionPinTemplate;
    engine::Ref<DragPinControl> DragPinTemplate;

    // ---- State ----
    // The hub, from its static reference; set on creation.
    PegoraGameManager* pegoraGame = nullptr;
    // The available pins, in creation order.
    engine::RefList<engine::View> AvailablePinList;
    // The round rows, in creation order; the last one is the open round's row.
    engine::RefList<engine::View> RoundList;
    // The solution pins, one per code position.
    engine::RefList<engine::View> SolutionPinList;
    // Side of one guess pin and one available pin, canvas units.
    float PinSize = 100;
    // Time gathered towards the next clock second.
    float tempAccumTimerSeconds = 0;
    // The match has ended on this screen; stops the clock.
    bool isFinishedMatch = false;
    // A back-key action was handled; blocks repeats for 0.5 s.
    bool HandledEscapePress = false;
    // The rows other than the open round are shaded for a drag.
    bool IsRoundHighlighted = false;
    bool IsAnimationNewGame = false;
    float StartNewGameAnimationTime = 0;
    // Horizontal distance, screen pixels, by which the solution cover moves.
    float NewGameAnimeDistance = 0;
    float LastAnimeUpdateTime = 0;
    // Random recolourings done by the running new-game animation.
    int colorChanges = 0;
    bool IsAnimatingRemoveCoverGame = false;
    bool IsAnimatingTrophyShowGame = false;
    float StartEndGameAnimationTime = 0;
    // Review after a won match: the board is shown, pins cannot be changed.
    bool ReviewModeOn = false;
    // The first-time difficulty dialog was already considered on this screen.
    bool ShowedDiffMessage = false;
    float LastUpdateMultiplayerTurnTime = 0;
    bool InTurnLastSeconds = false;

    MatchSceneManager();
    ~MatchSceneManager() override;
    MatchSceneManager(const MatchSceneManager&) = delete;
    MatchSceneManager& operator=(const MatchSceneManager&) = delete;

    // The pin-move unit this controller delegates to.
    MatchPinMoves& PinMoves() { return *pinMoves_; }
    // The hub's current match, or nullptr.
    PegoraCurrentMatch* CurrentMatch() const;

    // ---- Set-up and layout ----
    // Runs the set-up steps in order (called on creation).
    void SetUpScreen();
    // PinSize := min(W × 0.9 / C, W × 0.61 × 0.9 / T).
    void SetGamePinSizes();
    // The pin size for a reference width, colour count and code length (0 when either is 0 or less).
    static float ComputePinSize(float referenceWidth, int colorCount, int targetCount);
    void PopulateAvailableGamePins();
    void InstanciateAvailablePin(const PegoraGuessColorType& color);
    void PopulateRounds();
    void InstanciateRoundGuess(PegoraMatchRoundGuess* round);
    void UpdateListTopPadding();
    void SetScrollToInicialPos();
    void PopulateSolutionPins();
    void InstanciateSolutionPin(const PegoraGuessColorType& color);
    void UpdateSolutionWithRandomColor();
    void UpdateSolutionWithCorrectColors();
    // Header, captions; clears isFinishedMatch.
    void ResetMatchControls();

    // ---- Clock ----
    void UpdateClockLabel();
    // Counts at most one second per frame; a frame bringing the gathered time to 2 s drops it.
    void UpdateClockAndDrawIt(float delta);
    bool NeedToUpdateClock() const;

    // ---- Frame loop steps ----
    void UpdateRoundHoleSizeIfNeeded();
    void HandleBackBtnPressIfNeeded();
    void SetEscapeAsHandled();
    void ResetEscapeFlag();
    // Bound to the exit button; also the back key's action.
    void OnBackBtnClick();
    void UpdateRebuildAvailablePinsIfApplicable();
    void HighlightRoundIfNeeded();
    void StartNewGameAnimationIfNeeded(bool isStartScreen);
    void UpdateNewGameAnimationIfNeeded();
    // The end panel is active, or the message manager shows a dialog.
    bool HasModalPanelOpen() const;
    // Every available pin at full opacity (true) or 0.25.
    void ChangeAvailablePinAlpha(bool show);

    // ---- Pin moves (forwarded to MatchPinMoves) ----
    void OnClickAction();
    void UpdateMovingPinAnime();
    bool IsAnimationgDragPin() const;
    engine::View* GetDraggingPinElement() const;
    void StartMovingPinAnimation(engine::View* OriginPin, engine::View* DestinyPin, const PegoraGuessColorType& pinColor);
    engine::View* GetAvailablePinObject(const PegoraGuessColorType& color) const;
    engine::View* GetCurrentRoundGuessPinObject(int pinIndex) const;

    // ---- Finishing rounds and the end of a match ----
    // Bound to FinishBtn.
    void OnFinishButtonClick();
    // Copies the previous guess into an empty open round; true when the press was used for it.
    bool CopyLastRoundGuess();
    void BeginFinishRoundAnimation();
    // Delayed: the new open round's row slides in.
    void StartNewRoundAnimation();
    void DoFinishMatch();
    void StartEndGameAnimation();
    void UpdateRemoveCoverAnime();
    void StartShowStarAnimation();
    void UpdateShowTrophyAnime();
    void ShowEndPanel();
    // End-panel buttons.
    void ReviewMatchBoard();
    void StartNextMatch();
    void ResetMatchAvailablePins();
    void ResetMatchRounds();
    // Delayed after a match end: the rating prompt while the end panel is still shown.
    void ShowRateIfNeeded();
    // One-time difficulty dialogs.
    void ShowDiffMessageIfNeeded();
    void ShowFirstTimeMediumGameMessage();
    void ShowFirstTimeHardGameMessage();
    // Bound to the help button.
    void OnHelpBtnClick();
    void ShowHelpMessagePanel();
    // OK of this screen's dialogs: button sound, then the dialog closes 0.2 s later.
    void OnDialogMsgOkBtnPress();
    void CloseDialog();

    // ---- Two-player match (return at once for a single-player match) ----
    void UpdateMultiplayerGameDataIfNeeded(bool forceUpdate);
    void UpdateCurrentMultiplayerTurn(bool isFinishAction);
    void UpdateMultiplayerClock();
    // Bound to RematchBtn.
    void OnRematchBtnClick();
    // Whether the player may move pins now (always true for a single-player match).
    bool IsPlayerTurn() const;
    // Whether this player won the two-player match (false for a single-player match).
    bool WinMultiplayerMatch() const;

protected:
    void awake() override;
    void update() override;

private:
    // Moves the cover by a horizontal screen-pixel offset.
    void moveSolutionCover(float dx);
    // The first-time dialog shared by MEDIUM and HARD.
    void showOneTimeDialog(std::string_view title, std::string_view text);

    std::unique_ptr<MatchPinMoves> pinMoves_;
};
