// Colours of guess pins and code holes, an enumeration with data compared by identity.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "rules/PegoraColorText.h"
#include "rules/PegoraDifficultyType.h"

class PegoraGuessColorType;

// A read-only list of colours; every level list begins with EMPTY, so index == ordinal.
using PegoraGuessColorList = std::span<const PegoraGuessColorType* const>;

// The colour of a guess pin or of a hole of the secret code. One instance per colour exists for the
// whole run; two colours are equal exactly when they are the same instance (or, equivalently, have
// the same ordinal). colorCharCode is the persistent form in round strings, board lines and server
// messages, so it must never change.
class PegoraGuessColorType {
public:
    // Name used for lookups by name, e.g. "LIGHT_BLUE".
    const std::string_view colorCode;
    // One-character persistent code: '0' for EMPTY, 'A'..'J' for the ten colours.
    const char colorCharCode;
    // Display colour as "#RRGGBBAA".
    const std::string_view colorValue;
    // colorValue converted by ToColor.
    const PegoraRgba color;
    // Position in values; also the index of the colour's pin sprite.
    const int ordinal;

    static const PegoraGuessColorType EMPTY;
    static const PegoraGuessColorType RED;
    static const PegoraGuessColorType BLUE;
    static const PegoraGuessColorType GREEN;
    static const PegoraGuessColorType YELLOW;
    static const PegoraGuessColorType ORANGE;
    static const PegoraGuessColorType BROWN;
    static const PegoraGuessColorType PINK;
    static const PegoraGuessColorType PURPLE;
    static const PegoraGuessColorType LIGHT_BLUE;
    static const PegoraGuessColorType LIGHT_GREEN;

    // All eleven colours in ordinal order.
    static const std::array<const PegoraGuessColorType*, 11> values;
    // EMPTY, then RED to PURPLE: the lists of EASY, MEDIUM and HARD.
    static const std::array<const PegoraGuessColorType*, 9> values_easy;
    static const std::array<const PegoraGuessColorType*, 9> values_medium;
    static const std::array<const PegoraGuessColorType*, 9> values_hard;
    // All eleven colours: the list of INSANE.
    static const std::array<const PegoraGuessColorType*, 11> values_insane;

    // The colour named elemCode (exact, case-sensitive), or nullptr.
    static const PegoraGuessColorType* FromCode(std::string_view elemCode);
    // The colour with this one-character code, or nullptr. The parser of every round string, board
    // line and server code; callers decide what none means for them.
    static const PegoraGuessColorType* fromColorCharCode(char elemColorCode);

    // The colour list of a level; INSANE's list for INSANE and for anything else, nullptr included.
    static PegoraGuessColorList GetDiffValueList(const PegoraDifficultyType* diff);
    // Entry index of the level's list, wrapping once past its end so that EMPTY is skipped
    // (index >= L becomes index - L + 1). A board's palette is GetValidPinByOrdinalSeq(shift + i)
    // for i = 1..diffColorNumber. nullptr when the index is negative or still outside the list
    // after the one wrap (a shift outside 0..L-1), never an out-of-bounds read.
    static const PegoraGuessColorType* GetValidPinByOrdinalSeq(int index, const PegoraDifficultyType* diff);

    PegoraGuessColorType(const PegoraGuessColorType&) = delete;
    PegoraGuessColorType& operator=(const PegoraGuessColorType&) = delete;

    friend bool operator==(const PegoraGuessColorType& a, const PegoraGuessColorType& b) { return &a == &b; }

private:
    constexpr PegoraGuessColorType(std::string_view code, char charCode, std::string_view value, int ord)
        : colorCode(code), colorCharCode(charCode), colorValue(value), color(ToColor(value)), ordinal(ord) {}
};

// Constant-initialised so that other static objects may use them safely.
inline constexpr PegoraGuessColorType PegoraGuessColorType::EMPTY{"EMPTY", '0', "#11111100", 0};
inline constexpr PegoraGuessColorType PegoraGuessColorType::RED{"RED", 'A', "#FF0000FF", 1};
inline constexpr PegoraGuessColorType PegoraGuessColorType::BLUE{"BLUE", 'B', "#0000CDFF", 2};
inline constexpr PegoraGuessColorType PegoraGuessColorType::GREEN{"GREEN", 'C', "#008000FF", 3};
inline constexpr PegoraGuessColorType PegoraGuessColorType::YELLOW{"YELLOW", 'D', "#FFFF00FF", 4};
inline constexpr PegoraGuessColorType PegoraGuessColorType::ORANGE{"ORANGE", 'E', "#FFA500FF", 5};
inline constexpr PegoraGuessColorType PegoraGuessColorType::BROWN{"BROWN", 'F', "#8B4513FF", 6};
inline constexpr PegoraGuessColorType PegoraGuessColorType::PINK{"PINK", 'G', "#FFC0CBFF", 7};
inline constexpr PegoraGuessColorType PegoraGuessColorType::PURPLE{"PURPLE", 'H', "#800080FF", 8};
inline constexpr PegoraGuessColorType PegoraGuessColorType::LIGHT_BLUE{"LIGHT_BLUE", 'I', "#87CEFAFF", 9};
inline constexpr PegoraGuessColorType PegoraGuessColorType::LIGHT_GREEN{"LIGHT_GREEN", 'J', "#98FB98FF", 10};

inline constexpr std::array<const PegoraGuessColorType*, 11> PegoraGuessColorType::values{
    &EMPTY, &RED, &BLUE, &GREEN, &YELLOW, &ORANGE, &BROWN, &PINK, &PURPLE, &LIGHT_BLUE, &LIGHT_GREEN};
inline constexpr std::array<const PegoraGuessColorType*, 9> PegoraGuessColorType::values_easy{
    &EMPTY, &RED, &BLUE, &GREEN, &YELLOW, &ORANGE, &BROWN, &PINK, &PURPLE};
inline constexpr std::array<const PegoraGuessColorType*, 9> PegoraGuessColorType::values_medium{
    &EMPTY, &RED, &BLUE, &GREEN, &YELLOW, &ORANGE, &BROWN, &PINK, &PURPLE};
inline constexpr std::array<const PegoraGuessColorType*, 9> PegoraGuessColorType::values_hard{
    &EMPTY, &RED, &BLUE, &GREEN, &YELLOW, &ORANGE, &BROWN, &PINK, &PURPLE};
inline constexpr std::array<const PegoraGuessColorType*, 11> PegoraGuessColorType::values_insane{
    &EMPTY, &RED, &BLUE, &GREEN, &YELLOW, &ORANGE, &BROWN, &PINK, &PURPLE, &LIGHT_BLUE, &LIGHT_GREEN};
