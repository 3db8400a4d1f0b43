// The four difficulty levels, an enumeration with data compared by identity.
#pragma once

#include <array>
#include <string_view>

// A difficulty level. Exactly one instance per level exists for the whole run; compare instances by
// identity (operator== compares addresses). diffCode is persistent: it appears in resource names,
// board lines, preference keys and server messages, so it must never change.
class PegoraDifficultyType {
public:
    // Persistent code: "EASY", "MEDIUM", "HARD", "INSANE".
    const std::string_view diffCode;
    // How many colours the player can pick from on a board of this level.
    const int diffColorNumber;
    // A colour may occur more than once in a guess and in the code.
    const bool allowsColorRepetition;
    // A hole of the code may be EMPTY, and a guess may leave one hole empty.
    const bool allowsEmptyPosition;

    static const PegoraDifficultyType EASY;
    static const PegoraDifficultyType MEDIUM;
    static const PegoraDifficultyType HARD;
    static const PegoraDifficultyType INSANE;

    // All levels: EASY, MEDIUM, HARD, INSANE.
    static const std::array<const PegoraDifficultyType*, 4> values;

    // The level with exactly this code (case-sensitive), or nullptr.
    static const PegoraDifficultyType* GetTypeFromCode(std::string_view pDiffCode);

    PegoraDifficultyType(const PegoraDifficultyType&) = delete;
    PegoraDifficultyType& operator=(const PegoraDifficultyType&) = delete;

    friend bool operator==(const PegoraDifficultyType& a, const PegoraDifficultyType& b) { return &a == &b; }

private:
    constexpr PegoraDifficultyType(std::string_view code, int colorNumber, bool repetition, bool emptyPosition)
        : diffCode(code), diffColorNumber(colorNumber), allowsColorRepetition(repetition),
          allowsEmptyPosition(emptyPosition) {}
};

// Constant-initialised so that other static objects may use them safely.
inline constexpr PegoraDifficultyType PegoraDifficultyType::EASY{"EASY", 6, false, false};
inline constexpr PegoraDifficultyType PegoraDifficultyType::MEDIUM{"MEDIUM", 7, true, false};
inline constexpr PegoraDifficultyType PegoraDifficultyType::HARD{"HARD", 8, true, true};
inline constexpr PegoraDifficultyType PegoraDifficultyType::INSANE{"INSANE", 10, true, true};
inline constexpr std::array<const PegoraDifficultyType*, 4> PegoraDifficultyType::values{
    &PegoraDifficultyType::EASY, &PegoraDifficultyType::MEDIUM, &PegoraDifficultyType::HARD,
    &PegoraDifficultyType::INSANE};
