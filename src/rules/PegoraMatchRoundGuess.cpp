// Rounds: construction from arrays and round strings, pin updates and the round string.
#include "rules/PegoraMatchRoundGuess.h"

#include <algorithm>

#include "platform/Services.h"

namespace {

// A round-string character as a colour; characters that are no colour code read as an empty hole.
const PegoraGuessColorType* ColorOrEmpty(char c, bool& invalid) {
    const PegoraGuessColorType* color = PegoraGuessColorType::fromColorCharCode(c);
    // Set here and never cleared, so one flag passed along a whole string gathers its bad
    // characters and the caller logs once per string.
    if (color == nullptr) {
        invalid = true;
        return &PegoraGuessColorType::EMPTY;
    }
    return color;
}

void LogInvalidCharacters(std::string_view roundString) {
    platform::log().error("ERROR invalid color code in round string, read as empty: " + std::string(roundString));
}

}  // namespace

PegoraMatchRoundGuess::PegoraMatchRoundGuess(int roundIndex, std::vector<const PegoraGuessColorType*> guessColor)
    : roundIndex(roundIndex), guessColor(std::move(guessColor)) {
    // The parameter of the same name has already been moved from, so this-> is needed to reach the
    // member. Nulls must go because GetRoundString dereferences each entry unchecked.
    std::replace(this->guessColor.begin(), this->guessColor.end(), static_cast<const PegoraGuessColorType*>(nullptr),
                 &PegoraGuessColorType::EMPTY);
    // Sized from the stored guess, since updateHintsForRoundIndex throws when the hint or guess
    // length differs from the code's.
    guessHint.assign(this->guessColor.size(), &PegoraHintColorType::EMPTY);
}

std::unique_ptr<PegoraMatchRoundGuess> PegoraMatchRoundGuess::BuildInitialRound(int roundIndex, int targetCount) {
    // A negative targetCount is raised to 0 before the cast; cast directly it would become a huge
    // unsigned size.
    return std::make_unique<PegoraMatchRoundGuess>(
        roundIndex, std::vector<const PegoraGuessColorType*>(std::size_t(std::max(targetCount, 0)),
                                                             &PegoraGuessColorType::EMPTY));
}

std::unique_ptr<PegoraMatchRoundGuess> PegoraMatchRoundGuess::BuildExistingRound(
    int roundIndex, std::vector<const PegoraGuessColorType*> guessColor) {
    return std::make_unique<PegoraMatchRoundGuess>(roundIndex, std::move(guessColor));
}

std::unique_ptr<PegoraMatchRoundGuess> PegoraMatchRoundGuess::BuildExistingRound(int roundIndex,
                                                                                 std::string_view guessColorStr,
                                                                                 int targetCount) {
    const std::size_t length = std::size_t(std::max(targetCount, 0));
    // A wrong length is only reported; the round is still built, with the length that targetCount
    // asks for.
    if (guessColorStr.size() != length) {
        platform::log().error("ERROR guessColorLen wrong: " + std::to_string(guessColorStr.size()) + " / " +
                              std::to_string(targetCount));
    }
    // Starting all EMPTY lets the loop stop at the shorter length: with targetCount 4, a
    // two-character string fills holes 0 and 1 and leaves 2 and 3 EMPTY, while of six characters
    // the last two are never read or checked.
    std::vector<const PegoraGuessColorType*> colors(length, &PegoraGuessColorType::EMPTY);
    bool invalid = false;
    for (std::size_t i = 0; i < length && i < guessColorStr.size(); ++i) {
        colors[i] = ColorOrEmpty(guessColorStr[i], invalid);
    }
    if (invalid) {
        LogInvalidCharacters(guessColorStr);
    }
    return std::make_unique<PegoraMatchRoundGuess>(roundIndex, std::move(colors));
}

void PegoraMatchRoundGuess::UpdateRoundPins(std::string_view roundString) {
    // Only a longer string is reported; a shorter one is a valid partial update, so two characters
    // on a four-hole round change holes 0 and 1 only.
    if (roundString.size() > guessColor.size()) {
        platform::log().error("ERROR round string longer than the round, extra pins ignored: " +
                              std::string(roundString));
    }
    bool invalid = false;
    for (std::size_t i = 0; i < roundString.size() && i < guessColor.size(); ++i) {
        guessColor[i] = ColorOrEmpty(roundString[i], invalid);
    }
    if (invalid) {
        LogInvalidCharacters(roundString);
    }
}

int PegoraMatchRoundGuess::GetUsedColorCount(const PegoraGuessColorType& pinColor) const {
    // Compares addresses, not colour codes, so pinColor must be the shared instance.
    return int(std::count(guessColor.begin(), guessColor.end(), &pinColor));
}

std::string PegoraMatchRoundGuess::GetRoundString() const {
    std::string text;
    text.reserve(guessColor.size());
    for (const PegoraGuessColorType* color : guessColor) {
        // Relies on the constructor's replacement of nulls; code that writes guessColor directly
        // must keep entries non-null.
        text += color->colorCharCode;
    }
    return text;
}

int PegoraMatchRoundGuess::GetHintCount(const PegoraHintColorType& hintColor) const {
    // Unearned slots hold EMPTY, so asking for EMPTY counts those.
    return int(std::count(guessHint.begin(), guessHint.end(), &hintColor));
}
