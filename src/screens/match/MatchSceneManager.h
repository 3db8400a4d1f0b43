// The match screen's controller: set-up, frame loop, back key, finishing rounds, the end of a
// match, the end panel's buttons and the one-time dialogs; its parts do the rest.
#pragma once

#include <functional>
#include <memory>
#include <optional>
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
#include "screens/match/MatchBoardViews.h"
#include "screens/match/MatchClock.h"
#include "screens/match/MatchEndSequence.h"
#include "screens/match/MatchHubParts.h"
#include "screens/match/MatchInputHandler.h"
#include "screens/match/MatchPinMoves.h"
#include "screens/match/MatchRoundControl.h"
#include "screens/match/PegoraMatchMode.h"

class PegoraGameManager;
class PegoraCurrentMatch;

// One instance per load of the match screen, on a view of the "MatchScene" layout, which wires its
// layout references. It shows the hub's currentMatch (filled before the screen was asked for) and
// lives until another screen is loaded; nothing of it is stored: rounds, time and progress live in
// the match and the stores. Everything runs on the main thread in the frame loop; its delayed
// calls are dropped with it.
//
// When it wakes it checks the hub's parts and its layout references once (a missing one is logged
// and the screen is switched off), then builds its parts, each handed only what it uses (the
// match in play, the managers it calls, its views of the layout): the board views (available pins,
// round rows, solution row), the clock, the end sequence (solution cover, trophy pause, end panel)
// and the pin moves. The touch reader (InputHandler) hands it one gesture per frame. What differs
// between a board and a two-player match sits in the match mode chosen for the match
// (PegoraMatchMode). Public are the layout references, what the layout's buttons, the keyboard
// control and the match modes call, and the parts; every other step is its own.
class MatchSceneManager : public engine::Component, private MatchModeScreen {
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
    // "Show the code", in the header beside the clock; hidden where the mode does not allow it.
    engine::Ref<engine::View> ShowCodeBtn;
    engine::Ref<engine::Label> ShowCodeBtnLbl;
    engine::Ref<engine::Label> EndTitleLbl;
    engine::Ref<engine::Label> EndLevelLbl;
    engine::Ref<engine::Label> EndTimeLbl;
    engine::Ref<engine::Label> EndRoundLbl;
    // The code's pins on the end card of a game ended unsolved (hidden otherwise).
    engine::Ref<engine::View> EndCodeRow;
    // The board's par on a pill over the card's corner, and the second star beside it when the
    // board was won in par or fewer rounds; both hidden for a match without a par.
    engine::Ref<engine::View> EndParBadge;
    engine::Ref<engine::Label> EndParLbl;
    engine::Ref<engine::View> EndParStar;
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
    // A notice over the middle of the round list (a two-player match that cannot reach the
    // server); hidden unless a mode shows it. Optional: a layout without it shows no notice.
    engine::Ref<engine::View> ConnectionNotice;
    engine::Ref<engine::Label> ConnectionNoticeLbl;
    // Templates copied by code (inactive views of the layout).
    engine::Ref<MatchRoundControl> RoundTemplate;
    engine::Ref<AvailablePinControl> AvailablePinTemplate;
    engine::Ref<engine::Image> SolutionPinTemplate;
    engine::Ref<DragPinControl> DragPinTemplate;

    // ---- State the screen's keyboard control and the tests read ----
    // The match has ended on this screen (won, or left); stops the clock.
    bool isFinishedMatch = false;
    // Review after a won match: the board is shown, pins cannot be changed.
    bool ReviewModeOn = false;

    MatchSceneManager();
    ~MatchSceneManager() override;
    MatchSceneManager(const MatchSceneManager&) = delete;
    MatchSceneManager& operator=(const MatchSceneManager&) = delete;

    // ---- Parts (present once the screen has woken with everything it needs) ----
    // Whether the screen woke with its hub parts, layout references and a match.
    bool IsReady() const { return views_ != nullptr; }
    MatchBoardViews& BoardViews() { return *views_; }
    MatchClock& Clock() { return *clock_; }
    MatchEndSequence& EndSequence() { return *endSequence_; }
    MatchPinMoves& PinMoves() { return *pinMoves_; }

