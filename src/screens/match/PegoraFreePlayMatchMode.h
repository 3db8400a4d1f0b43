// The match mode of a free-play game: the player's own rules on the match screen.
#pragma once

#include "screens/match/MatchHubParts.h"
#include "screens/match/PegoraMatchMode.h"

// A free-play game (the match's freePlay setting): the clock counts the time played, the header
// names the setting's size (and the rounds left under a round limit), rounds are finished by the
// local rules, which also count the game in the setting's results when it is won or lost. The back
// button stores the game in progress and returns to the free-play screen; Next and Retry start a
// new game of the same setting.
class PegoraFreePlayMatchMode final : public PegoraMatchMode {
public:
    explicit PegoraFreePlayMatchMode(const MatchHubParts& parts) : parts_(parts) {}

    std::string ClockText(const PegoraCurrentMatch& match) const override;
    std::string HeaderText(const PegoraCurrentMatch& match) const override;
    bool MayMovePins() const override { return true; }
    bool ShowsFirstTimeDialogs() const override { return false; }
    void FinishRoundPressed(MatchModeScreen& screen) override;
    void BackPressed(MatchModeScreen& screen) override;
    MatchEndPanelContent FinishMatch(const PegoraCurrentMatch& match) override;
    MatchEndPanelContent EndUnsolved(const PegoraCurrentMatch& match) override;
    bool MayShowTheCode() const override { return true; }
    bool LoadNextMatch() override;
    void RematchPressed(MatchModeScreen& screen) override;

private:
    MatchHubParts parts_;
};
