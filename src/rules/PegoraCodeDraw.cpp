// The code drawing rule: uniform pins under repetition and empty-hole limits, then the colour shift.
#include "rules/PegoraCodeDraw.h"

#include "platform/Random.h"

const PegoraGuessColorType* PegoraDrawUnshiftedPin(PegoraGuessColorList candidates, PegoraCodeDrawLimits limits,
                                                   const std::vector<const PegoraGuessColorType*>& pinsSoFar,
                                                   platform::Random& random) {
    const int count = static_cast<int>(candidates.size());
    // Returns before uniformInt would be asked for a number from an empty range.
    if (count == 0) return nullptr;
    for (int attempt = 0; attempt < PEGORA_MAX_PIN_ATTEMPTS; ++attempt) {
        const int k = random.uniformInt(0, count);
        if (k < 0 || k >= count) continue;  // a Random outside its contract
        const PegoraGuessColorType* candidate = candidates[static_cast<std::size_t>(k)];
        // Both counts include the candidate itself, hence the <= below: with maxSameColor 1, a
        // colour already among the pins counts 2 and is redrawn. EMPTY is held to both limits, so
        // maxEmpty 2 with maxSameColor 1 still admits one hole.
        int sameColor = 1;
        int empty = candidate == &PegoraGuessColorType::EMPTY ? 1 : 0;
        for (const PegoraGuessColorType* pin : pinsSoFar) {
            if (pin == candidate) ++sameColor;
            if (pin == &PegoraGuessColorType::EMPTY) ++empty;
        }
        if (sameColor <= limits.maxSameColor && empty <= limits.maxEmpty) return candidate;
    }
    return nullptr;
}

const PegoraGuessColorType& PegoraShiftPin(const PegoraGuessColorType& unshiftedPin, int colorShift,
                                          PegoraGuessColorList list) {
    if (&unshiftedPin == &PegoraGuessColorType::EMPTY) return unshiftedPin;
    // EMPTY at entry 0 stays outside the rotation.
    const int colours = static_cast<int>(list.size()) - 1;
    if (colours <= 0) return unshiftedPin;
    // With 6 colours, shift 4 and ordinal 5 this gives 8 % 6 = 2, so entry 3.
    int index = (colorShift + unshiftedPin.ordinal - 1) % colours;
    if (index < 0) index += colours;  // a negative shift still lands inside the palette
    return *list[static_cast<std::size_t>(index) + 1];
}

int PegoraDrawColorShift(PegoraGuessColorList list, platform::Random& random) {
    return random.uniformInt(0, static_cast<int>(list.size()));
}

bool PegoraDrawCode(PegoraGuessColorList candidates, PegoraCodeDrawLimits limits, int numPins, int colorShift,
                    PegoraGuessColorList list, platform::Random& random,
                    std::vector<const PegoraGuessColorType*>& out) {
    out.clear();
    // A negative numPins cast to size_t would ask for an enormous reservation.
    out.reserve(static_cast<std::size_t>(numPins > 0 ? numPins : 0));
    for (int i = 0; i < numPins; ++i) {
        const PegoraGuessColorType* pin = PegoraDrawUnshiftedPin(candidates, limits, out, random);
        if (pin == nullptr) return false;
        out.push_back(pin);
    }
    // Shifting waits until the whole code is drawn: out doubles as pinsSoFar, and the limits
    // compare its pointers with unshifted candidates. Pins shifted earlier would be counted as the
    // wrong colours.
    for (const PegoraGuessColorType*& pin : out) pin = &PegoraShiftPin(*pin, colorShift, list);
    return true;
}