    // ---- Bound to the layout's buttons (the exit button's also the back key's action) ----
    void OnBackBtnClick();
    void OnFinishButtonClick();
    void OnHelpBtnClick();
    // End-panel buttons.
    void ReviewMatchBoard();
    void StartNextMatch();
    void OnRematchBtnClick();
    // "Show the code" (its button and the S key): a confirmation, then the game ends unsolved.
    void OnShowCodeBtnClick();
    // Whether the code may be shown now: a board or free-play game in play, not over, no review.
    bool MayShowTheCodeNow() const;
    // Whether the player may change the open round now: pins may move (no dialog or end panel, no
    // review, the player's own turn) and none is on its way or carried.
    bool MayChangeOpenRound() const;
    // Sets the open round's pins to a round string (an undo or redo): the model, its row and the
    // tray's used-up colours.
    void SetOpenRoundTo(const std::string& state);

    // ---- Steps the frame loop runs, open to callers that drive them ----
    // Counts at most one second per frame; a frame bringing the gathered time to 2 s drops it.
    void UpdateClockAndDrawIt(float delta);
    // Whether any moving pin is still in flight.
    bool IsAnimationgDragPin() const { return pinMoves_->IsAnimationgDragPin(); }
    // The first moving pin being dragged, or nullptr.
    engine::View* GetDraggingPinElement() const { return pinMoves_->GetDraggingPinElement(); }

    // ---- What a match mode (and a test in its place) may do on the screen ----
    // Every available pin at full opacity (true) or 0.25.
    void ChangeAvailablePinAlpha(bool show) override;
    // The finished round's row animation; then the end sequence when the match is won, else the
    // new open round's row 0.4 s later.
    void BeginFinishRoundAnimation() override;
    void FinishLastRoundAnimation() override;

protected:
    void awake() override;
    void update() override;

private:
    // The hub's current match, or nullptr.
    PegoraCurrentMatch* CurrentMatch() const;

    // ---- Set-up (on creation; the pin sizes, pins and rows again for the next board) ----
    // Runs the set-up steps in order, once the check on waking has passed.
    void SetUpScreen();
    void SetGamePinSizes() { views_->SetGamePinSizes(); }
    // One available pin per colour in play, in palette order.
    void PopulateAvailableGamePins();
    void InstanciateAvailablePin(const PegoraGuessColorType& color) { views_->InstanciateAvailablePin(color); }
    // The list's top inset, then one row per round of the match (the open round on top).
    void PopulateRounds();
    void InstanciateRoundGuess(PegoraMatchRoundGuess* round) { views_->InstanciateRoundGuess(round); }
    // One solution pin per position of the code.
    void PopulateSolutionPins();
    void InstanciateSolutionPin(const PegoraGuessColorType& color) { views_->InstanciateSolutionPin(color); }
    void UpdateSolutionWithRandomColor() { views_->UpdateSolutionWithRandomColor(); }
    void UpdateSolutionWithCorrectColors() { views_->UpdateSolutionWithCorrectColors(); }
    // The next board's pins and rows in place of the finished match's.
    void ResetMatchAvailablePins();
    void ResetMatchRounds();
    // The list's top inset, then the scroll back to its start 0.1 s later.
    void UpdateListTopPadding();
    void SetScrollToInicialPos();
    // Header, captions; clears isFinishedMatch.
    void ResetMatchControls();

    // ---- Clock ----
    void UpdateClockLabel();
    bool NeedToUpdateClock() const;

    // ---- Frame loop steps ----
    void UpdateRoundHoleSizeIfNeeded();
    void HandleBackBtnPressIfNeeded();
    void SetEscapeAsHandled();
    void ResetEscapeFlag();
    void UpdateRebuildAvailablePinsIfApplicable();
    void HighlightRoundIfNeeded();
    void StartNewGameAnimationIfNeeded(bool isStartScreen);
    void UpdateNewGameAnimationIfNeeded();
    // The end panel is active, or the message manager shows a dialog.
    bool HasModalPanelOpen() const;

    // ---- Pin moves (the pin-move part's, with this frame's gesture) ----
    void OnClickAction();
    void UpdateMovingPinAnime();
    void StartMovingPinAnimation(engine::View* OriginPin, engine::View* DestinyPin, const PegoraGuessColorType& pinColor) {
        pinMoves_->StartMovingPinAnimation(OriginPin, DestinyPin, pinColor);
    }
    engine::View* GetAvailablePinObject(const PegoraGuessColorType& color) const {
        return views_->GetAvailablePinByColor(color);
    }
    engine::View* GetCurrentRoundGuessPinObject(int pinIndex) const {
        return views_->GetCurrentRoundGuessPinObject(pinIndex);
    }

