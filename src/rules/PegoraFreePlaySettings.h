// The rules a player picks for a free-play game: code length, colours, repeats, empty holes, rounds.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "rules/PegoraGuessColorType.h"

// How often one colour may stand in the code (and what a guess may do).
enum class PegoraRepeatRule : int { NONE = 0, AT_MOST_TWICE = 1, ANY = 2 };
// How many holes of the code may stay empty.
enum class PegoraEmptyRule : int { NONE = 0, AT_MOST_ONE = 1, ANY = 2 };

// One free-play setting. A value type; the settings screen changes it only through the steps
// below, which never leave the ranges and never produce a setting no code satisfies.
struct PegoraFreePlaySettings {
    static constexpr int MIN_LENGTH = 3;
    static constexpr int MAX_LENGTH = 8;
    static constexpr int MIN_COLOURS = 4;
    // The whole palette: every colour the game has.
    static constexpr int MAX_COLOURS = 10;
    // A round limit is 0 (none) or MIN_ROUND_LIMIT..MAX_ROUND_LIMIT.
    static constexpr int MIN_ROUND_LIMIT = 3;
    static constexpr int MAX_ROUND_LIMIT = 30;

    int codeLength = 4;
    int colourCount = 6;
    PegoraRepeatRule repeats = PegoraRepeatRule::NONE;
    PegoraEmptyRule empties = PegoraEmptyRule::NONE;
    // Rounds the player has; 0 for no limit.
    int roundLimit = 0;

    // Most times one colour may stand in the code: 1, 2 or the code length.
    int MaxPerColour() const;
    // Most empty holes of the code: 0, 1 or the code length.
    int MaxEmpty() const;
    // Every field inside its range.
    bool InRange() const;
    // In range and at least one code obeys it (enough colours, repeats and empty holes to fill
    // every hole): colours * min(maxPerColour, length) + maxEmpty >= length.
    bool IsFeasible() const;

    // The fields a player steps, in the settings screen's order.
    enum class Field { LENGTH = 0, COLOURS = 1, REPEATS = 2, EMPTIES = 3, ROUND_LIMIT = 4 };
    // The setting after one step of a field (delta below 0: down, else up), or none when the step
    // leaves the field's range. Repeats and empties run NONE < limited < ANY; the round limit runs
    // none, 3, 4, ... 30. The result may be a setting no code satisfies: check IsFeasible().
    std::optional<PegoraFreePlaySettings> Stepped(Field field, int delta) const;

    // The persistent form, also the key suffix of the setting's results: "L4C6R1E0T0" (length,
    // colours, R1/R2/RA repeats, E0/E1/EA empty holes, T round limit). Never changes meaning.
    std::string ToText() const;
    // The setting of a persistent form, or none for a text that is not one or not feasible.
    static std::optional<PegoraFreePlaySettings> FromText(std::string_view text);

    // The colours a free-play code is drawn from and offered in: the game's whole colour list.
    static PegoraGuessColorList ColourList();

    friend bool operator==(const PegoraFreePlaySettings&, const PegoraFreePlaySettings&) = default;
};
