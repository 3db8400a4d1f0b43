// The hint rule: the BLACK and WHITE pins a guess earns against a code.
#pragma once

#include <vector>

#include "rules/PegoraGuessColorType.h"
#include "rules/PegoraHintColorType.h"

// The hint pins of `guess` against `code`, both one colour per hole (EMPTY for an empty hole), of
// the same length: first one BLACK per hole whose colour equals the code's there (an empty hole
// matching an empty code hole earns nothing, but that code hole is used up), then one WHITE per
// further non-empty guess pin whose colour stands at a code hole not used yet (each code hole
// counted once, leftmost first). At most one pin per hole; the list is shorter when fewer are
// earned. Pure: reads nothing but its arguments. Throws std::length_error when the lengths differ.
std::vector<const PegoraHintColorType*> hintsFor(const std::vector<const PegoraGuessColorType*>& code,
                                                 const std::vector<const PegoraGuessColorType*>& guess);