    // ---- Finishing rounds and the end of a match ----
    // Copies the previous guess into an empty open round; true when the press was used for it.
    bool CopyLastRoundGuess();
    // Delayed: the new open round's row slides in.
    void StartNewRoundAnimation();
    // Makes the rows missing for finished rounds (rounds finished faster than rows slide in).
    void MakeRowsOfFinishedRounds();
    void DoFinishMatch();
    // The game ended unsolved (the code shown, a round limit reached): the end sequence as not won.
    void DoEndUnsolved();
    // The end panel's texts and buttons from a mode's content, then the end sequence 0.2 s later.
    void ShowEndOfMatch(const MatchEndPanelContent& panel);
    void PlaceEndPanelReview(bool showReview);
    // The code's pins on the end card in place of the level line (a game ended unsolved), or the
    // level line alone.
    void ShowCodeOnEndCard(bool show);
    // The confirmation's yes: the rules end the game unsolved, the end sequence follows.
    void ConfirmShowCode();
    // The end card without its big button: the Review/Home row takes its place, the card shrinks.
    void CloseEndCardGap();
    void StartEndGameAnimation();
    void UpdateRemoveCoverAnime();
    void StartShowStarAnimation();
    void UpdateShowTrophyAnime();
    void ShowEndPanel();
    // Delayed after a match end: the rating prompt while the end panel is still shown.
    void ShowRateIfNeeded();
    // One-time difficulty dialogs.
    void ShowDiffMessageIfNeeded();
    void ShowFirstTimeMediumGameMessage();
    void ShowFirstTimeHardGameMessage();
    void ShowHelpMessagePanel();
    // OK of this screen's dialogs: button sound, then the dialog closes 0.2 s later.
    void OnDialogMsgOkBtnPress();
    void CloseDialog();

    // ---- The match mode's hooks (nothing for a board) ----
    void UpdateMultiplayerGameDataIfNeeded(bool forceUpdate);
    void UpdateCurrentMultiplayerTurn(bool isFinishAction);
    void UpdateMultiplayerClock();

    // The check made once on waking: every hub part and layout reference the screen uses, and a
    // current match. False (each missing one logged) switches the screen off.
    bool checkWiring();
    // The first-time dialog shared by MEDIUM, HARD and help.
    void showOneTimeDialog(std::string_view title, std::string_view text);

    // ---- MatchModeScreen ----
    void ShowHeader(std::string_view text) override;
    void KeepHeaderSizeFor(const std::vector<std::string_view>& texts) override;
    void SetFinishButtonUsable(bool usable) override;
    void SetHelpButtonShown(bool shown) override;
    void SetClockColor(const PegoraRgba& color) override;
    void ShowConnectionNotice(std::string_view text) override;
    void RedrawOpenRow() override;
    bool IsReviewModeOn() const override { return ReviewModeOn; }
    void StopClock() override { isFinishedMatch = true; }
    void CallLater(float seconds, std::function<void()> call) override;
    void UseMode(std::unique_ptr<PegoraMatchMode> mode) override;
    void ShowNewMatch() override;

    // The hub, from its static reference; set on creation.
    PegoraGameManager* pegoraGame = nullptr;
    // A back-key action was handled; blocks repeats for 0.5 s.
    bool HandledEscapePress = false;
    // The rows other than the open round are shaded for a drag.
    bool IsRoundHighlighted = false;
    // The first-time difficulty dialog was already considered on this screen.
    bool ShowedDiffMessage = false;
    std::optional<MatchHubParts> parts_;
    std::unique_ptr<MatchBoardViews> views_;
    std::unique_ptr<MatchClock> clock_;
    std::unique_ptr<MatchEndSequence> endSequence_;
    std::unique_ptr<MatchPinMoves> pinMoves_;
    std::unique_ptr<PegoraMatchMode> mode_;
    // A mode handed over by UseMode, taking over at the start of the next frame.
    std::unique_ptr<PegoraMatchMode> nextMode_;
    // This frame's gesture of the touch reader, read once at the start of the frame.
    MatchGesture gesture_;
    // The ended match was a win for this player: win sound and trophy (else lost sound, none).
    bool endWon_ = true;
    // The end card's gap was closed (CloseEndCardGap runs once per screen).
    bool endCardGapClosed_ = false;
    // No round opens on this screen any more (a match ended in a draw); cleared for a new match.
    bool roundsClosed_ = false;
    // Home's place in the end panel's row as laid out, read before it is first moved.
    std::optional<float> homeLayoutX_;
};
