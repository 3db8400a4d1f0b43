// The match screen's two-player mode: polling and drafts, applying reports to the screen, the turn
// clock, and every way a two-player match ends.
#pragma once

#include <memory>
#include <string>

#include "screens/match/MatchHubParts.h"
#include "screens/match/PegoraMatchMode.h"

class PegoraCommManager;

// A match played against the server in alternating timed turns. The player may move pins only on
// his own turn; once a second (game time) the screen asks for a report and, on his turn, sends his
// pins; the server alone ends turns and the match. Made by the match screen for a match whose
// isMultiplayerMatch is set (installed with InstallTwoPlayerMatchMode). Every operation first
// checks that the hub's current match is still a two-player match and does nothing otherwise.
class PegoraTwoPlayerMatchMode final : public PegoraMatchMode {
public:
    // Last-seconds threshold of the turn clock, seconds.
    static constexpr int TURN_LAST_SECONDS = 5;
    // Delay between the draw toast and the return to the lobby, seconds of game time.
    static constexpr float DRAW_EXIT_DELAY_SEC = 2.0f;

    explicit PegoraTwoPlayerMatchMode(const MatchHubParts& parts) : parts_(parts) {}

    // Installs the maker of this mode in the match screen; called once at start-up.
    static void InstallTwoPlayerMatchMode();

    // ---- PegoraMatchMode ----
    std::string ClockText(const PegoraCurrentMatch& match) const override;
    std::string HeaderText(const PegoraCurrentMatch& match) const override;
    void ClockTicked(MatchModeScreen& screen) override { UpdateMultiplayerClock(screen); }
    bool MayMovePins() const override;
    bool ShowsFirstTimeDialogs() const override { return false; }
    void FinishRoundPressed(MatchModeScreen& screen) override { UpdateCurrentMultiplayerTurn(screen, true); }
    void BackPressed(MatchModeScreen& screen) override;
    void ScreenOpened() override;
    void UpdateMatchData(MatchModeScreen& screen, bool forceUpdate) override {
        UpdateMultiplayerGameDataIfNeeded(screen, forceUpdate);
    }
    void UpdateTurn(MatchModeScreen& screen, bool isFinishAction) override {
        UpdateConnectionNotice(screen);
        UpdateCurrentMultiplayerTurn(screen, isFinishAction);
    }
    MatchEndPanelContent FinishMatch(const PegoraCurrentMatch& match) override;
    void RematchPressed(MatchModeScreen& screen) override { OnRematchBtnClick(screen); }

    // ---- Two-player operations of the match screen ----
    // Polling and drafts: at most one update request (and, on the player's turn, one draft) per
    // second; with isFinishAction at once, the draft marked as the end of the turn.
    void UpdateCurrentMultiplayerTurn(MatchModeScreen& screen, bool isFinishAction);
    // Brings the screen up to date with the match: the draw and opponent-left ends, the open row's
    // pins, a finished turn, the turn's header, finish button and pin opacity.
    void UpdateMultiplayerGameDataIfNeeded(MatchModeScreen& screen, bool forceUpdate);
    // At each clock tick: red clock and the last-seconds sound from 5 seconds left (no sound while
    // the connection is lost: the clock then stands at 0 for as long as the server is away).
    void UpdateMultiplayerClock(MatchModeScreen& screen);
    // Shows the connection notice while the server client counts the connection as lost, hides it
    // at the first answer; wakes the screen at the moment the connection would count as lost.
    void UpdateConnectionNotice(MatchModeScreen& screen);
    // Finishes the current round as the server ended it (whatever its pins) and animates it.
    void FinishMultiplayerRound(MatchModeScreen& screen);
    void ShowOpponentExitMatchMsg(MatchModeScreen& screen);
    void AcceptedPlaySingleMatch(MatchModeScreen& screen);
    void NotAcceptedPlaySingleMatch(MatchModeScreen& screen);
    void ChangeMultiplayerMatchToSingle(MatchModeScreen& screen);
    // The match ended on the server: clock stopped, no current match, the lobby. Sends nothing.
    void ExitMultiplayerMatch(MatchModeScreen& screen);
    void OnRematchBtnClick(MatchModeScreen& screen);

    // Game time of the last poll; 0 when the screen is made.
    float LastUpdateMultiplayerTurnTime = 0.0f;
    // The turn clock is shown red.
    bool InTurnLastSeconds = false;

private:
    // The hub's current match when it is a two-player match, else null.
    PegoraCurrentMatch* twoPlayerMatch() const;
    PegoraCommManager* comm() const;
    // A drawn match's turns not yet shown become finished rounds, the last one without a new row
    // after it; true once none is left (one turn missed in an outage is finished per frame).
    bool finishDrawnTurns(MatchModeScreen& screen, PegoraCurrentMatch& match);
    // Applies the turn's side to the header, finish button and pins.
    void showTurnSide(MatchModeScreen& screen, const PegoraCurrentMatch& match);

    MatchHubParts parts_;
    // The dialog's buttons live on the persistent message manager and may outlast this mode (and
    // its screen); their callbacks act only while this token is alive.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // The player asked to leave (back button or key) and the server has not confirmed yet.
    bool exitRequested_ = false;
    bool drawShown_ = false;
    // The turn clock ticked in this frame (raised at the tick, lowered by the poll step after it).
    bool clockTickedThisFrame_ = false;
    bool connectionNoticeShown_ = false;
    bool opponentExitShown_ = false;
    bool opponentExitAnswered_ = false;  // YES or NO (or the back key) answered that dialog
};
