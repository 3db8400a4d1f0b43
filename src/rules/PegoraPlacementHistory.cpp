// Undo and redo states of the open round.
#include "rules/PegoraPlacementHistory.h"

// Keeps the states in one sequence with current_ as the position in it: Undo and Redo only move
// current_, while noting a new state cuts the sequence behind it.
bool PegoraPlacementHistory::Note(int roundIndex, const std::string& state) {
    if (roundIndex != round_ || states_.empty()) {
        round_ = roundIndex;
        states_.assign(1, state);
        current_ = 0;
        return false;
    }
    if (states_[current_] == state) return false;
    // With states a, b, c and one undo, noting d leaves a, b, d.
    states_.resize(current_ + 1);
    states_.push_back(state);
    current_ = states_.size() - 1;
    return true;
}

std::optional<std::string> PegoraPlacementHistory::Undo() {
    if (!CanUndo()) return std::nullopt;
    --current_;
    return states_[current_];
}

std::optional<std::string> PegoraPlacementHistory::Redo() {
    if (!CanRedo()) return std::nullopt;
    ++current_;
    return states_[current_];
}

void PegoraPlacementHistory::Clear() {
    round_ = -1;
    states_.clear();
    current_ = 0;
}
