// The hint rule: BLACK pins for right colours in right holes, then WHITE pins for right colours elsewhere.
#include "rules/PegoraHintRule.h"

#include <stdexcept>
#include <string>

std::vector<const PegoraHintColorType*> hintsFor(const std::vector<const PegoraGuessColorType*>& code,
                                                 const std::vector<const PegoraGuessColorType*>& guess) {
    const std::size_t n = code.size();
    if (guess.size() != n)
        throw std::length_error("guess of " + std::to_string(guess.size()) + " holes, code of " + std::to_string(n));
    std::vector<const PegoraHintColorType*> hints;
    hints.reserve(n);
    // Code holes already answered by a pin (black first, so a white never takes a black's hole).
    std::vector<bool> matched(n, false);
    for (std::size_t j = 0; j < n; ++j) {
        if (guess[j] == code[j]) {
            matched[j] = true;
            if (code[j] != &PegoraGuessColorType::EMPTY) hints.push_back(&PegoraHintColorType::BLACK);
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (guess[i] == code[i] || guess[i] == &PegoraGuessColorType::EMPTY) continue;
        for (std::size_t j = 0; j < n; ++j) {
            if (!matched[j] && code[j] == guess[i]) {
                matched[j] = true;
                hints.push_back(&PegoraHintColorType::WHITE);
                break;
            }
        }
    }
    return hints;
}
