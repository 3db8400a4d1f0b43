// Undo and redo of the pins placed in the open round: the states the round went through.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The states of the open round's guess (round strings) since the round opened, for undo and redo.
// Only the round being placed has a history: finished rounds are the game's record, so the history
// starts again whenever another round is open. A step is any change between two noted states: a
// pin put in, taken out, moved, swapped, or a whole guess copied. Pure; the match screen notes the
// round's state whenever no pin is on its way and applies what Undo and Redo give back.
class PegoraPlacementHistory {
public:
    // Notes the state of round `roundIndex` as it stands. Another round than the last noted starts
    // a new history at this state; a state equal to the current one is no step; a new state after
    // undos drops the states that could have been redone. Returns whether a step was added.
    bool Note(int roundIndex, const std::string& state);
    // The state before the current one, made current; none when there is nothing to undo.
    std::optional<std::string> Undo();
    // The state undone last, made current again; none when there is nothing to redo.
    std::optional<std::string> Redo();
    bool CanUndo() const { return current_ > 0; }
    bool CanRedo() const { return current_ + 1 < states_.size(); }
    // Forgets everything (a match left or over).
    void Clear();
    // The round whose states are kept; -1 when none.
    int RoundIndex() const { return round_; }

private:
    int round_ = -1;
    std::vector<std::string> states_;
    // Index of the current state in states_ (0 with a single state).
    std::size_t current_ = 0;
};
