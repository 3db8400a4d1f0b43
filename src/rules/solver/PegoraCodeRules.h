// The codes a board can hold, as small integers, and the hint of a guess against a code.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class PegoraCurrentMatch;
class PegoraDifficultyType;
class PegoraStaticBoardRawData;

// Longest code and largest palette the packed form holds (one 4-bit hole per position, symbols 0..15).
inline constexpr int PEGORA_SOLVER_MAX_LENGTH = 12;
inline constexpr int PEGORA_SOLVER_MAX_COLOURS = 12;

// A code or guess: holes[0..length-1] hold 0 for an empty hole or a palette position 1..colours
// (palette position i is the board's i-th offered colour). Entries past the length stay 0.
struct PegoraCode {
    std::array<std::uint8_t, PEGORA_SOLVER_MAX_LENGTH> holes{};
    friend bool operator==(const PegoraCode&, const PegoraCode&) = default;
};

// The hint pins of one round: BLACK and WHITE counts.
struct PegoraHint {
    int blacks = 0;
    int whites = 0;
    friend bool operator==(const PegoraHint&, const PegoraHint&) = default;
};

// A code in the form the hint is computed from: 4 bits per hole, and per colour its count in unary
// (count k sets the k low bits of the colour's field), so the hint costs two popcounts.
struct PegoraPackedCode {
    std::uint64_t holes = 0;
    std::uint64_t unary = 0;
};

// What a level lets a code (and so a guess) be: its length, how many colours it offers, how often one
// colour may stand in it and how many holes may stay empty. The game's levels:
//   EASY    6 colours, no colour twice, no empty hole
//   MEDIUM  7 colours, any repetition, no empty hole
//   HARD    8 colours, a colour at most twice, at most one empty hole
//   INSANE 10 colours, a colour at most twice, at most one empty hole
// (the same limits the match screen puts on a guess).
struct PegoraCodeRules {
    int length = 4;
    int colours = 6;
    int maxPerColour = 1;
    int maxEmpty = 0;

    // The rules of a level for a code of `length` holes.
    static PegoraCodeRules ForLevel(const PegoraDifficultyType& diff, int length);
    // The rules of a match: its free-play setting's, else its board's level's.
    static PegoraCodeRules ForMatch(const PegoraCurrentMatch& match);
    // Within the packed form's limits: length 1..12, colours 1..12, maxPerColour >= 1, maxEmpty 0..length,
    // colours * min(length, maxPerColour) <= 64, and at least one code exists.
    bool Supported() const;
    // Bits of one colour's unary count field.
    int UnaryWidth() const { return maxPerColour < length ? maxPerColour : length; }
    // Number of distinct hint values (blacks, whites): hint indexes run from 0 to HintCount() - 1.
    int HintCount() const { return (length + 1) * (length + 1); }
    // Whether the code obeys the rules (symbols in range, repetition and empty limits).
    bool Allows(const PegoraCode& code) const;
    // How many codes the rules allow (exact; at most 16^12 fits).
    std::uint64_t SpaceSize() const;

    friend bool operator==(const PegoraCodeRules&, const PegoraCodeRules&) = default;
};

// The hint of `guess` against the secret `code` by the game's rule: one BLACK per hole where both hold
// the same colour (an empty hole over an empty hole earns nothing), one WHITE per further pin of a right
// colour, counted per colour as min(guess count, code count) minus that colour's BLACK pins.
PegoraHint PegoraComputeHint(const PegoraCodeRules& rules, const PegoraCode& guess, const PegoraCode& code);

// Packs a code that the rules allow.
PegoraPackedCode PegoraPack(const PegoraCodeRules& rules, const PegoraCode& code);

// The hint of two packed codes as one index blacks * (length + 1) + whites. A few nanoseconds.
inline int PegoraHintIndex(int length, const PegoraPackedCode& guess, const PegoraPackedCode& code) {
    // Low bit of each 4-bit hole set when the hole is not zero.
    const auto nonZeroHoles = [](std::uint64_t x) {
        x |= x >> 1;
        x |= x >> 2;
        return __builtin_popcountll(x & 0x1111111111111111ULL);
    };
    const std::uint64_t mask = length >= 16 ? ~0ULL : ((1ULL << (4 * length)) - 1);
    // Equal holes are zero in the xor; holes empty in both are zero in the or and earn no BLACK.
    const int equal = length - nonZeroHoles((guess.holes ^ code.holes) & mask);
    const int bothEmpty = length - nonZeroHoles((guess.holes | code.holes) & mask);
    const int blacks = equal - bothEmpty;
    const int total = __builtin_popcountll(guess.unary & code.unary);
    return blacks * (length + 1) + (total - blacks);
}

// The hint of an index made by PegoraHintIndex.
inline PegoraHint PegoraHintFromIndex(int length, int index) { return {index / (length + 1), index % (length + 1)}; }
inline int PegoraIndexOfHint(int length, PegoraHint hint) { return hint.blacks * (length + 1) + hint.whites; }

// Every code the rules allow, in lexicographic order of the holes (hole 0 most significant, the empty
// symbol 0 first). The caller keeps the space small enough to hold (the exhaustive levels: at most 7^6).
std::vector<PegoraCode> PegoraEnumerateCodes(const PegoraCodeRules& rules);

// The code of a board: each hole's colour as its palette position (1..diffColorNumber), 0 for an empty
// hole. Positions are counted on the board's own palette (its colour shift), so two boards of a level
// with the same length share one code space. Throws std::invalid_argument for a colour outside the
// board's palette.
PegoraCode PegoraBoardCode(const PegoraStaticBoardRawData& board);

// A code from palette-position text ("1203"), for tests and tools: '0'-'9' and 'a'-'c' for 10-12.
// Throws std::invalid_argument for other characters or a text longer than the packed limit.
PegoraCode PegoraCodeFromDigits(std::string_view digits);
// The palette-position text of the first `length` holes.
std::string PegoraCodeDigits(const PegoraCode& code, int length);
