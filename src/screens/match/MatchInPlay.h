// The match the match screen shows and its difficulty, as its parts read them.
#pragma once

#include <memory>

class PegoraCurrentMatch;
class PegoraDifficultyType;

// Read-only views of the hub's currentMatch and selectedDiff, read afresh at every use: the next
// board replaces the match while the screen stays, and leaving a two-player match clears it. A
// part holding this depends on those two values only, not on the hub; both fields live on the
// persistent hub, which outlives every screen.
struct MatchInPlay {
    const std::unique_ptr<PegoraCurrentMatch>& currentMatch;
    const PegoraDifficultyType* const& selectedDiff;

    // The match being played, or nullptr.
    PegoraCurrentMatch* match() const { return currentMatch.get(); }
    // The difficulty played (never null: the hub always has one).
    const PegoraDifficultyType& diff() const { return *selectedDiff; }
};
