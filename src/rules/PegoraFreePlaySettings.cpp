// Free-play settings: ranges, the feasibility rule, steps and the persistent text form.
#include "rules/PegoraFreePlaySettings.h"

#include <algorithm>
#include <charconv>

namespace {

// Last gate of FromText: a text can be well formed and still describe a setting that no code
// satisfies.
std::optional<PegoraFreePlaySettings> feasible(const PegoraFreePlaySettings& s) {
    if (!s.IsFeasible()) return std::nullopt;
    return s;
}

// The persistent letters of each rule, in enumeration order.
constexpr std::string_view kRepeatChars = "12A";
// A letter's position is its enum value, so reordering would change what stored texts mean. The
// same letter differs by rule: '1' is NONE for repeats but AT_MOST_ONE for empty holes.
constexpr std::string_view kEmptyChars = "01A";

// Reads one rule letter at the front of `text` and drops it; -1 when it is none of `letters`.
int takeRule(std::string_view& text, std::string_view letters) {
    if (text.empty()) return -1;
    const std::size_t at = letters.find(text.front());
    // Dropped even when the letter is unknown; the caller gives up on -1, so the shortened text is
    // not used further.
    text.remove_prefix(1);
    return at == std::string_view::npos ? -1 : int(at);
}

// Reads a decimal number at the front of `text` and drops it; false when there is none.
bool takeNumber(std::string_view& text, int& out) {
    // Takes no leading blank or plus sign and reports a number too large for int as an error. A
    // minus sign does parse, so "T-1" passes here and is refused by the range check.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (ec != std::errc() || end == text.data()) return false;
    text.remove_prefix(std::size_t(end - text.data()));
    return true;
}

bool takeChar(std::string_view& text, char expected) {
    if (text.empty() || text.front() != expected) return false;
    text.remove_prefix(1);
    return true;
}

}  // namespace

int PegoraFreePlaySettings::MaxPerColour() const {
    switch (repeats) {
        case PegoraRepeatRule::NONE: return 1;
        case PegoraRepeatRule::AT_MOST_TWICE: return 2;
        case PegoraRepeatRule::ANY: break;
    }
    // ANY sets no limit of its own: one colour may fill every hole.
    return codeLength;
}

int PegoraFreePlaySettings::MaxEmpty() const {
    switch (empties) {
        case PegoraEmptyRule::NONE: return 0;
        case PegoraEmptyRule::AT_MOST_ONE: return 1;
        case PegoraEmptyRule::ANY: break;
    }
    return codeLength;
}

bool PegoraFreePlaySettings::InRange() const {
    // Compared as numbers because Stepped and casts can yield values outside the enumerators, such
    // as -1 or 3.
    const int r = static_cast<int>(repeats);
    const int e = static_cast<int>(empties);
    return codeLength >= MIN_LENGTH && codeLength <= MAX_LENGTH && colourCount >= MIN_COLOURS &&
           colourCount <= MAX_COLOURS && r >= 0 && r <= 2 && e >= 0 && e <= 2 &&
           (roundLimit == 0 || (roundLimit >= MIN_ROUND_LIMIT && roundLimit <= MAX_ROUND_LIMIT));
}

bool PegoraFreePlaySettings::IsFeasible() const {
    if (!InRange()) return false;
    // With 4 colours, length 8, no repeats and one empty hole, 4 * 1 + 1 = 5 is below 8, so no
    // code exists; allowing each colour twice gives 4 * 2 + 1 = 9, which is enough.
    return colourCount * std::min(MaxPerColour(), codeLength) + MaxEmpty() >= codeLength;
}

std::optional<PegoraFreePlaySettings> PegoraFreePlaySettings::Stepped(Field field, int delta) const {
    PegoraFreePlaySettings s = *this;
    // Only the sign of delta counts: 5 moves one step up, and so does 0.
    const int step = delta < 0 ? -1 : 1;
    switch (field) {
        case Field::LENGTH: s.codeLength += step; break;
        case Field::COLOURS: s.colourCount += step; break;
        // May pass either end of the enumeration; the range check after the switch turns that into
        // none.
        case Field::REPEATS: s.repeats = static_cast<PegoraRepeatRule>(static_cast<int>(repeats) + step); break;
        case Field::EMPTIES: s.empties = static_cast<PegoraEmptyRule>(static_cast<int>(empties) + step); break;
        case Field::ROUND_LIMIT:
            if (step > 0) {
                // Limits 1 and 2 are not valid, so the step up from none lands on 3 and the step
                // down from 3 returns to none. From 30 up gives 31, which the range check refuses.
                s.roundLimit = roundLimit == 0 ? MIN_ROUND_LIMIT : roundLimit + 1;
            } else {
                if (roundLimit == 0) return std::nullopt;
                s.roundLimit = roundLimit == MIN_ROUND_LIMIT ? 0 : roundLimit - 1;
            }
            break;
    }
    if (!s.InRange()) return std::nullopt;
    return s;
}

std::string PegoraFreePlaySettings::ToText() const {
    std::string text = "L" + std::to_string(codeLength) + "C" + std::to_string(colourCount);
    text += 'R';
    // The rule value indexes the letters unchecked, so both rules must be in range before a
    // setting is written as text.
    text += kRepeatChars[std::size_t(repeats)];
    text += 'E';
    text += kEmptyChars[std::size_t(empties)];
    text += "T" + std::to_string(roundLimit);
    return text;
}

std::optional<PegoraFreePlaySettings> PegoraFreePlaySettings::FromText(std::string_view text) {
    PegoraFreePlaySettings s;
    // Each call removes what it read from the front of text, so the order of the calls is the
    // format itself, and the first mismatch ends the parse.
    if (!takeChar(text, 'L') || !takeNumber(text, s.codeLength) || !takeChar(text, 'C') ||
        !takeNumber(text, s.colourCount) || !takeChar(text, 'R'))
        return std::nullopt;
    const int r = takeRule(text, kRepeatChars);
    if (r < 0 || !takeChar(text, 'E')) return std::nullopt;
    const int e = takeRule(text, kEmptyChars);
    if (e < 0) return std::nullopt;
    s.repeats = static_cast<PegoraRepeatRule>(r);
    s.empties = static_cast<PegoraEmptyRule>(e);
    // Anything left after the round limit is refused, so "L4C6R1E0T0x" gives none.
    if (!takeChar(text, 'T') || !takeNumber(text, s.roundLimit) || !text.empty()) return std::nullopt;
    return feasible(s);
}

// The returned span views a static array, so it stays valid for the whole run.
PegoraGuessColorList PegoraFreePlaySettings::ColourList() { return PegoraGuessColorType::values_insane; }
