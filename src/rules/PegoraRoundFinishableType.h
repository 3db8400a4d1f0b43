// Outcomes of the check made before a round may be finished.
#pragma once

#include <array>
#include <string_view>

// Whether the open round may be finished, and if not, why. One instance per outcome for the whole
// run; compare by identity. The player-facing message for each outcome lives with the texts.
class PegoraRoundFinishableType {
public:
    // Identifier text of the outcome, for logs and test output.
    const std::string_view name;
    // Only FINISHABLE_OK is true.
    const bool isFinishable;

    // The round may be finished.
    static const PegoraRoundFinishableType FINISHABLE_OK;
    // Less than one second since the previous round was finished.
    static const PegoraRoundFinishableType NOT_FINISHABLE_TOO_SOON;
    // A hole is empty and the level does not allow empty holes.
    static const PegoraRoundFinishableType NOT_FINISHABLE_GUESS_NOT_SET;
    // The guess equals the previous round's guess.
    static const PegoraRoundFinishableType NOT_FINISHABLE_REPEATED_GUESS_STATIC;
    // More than one hole is empty.
    static const PegoraRoundFinishableType NOT_FINISHABLE_EXCEED_GUESS_NOT_SET;

    // The five outcomes in the order above.
    static const std::array<const PegoraRoundFinishableType*, 5> values;

    PegoraRoundFinishableType(const PegoraRoundFinishableType&) = delete;
    PegoraRoundFinishableType& operator=(const PegoraRoundFinishableType&) = delete;

    friend bool operator==(const PegoraRoundFinishableType& a, const PegoraRoundFinishableType& b) {
        return &a == &b;
    }

private:
    constexpr PegoraRoundFinishableType(std::string_view n, bool finishable) : name(n), isFinishable(finishable) {}
};

inline constexpr PegoraRoundFinishableType PegoraRoundFinishableType::FINISHABLE_OK{"FINISHABLE_OK", true};
inline constexpr PegoraRoundFinishableType PegoraRoundFinishableType::NOT_FINISHABLE_TOO_SOON{
    "NOT_FINISHABLE_TOO_SOON", false};
inline constexpr PegoraRoundFinishableType PegoraRoundFinishableType::NOT_FINISHABLE_GUESS_NOT_SET{
    "NOT_FINISHABLE_GUESS_NOT_SET", false};
inline constexpr PegoraRoundFinishableType PegoraRoundFinishableType::NOT_FINISHABLE_REPEATED_GUESS_STATIC{
    "NOT_FINISHABLE_REPEATED_GUESS_STATIC", false};
inline constexpr PegoraRoundFinishableType PegoraRoundFinishableType::NOT_FINISHABLE_EXCEED_GUESS_NOT_SET{
    "NOT_FINISHABLE_EXCEED_GUESS_NOT_SET", false};
inline constexpr std::array<const PegoraRoundFinishableType*, 5> PegoraRoundFinishableType::values{
    &FINISHABLE_OK, &NOT_FINISHABLE_TOO_SOON, &NOT_FINISHABLE_GUESS_NOT_SET,
    &NOT_FINISHABLE_REPEATED_GUESS_STATIC, &NOT_FINISHABLE_EXCEED_GUESS_NOT_SET};
