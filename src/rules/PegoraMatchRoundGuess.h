// One round of a match: the guess and the hint pins it earned.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rules/PegoraGuessColorType.h"
#include "rules/PegoraHintColorType.h"

// A round. Invariant: guessHint has as many entries as guessColor, and no entry of either is null.
// After hints are computed guessHint lists the BLACK pins, then the WHITE pins, then EMPTY.
class PegoraMatchRoundGuess {
public:
    // The round's number in its match, from 0; the player sees roundIndex + 1.
    int roundIndex;
    // One colour per hole, hole 0 first; EMPTY where no pin is placed.
    std::vector<const PegoraGuessColorType*> guessColor;
    // Hint pins; does not tell which hole earned which pin.
    std::vector<const PegoraHintColorType*> guessHint;

    // Takes the given array as the guess (moved, not copied; null entries become EMPTY) and makes an
    // all-EMPTY hint array of the same length.
    PegoraMatchRoundGuess(int roundIndex, std::vector<const PegoraGuessColorType*> guessColor);

    // A round of targetCount EMPTY holes.
    static std::unique_ptr<PegoraMatchRoundGuess> BuildInitialRound(int roundIndex, int targetCount);
    // A round around the given colour array.
    static std::unique_ptr<PegoraMatchRoundGuess> BuildExistingRound(
        int roundIndex, std::vector<const PegoraGuessColorType*> guessColor);
    // A round from a round string, its length repaired to targetCount (logged as
    // "ERROR guessColorLen wrong: <len> / <targetCount>"): missing holes EMPTY, extra characters
    // dropped. A character that is no colour code is read as EMPTY (logged).
    static std::unique_ptr<PegoraMatchRoundGuess> BuildExistingRound(int roundIndex, std::string_view guessColorStr,
                                                                     int targetCount);

    // Sets hole i to the colour of character i for each character; later holes keep their pins and
    // the hints are untouched. Characters that are no colour code set EMPTY; characters past the
    // last hole are ignored (logged).
    void UpdateRoundPins(std::string_view roundString);
    // How many holes hold pinColor (EMPTY counts the empty holes).
    int GetUsedColorCount(const PegoraGuessColorType& pinColor) const;
    // How many hint pins of that colour the round earned (0 before its hints are computed).
    int GetHintCount(const PegoraHintColorType& hintColor) const;
    // The round string of the guess: one colorCharCode per hole, hole 0 first.
    std::string GetRoundString() const;
};
