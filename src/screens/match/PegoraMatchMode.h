// What differs between playing a board and a two-player match on the match screen.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rules/PegoraColorText.h"

class PegoraCurrentMatch;
class PegoraMatchMode;
struct MatchHubParts;

// The match screen as a mode sees it: the few things a mode may change on it. Implemented by
// MatchSceneManager; a mode keeps no reference to it beyond the call it is handed in.
class MatchModeScreen {
public:
    // The header (LevelLbl).
    virtual void ShowHeader(std::string_view text) = 0;
    // The header keeps one text size, the largest at which each of these texts fits as well as the
    // one shown, for a mode whose header changes text during the match. Empty: sized to its text.
    virtual void KeepHeaderSizeFor(const std::vector<std::string_view>& texts) = 0;
    // The finish button reacts to presses (true) or not.
    virtual void SetFinishButtonUsable(bool usable) = 0;
    virtual void SetHelpButtonShown(bool shown) = 0;
    // Every available pin at full opacity (true) or dimmed.
    virtual void ChangeAvailablePinAlpha(bool show) = 0;
    virtual void SetClockColor(const PegoraRgba& color) = 0;
    // The notice over the middle of the board, with this text; an empty text hides it.
    virtual void ShowConnectionNotice(std::string_view text) = 0;
    // Redraws the open round's row from the match (pins set by someone else).
    virtual void RedrawOpenRow() = 0;
    // The finished round's row animation; then the end sequence when the match is won, else the
    // new open round's row.
    virtual void BeginFinishRoundAnimation() = 0;
    // The finished round's row animation alone, with no new row after it: the match ended on this
    // screen without a winner (a draw), and the lobby follows.
    virtual void FinishLastRoundAnimation() = 0;
    // Review mode after a won match: nothing may change on the board.
    virtual bool IsReviewModeOn() const = 0;
    // The match is over on this screen: the clock stops.
    virtual void StopClock() = 0;
    // Runs call after `seconds` of game time, unless the screen is gone by then.
    virtual void CallLater(float seconds, std::function<void()> call) = 0;
    // The hub's current match was replaced (the next board, a retry): the screen shows it afresh,
    // end panel closed, clock, pins and rows rebuilt.
    virtual void ShowNewMatch() = 0;
    // Plays on with another mode (a two-player match turned into a solo one); it takes over at the
    // start of the next frame, so the calling mode may finish its own call.
    virtual void UseMode(std::unique_ptr<PegoraMatchMode> mode) = 0;

protected:
    ~MatchModeScreen() = default;
};

// What the end panel shows once a match is over.
struct MatchEndPanelContent {
    std::string title;       // EndTitleLbl
    std::string levelText;   // EndLevelLbl
    std::string timeText;    // EndTimeLbl
    std::string roundText;   // EndRoundLbl
    int par = -1;            // the board's par (EndParLbl), -1 for none
    bool madePar = false;    // won in par or fewer rounds: the second star (EndParStar)
    bool showNextBoard = false;
    bool showRematch = false;
    // The rematch button's caption when it is another action (Retry); empty for "Rematch".
    std::string rematchText;
    // Review and the solution: off for a game ended unsolved (Retry and Home only).
    bool showReview = true;
    // A win for this player: the win sound and the trophy (else the lost sound, no trophy).
    bool won = true;
};

// One kind of match on the match screen. Chosen when the screen is built for the hub's match
// (MakeMatchMode); the screen's core (rows, pins, clock, end sequence) is the same for all kinds.
// Every call reads the hub's current match afresh: the next board replaces it.
class PegoraMatchMode {
public:
    virtual ~PegoraMatchMode() = default;

    // ---- Clock and header ----
    // The clock label's text.
    virtual std::string ClockText(const PegoraCurrentMatch& match) const = 0;
    // The header's text when the match is set up (and when the next board starts).
    virtual std::string HeaderText(const PegoraCurrentMatch& match) const = 0;
    // After each one-second tick of the screen's clock (the clock stands still while a dialog or
    // the end panel is shown).
    virtual void ClockTicked(MatchModeScreen& /*screen*/) {}

    // ---- Playing ----
    // Whether the player may move pins now.
    virtual bool MayMovePins() const = 0;
    // Whether the one-time difficulty dialogs may be shown for this match.
    virtual bool ShowsFirstTimeDialogs() const = 0;
    // The finish press passed the rules' check: what finishing a round does.
    virtual void FinishRoundPressed(MatchModeScreen& screen) = 0;
    // The exit button or the back key, after the button sound.
    virtual void BackPressed(MatchModeScreen& screen) = 0;

    // ---- Updates ----
    // Set-up, once the screen has sent its own analytics event.
    virtual void ScreenOpened() {}
    // Brings the screen up to date with the match: every frame with false, once at the end of the
    // set-up with true.
    virtual void UpdateMatchData(MatchModeScreen& /*screen*/, bool /*forceUpdate*/) {}
    // Every frame with false; by the finish press (of a mode that finishes rounds remotely) with true.
    virtual void UpdateTurn(MatchModeScreen& /*screen*/, bool /*isFinishAction*/) {}

    // ---- End of a match ----
    // The match was won on this screen: records what this kind of match records and says what
    // the end panel shows. The finished-match counter is the screen's, for every kind.
    virtual MatchEndPanelContent FinishMatch(const PegoraCurrentMatch& match) = 0;
    // The rematch button of the end panel, after the button sound (Retry after a game ended
    // unsolved).
    virtual void RematchPressed(MatchModeScreen& /*screen*/) {}
    // The match ended unsolved on this screen (the code shown, a round limit reached): what the end
    // panel shows. The rules already cleared its game in progress.
    virtual MatchEndPanelContent EndUnsolved(const PegoraCurrentMatch& /*match*/) {
        MatchEndPanelContent panel;
        panel.won = false;
        panel.showReview = false;
        return panel;
    }
    // Whether the player may give up and have the code shown ("Show the code").
    virtual bool MayShowTheCode() const { return false; }
    // The end panel's Next: makes the next match the hub's current one; false when there is none
    // (nothing changes).
    virtual bool LoadNextMatch() { return false; }
};

// Makes the mode of a two-player match; set by the two-player library at start-up.
using MatchModeMaker = std::function<std::unique_ptr<PegoraMatchMode>(const MatchHubParts& parts)>;
// Installs (or, with an empty function, removes) the maker of two-player modes.
void SetTwoPlayerMatchModeMaker(MatchModeMaker maker);
// The mode for a match: two-player when the match is one and a maker is installed, else the board
// mode.
std::unique_ptr<PegoraMatchMode> MakeMatchMode(const MatchHubParts& parts, const PegoraCurrentMatch& match);
