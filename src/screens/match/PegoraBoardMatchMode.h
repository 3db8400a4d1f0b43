// The match mode of a single-player board.
#pragma once

#include "screens/match/MatchHubParts.h"
#include "screens/match/PegoraMatchMode.h"

// A numbered board of the selected difficulty: the clock counts the time played, the player may
// always move pins, rounds are finished by the local rules, the back button stores the match
// header and returns to the board selection, and a win is recorded as board progress. A board
// may be given up (the code shown) and then tried again from its start. A match
// that belongs to no stored board (board id 0 or less: a two-player match the player went on with
// alone) stores nothing of its own and counts as an online match finished.
class PegoraBoardMatchMode final : public PegoraMatchMode {
public:
    explicit PegoraBoardMatchMode(const MatchHubParts& parts) : parts_(parts) {}

    std::string ClockText(const PegoraCurrentMatch& match) const override;
    std::string HeaderText(const PegoraCurrentMatch& match) const override;
    bool MayMovePins() const override { return true; }
    bool ShowsFirstTimeDialogs() const override { return true; }
    void FinishRoundPressed(MatchModeScreen& screen) override;
    void BackPressed(MatchModeScreen& screen) override;
    MatchEndPanelContent FinishMatch(const PegoraCurrentMatch& match) override;
    // The board given up: its level and number, time and rounds played; Retry and Home.
    MatchEndPanelContent EndUnsolved(const PegoraCurrentMatch& match) override;
    // A stored board may be given up; a match that belongs to no board may not.
    bool MayShowTheCode() const override;
    // The board after this one.
    bool LoadNextMatch() override;
    // Retry: the board given up, afresh (its game in progress was cleared).
    void RematchPressed(MatchModeScreen& screen) override;

private:
    MatchHubParts parts_;
};
