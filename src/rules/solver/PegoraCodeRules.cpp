// Code rules per level, packing, the hint rule on packed codes, enumeration and space size.
#include "rules/solver/PegoraCodeRules.h"

#include <stdexcept>

#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraDifficultyType.h"
#include "rules/PegoraGuessColorType.h"
#include "rules/PegoraStaticBoardRawData.h"

// Turns level or match settings into numeric limits on a code, and works on codes as small
// integers under those limits. The rules come first: Supported checks that they fit the packed
// form, and PegoraEnumerateCodes and PegoraPack rely on that, the former by calling it and the
// latter by assuming it. PegoraBoardCode translates a board's colours into the same palette
// positions, so board codes and enumerated codes can be compared, packed and hinted alike. Nothing
// is shared between calls; each result depends on its arguments alone.
PegoraCodeRules PegoraCodeRules::ForLevel(const PegoraDifficultyType& diff, int length) {
    PegoraCodeRules rules;
    rules.length = length;
    rules.colours = diff.diffColorNumber;
    rules.maxEmpty = diff.allowsEmptyPosition ? 1 : 0;
    if (!diff.allowsColorRepetition) {
        rules.maxPerColour = 1;
    } else if (diff == PegoraDifficultyType::HARD || diff == PegoraDifficultyType::INSANE) {
        rules.maxPerColour = 2;
    } else {
        // A cap equal to the length never bites, as no colour can fill more holes than there are.
        rules.maxPerColour = length;
    }
    return rules;
}

// The board is dereferenced before the free-play test, so a match needs one in both modes, though
// free play takes no limit from it.
PegoraCodeRules PegoraCodeRules::ForMatch(const PegoraCurrentMatch& match) {
    const PegoraStaticBoardRawData& board = *match.boardRawData;
    if (!match.freePlay) return ForLevel(*board.diffType, board.targetCount);
    PegoraCodeRules rules;
    rules.length = match.freePlay->codeLength;
    rules.colours = match.freePlay->colourCount;
    rules.maxPerColour = match.freePlay->MaxPerColour();
    rules.maxEmpty = match.freePlay->MaxEmpty();
    return rules;
}

bool PegoraCodeRules::Supported() const {
    if (length < 1 || length > PEGORA_SOLVER_MAX_LENGTH || colours < 1 || colours > PEGORA_SOLVER_MAX_COLOURS) {
        return false;
    }
    if (maxPerColour < 1 || maxEmpty < 0 || maxEmpty > length) return false;
    // The unary fields of all colours share one 64-bit word: 12 colours of width 5 take 60 bits
    // and fit, 7 colours of width 10 need 70 and do not.
    if (colours * UnaryWidth() > 64) return false;
    // Limits can each be in range and still admit nothing, such as 4 holes over 3 colours used
    // once with no empty hole.
    return SpaceSize() > 0;
}

bool PegoraCodeRules::Allows(const PegoraCode& code) const {
    std::array<int, PEGORA_SOLVER_MAX_COLOURS + 1> counts{};
    for (int i = 0; i < length; ++i) {
        const int s = code.holes[std::size_t(i)];
        // Tested before counting, because the symbol is the index into counts.
        if (s > colours) return false;
        ++counts[std::size_t(s)];
    }
    for (int i = length; i < PEGORA_SOLVER_MAX_LENGTH; ++i) {
        // Code equality compares the whole array, so a leftover value past the length would make
        // equal codes differ.
        if (code.holes[std::size_t(i)] != 0) return false;
    }
    if (counts[0] > maxEmpty) return false;
    for (int c = 1; c <= colours; ++c) {
        if (counts[std::size_t(c)] > maxPerColour) return false;
    }
    return true;
}

// Counts without enumerating, adding one colour at a time and the empty holes last. With 2 holes,
// 2 colours used once and one empty hole allowed, ways ends as 1, 2, 2 and the total is 2 + 2 * 2
// = 6.
std::uint64_t PegoraCodeRules::SpaceSize() const {
    if (length < 1 || length > PEGORA_SOLVER_MAX_LENGTH || colours < 1 || colours > PEGORA_SOLVER_MAX_COLOURS) return 0;
    // binom[n][k] for n <= 12.
    std::uint64_t binom[PEGORA_SOLVER_MAX_LENGTH + 1][PEGORA_SOLVER_MAX_LENGTH + 1] = {};
    for (int n = 0; n <= PEGORA_SOLVER_MAX_LENGTH; ++n) {
        binom[n][0] = 1;
        for (int k = 1; k <= n; ++k) binom[n][k] = binom[n - 1][k - 1] + (k <= n - 1 ? binom[n - 1][k] : 0);
    }
    // ways[n]: sequences of n holes over the colours handled so far, each colour at most maxPerColour.
    std::vector<std::uint64_t> ways(std::size_t(length) + 1, 0);
    ways[0] = 1;
    for (int c = 0; c < colours; ++c) {
        std::vector<std::uint64_t> next(ways.size(), 0);
        for (int n = 0; n <= length; ++n) {
            // The new colour takes k of the n holes in binom[n][k] ways, and the earlier colours
            // fill the other n - k.
            for (int k = 0; k <= n && k <= maxPerColour; ++k) next[std::size_t(n)] += binom[n][k] * ways[std::size_t(n - k)];
        }
        ways = std::move(next);
    }
    std::uint64_t total = 0;
    for (int e = 0; e <= maxEmpty && e <= length; ++e) total += binom[length][e] * ways[std::size_t(length - e)];
    return total;
}

