// Colours of hint pins, an enumeration with data compared by identity.
#pragma once

#include <array>
#include <string_view>

#include "rules/PegoraColorText.h"

// The colour of a hint pin. One instance per colour for the whole run; compare by identity.
class PegoraHintColorType {
public:
    // Name used for lookups by name: "EMPTY", "BLACK", "WHITE".
    const std::string_view colorCode;
    // One-character code: '0', 'A', 'B'.
    const char colorCharCode;
    // Display colour as "#RRGGBBAA".
    const std::string_view colorValue;
    // colorValue converted by ToColor.
    const PegoraRgba pinColor;

    // A hint slot without a hint pin.
    static const PegoraHintColorType EMPTY;
    // A guess pin of the right colour in the right hole.
    static const PegoraHintColorType BLACK;
    // A further guess pin of a right colour in a wrong hole.
    static const PegoraHintColorType WHITE;

    // EMPTY, BLACK, WHITE.
    static const std::array<const PegoraHintColorType*, 3> values;

    // The hint colour named elemCode (exact, case-sensitive), or nullptr.
    static const PegoraHintColorType* FromColorCode(std::string_view elemCode);

    PegoraHintColorType(const PegoraHintColorType&) = delete;
    PegoraHintColorType& operator=(const PegoraHintColorType&) = delete;

    friend bool operator==(const PegoraHintColorType& a, const PegoraHintColorType& b) { return &a == &b; }

private:
    constexpr PegoraHintColorType(std::string_view code, char charCode, std::string_view value)
        : colorCode(code), colorCharCode(charCode), colorValue(value), pinColor(ToColor(value)) {}
};

inline constexpr PegoraHintColorType PegoraHintColorType::EMPTY{"EMPTY", '0', "#11111122"};
inline constexpr PegoraHintColorType PegoraHintColorType::BLACK{"BLACK", 'A', "#000000FF"};
inline constexpr PegoraHintColorType PegoraHintColorType::WHITE{"WHITE", 'B', "#FFFFFFFF"};
inline constexpr std::array<const PegoraHintColorType*, 3> PegoraHintColorType::values{
    &PegoraHintColorType::EMPTY, &PegoraHintColorType::BLACK, &PegoraHintColorType::WHITE};
