// Drawing a random secret code: the pin-by-pin rule of the board generator, shared with free play.
#pragma once

#include <vector>

#include "rules/PegoraGuessColorType.h"

namespace platform {
class Random;
}

// How many times one colour and the empty hole may stand in a drawn code.
struct PegoraCodeDrawLimits {
    int maxSameColor = 1;
    int maxEmpty = 0;
};

// Upper bound of draws for one pin before a draw gives up.
inline constexpr int PEGORA_MAX_PIN_ATTEMPTS = 10000;

// One unshifted pin drawn uniformly from `candidates` (entries of a level list, EMPTY first when
// it may be drawn), redrawn while it would break `limits` given the pins drawn so far. nullptr
// after PEGORA_MAX_PIN_ATTEMPTS rejected draws; the caller decides what that means for it.
const PegoraGuessColorType* PegoraDrawUnshiftedPin(PegoraGuessColorList candidates, PegoraCodeDrawLimits limits,
                                                   const std::vector<const PegoraGuessColorType*>& pinsSoFar,
                                                   platform::Random& random);
// Maps an unshifted pin onto the palette of `colorShift` over `list` (a level list, EMPTY first):
// palette position p becomes list entry ((shift + p - 1) mod colours) + 1; EMPTY stays EMPTY.
const PegoraGuessColorType& PegoraShiftPin(const PegoraGuessColorType& unshiftedPin, int colorShift,
                                          PegoraGuessColorList list);
// A colour shift in [0, list.size()).
int PegoraDrawColorShift(PegoraGuessColorList list, platform::Random& random);
// `numPins` pins drawn one by one with PegoraDrawUnshiftedPin, then shifted onto the palette.
// False (and `out` unspecified) when a pin hit the attempt limit.
bool PegoraDrawCode(PegoraGuessColorList candidates, PegoraCodeDrawLimits limits, int numPins, int colorShift,
                    PegoraGuessColorList list, platform::Random& random,
                    std::vector<const PegoraGuessColorType*>& out);