// Equal holes are left out of both tallies, so the per-colour minimum gives the WHITE pins
// directly. Guess 1123 against code 1211 earns one BLACK in hole 0, then one WHITE each for
// colours 1 and 2.
PegoraHint PegoraComputeHint(const PegoraCodeRules& rules, const PegoraCode& guess, const PegoraCode& code) {
    PegoraHint hint;
    std::array<int, PEGORA_SOLVER_MAX_COLOURS + 1> inGuess{};
    std::array<int, PEGORA_SOLVER_MAX_COLOURS + 1> inCode{};
    for (int i = 0; i < rules.length; ++i) {
        const int g = guess.holes[std::size_t(i)];
        const int c = code.holes[std::size_t(i)];
        if (g == c) {
            if (c != 0) ++hint.blacks;
            continue;
        }
        ++inGuess[std::size_t(g)];
        ++inCode[std::size_t(c)];
    }
    // Starts at 1 so that misplaced empty holes earn no WHITE.
    for (int s = 1; s <= PEGORA_SOLVER_MAX_COLOURS; ++s) {
        hint.whites += inGuess[std::size_t(s)] < inCode[std::size_t(s)] ? inGuess[std::size_t(s)] : inCode[std::size_t(s)];
    }
    return hint;
}

PegoraPackedCode PegoraPack(const PegoraCodeRules& rules, const PegoraCode& code) {
    PegoraPackedCode packed;
    std::array<int, PEGORA_SOLVER_MAX_COLOURS + 1> counts{};
    for (int i = 0; i < rules.length; ++i) {
        const int s = code.holes[std::size_t(i)];
        // Hole 0 lands in the lowest 4 bits: 1203 packs to 0x3021.
        packed.holes |= std::uint64_t(s) << (4 * i);
        ++counts[std::size_t(s)];
    }
    const int width = rules.UnaryWidth();
    for (int c = 1; c <= rules.colours; ++c) {
        // Capped so that a count above the limit cannot spill into the next colour's field.
        const int k = counts[std::size_t(c)] < width ? counts[std::size_t(c)] : width;
        // In unary, the AND of two fields has as many bits set as the smaller count. With width 2,
        // colour 3 standing twice sets bits 4 and 5.
        packed.unary |= ((1ULL << k) - 1) << ((c - 1) * width);
    }
    return packed;
}

// Returns an empty list for unsupported rules, otherwise SpaceSize() codes.
std::vector<PegoraCode> PegoraEnumerateCodes(const PegoraCodeRules& rules) {
    std::vector<PegoraCode> codes;
    if (!rules.Supported()) return codes;
    codes.reserve(std::size_t(rules.SpaceSize()));
    PegoraCode code;
    std::array<int, PEGORA_SOLVER_MAX_COLOURS + 1> counts{};
    const auto limit = [&](int s) { return s == 0 ? rules.maxEmpty : rules.maxPerColour; };
    // Iterative depth-first walk: hole i takes each allowed symbol in ascending order.
    const auto walk = [&](auto&& self, int i) -> void {
        if (i == rules.length) {
            codes.push_back(code);
            return;
        }
        for (int s = 0; s <= rules.colours; ++s) {
            if (counts[std::size_t(s)] >= limit(s)) continue;
            ++counts[std::size_t(s)];
            code.holes[std::size_t(i)] = std::uint8_t(s);
            self(self, i + 1);
            // Gives the symbol back so that later branches can use it again.
            --counts[std::size_t(s)];
        }
        code.holes[std::size_t(i)] = 0;
    };
    walk(walk, 0);
    return codes;
}

PegoraCode PegoraBoardCode(const PegoraStaticBoardRawData& board) {
    PegoraCode code;
    if (board.targetCount > PEGORA_SOLVER_MAX_LENGTH) throw std::invalid_argument("code longer than the solver handles");
    for (int i = 0; i < board.targetCount; ++i) {
        const PegoraGuessColorType* colour = board.targetColors[std::size_t(i)];
        // Colours are matched by address here and below, so the board must hold the shared colour
        // objects, not copies.
        if (colour == &PegoraGuessColorType::EMPTY) continue;
        int position = 0;
        for (int p = 1; p <= board.diffType->diffColorNumber; ++p) {
            if (PegoraGuessColorType::GetValidPinByOrdinalSeq(board.shiftNum + p, board.diffType) == colour) {
                position = p;
                break;
            }
        }
        // Position 0 already means an empty hole, so it can double as "not found".
        if (position == 0) throw std::invalid_argument("code colour outside the board's palette");
        code.holes[std::size_t(i)] = std::uint8_t(position);
    }
    return code;
}

// Checks characters and text length only; whether a level permits the code is for Allows to tell.
PegoraCode PegoraCodeFromDigits(std::string_view digits) {
    if (digits.size() > std::size_t(PEGORA_SOLVER_MAX_LENGTH)) throw std::invalid_argument("code text too long");
    PegoraCode code;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const char c = digits[i];
        if (c >= '0' && c <= '9') {
            code.holes[i] = std::uint8_t(c - '0');
        } else if (c >= 'a' && c <= 'c') {
            code.holes[i] = std::uint8_t(10 + (c - 'a'));
        } else {
            throw std::invalid_argument(std::string("not a palette position: ") + c);
        }
    }
    return code;
}

// Reverses PegoraCodeFromDigits for symbols up to 12: 11 is written as 'b'.
std::string PegoraCodeDigits(const PegoraCode& code, int length) {
    std::string text;
    for (int i = 0; i < length && i < PEGORA_SOLVER_MAX_LENGTH; ++i) {
        const int s = code.holes[std::size_t(i)];
        text.push_back(s < 10 ? char('0' + s) : char('a' + (s - 10)));
    }
    return text;
}
