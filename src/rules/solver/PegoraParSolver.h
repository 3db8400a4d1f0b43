// The reference solver that sets each board's par: the rounds it takes to break the board's code.
//
// Two strategies, both deterministic functions of the rules and the rounds played so far, so a par is
// reproducible from the code alone:
//
// Exhaustive minimax (EASY, MEDIUM; any space of at most EXHAUSTIVE_SPACE_LIMIT codes). Each round
// guesses the code of the whole space, consistent or not, whose worst hint leaves the fewest codes
// (Knuth's rule). Ties go to a guess that may be the code, then to the first in lexicographic order.
// Guesses that differ only by renaming colours that no earlier guess used split the remaining codes
// alike, so only the first of each such family (unused colours taken in ascending order) is scored;
// that changes no choice the full scan would make up to that renaming.
//
// Sampled split (HARD, INSANE, whose spaces of up to 10^8 codes rule a full scan out). Each round
// takes a sample of at most SAMPLE_SIZE codes consistent with the rounds so far (all of them when the
// pruned enumeration finds at most ENUMERATION_LIMIT, else uniform random codes kept when consistent),
// scores the first CANDIDATE_COUNT of the sample as guesses by how many distinct hints they give over
// the sample (then by the smallest largest hint group), and plays the best. Every guess may be the code,
// so each round either wins or removes its guess. Random draws come from std::mt19937_64 seeded, for
// each round, with the settings' seed mixed with a hash (FNV-1a) of the rounds so far, and are reduced
// modulo their range; so the guess depends on the rounds alone, on every platform.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "rules/solver/PegoraCodeRules.h"
#include "rules/solver/PegoraConsistentCodes.h"

// Which strategy a code space gets.
enum class PegoraSolverStrategy { EXHAUSTIVE_MINIMAX, SAMPLED_SPLIT };

// Tuning of the sampled strategy; the values are part of what makes a par reproducible.
struct PegoraSampledSplitSettings {
    std::uint64_t seed = 0x5045474f5241ULL;  // "PEGORA"
    int sampleSize = 1200;
    int candidateCount = 300;
    std::uint64_t enumerationLimit = 300000;
    // Random draws per sample before falling back to the first enumerated codes.
    std::uint64_t maxDraws = 40000000;
};

// Solves codes of one code space, remembering the guess chosen at each sequence of rounds so that
// boards sharing a space and a start (every board shares the first guess) are cheaper. Not
// thread-safe; one solver per thread.
class PegoraParSolver {
public:
    // Spaces up to this size are solved with the exhaustive minimax, larger ones by sampled split.
    static constexpr std::uint64_t EXHAUSTIVE_SPACE_LIMIT = 200000;
    // Safety stop: no strategy needs this many rounds on the game's spaces.
    static constexpr int MAX_ROUNDS = 64;

    explicit PegoraParSolver(const PegoraCodeRules& rules, PegoraSampledSplitSettings settings = {});
    // The same with a strategy forced (tests compare both on small spaces).
    PegoraParSolver(const PegoraCodeRules& rules, PegoraSolverStrategy strategy, PegoraSampledSplitSettings settings = {});

    const PegoraCodeRules& Rules() const { return rules_; }
    PegoraSolverStrategy Strategy() const { return strategy_; }

    // The rounds the strategy takes to break `secret` (the winning round included), or -1 when the code
    // is not allowed by the rules or the safety stop was reached.
    int SolveRounds(const PegoraCode& secret);
    // The same, also returning the guesses played, the winning one last.
    int SolveRounds(const PegoraCode& secret, std::vector<PegoraCode>& guesses);

    // The guess the strategy plays after these rounds (each one a finished round of this space).
    PegoraCode NextGuess(const std::vector<PegoraRoundRecord>& rounds);

private:
    PegoraCode NextMinimaxGuess(const std::vector<PegoraRoundRecord>& rounds, const std::vector<std::uint32_t>& left);
    PegoraCode NextSampledGuess(const std::vector<PegoraRoundRecord>& rounds, const std::string& key);
    std::vector<std::uint32_t> Filter(const std::vector<std::uint32_t>& left, const PegoraRoundRecord& round) const;
    std::string HistoryKey(const std::vector<PegoraRoundRecord>& rounds) const;

    PegoraCodeRules rules_;
    PegoraSolverStrategy strategy_;
    PegoraSampledSplitSettings settings_;
    // Exhaustive strategy: the whole space, packed alike, by lexicographic index.
    std::vector<PegoraCode> codes_;
    std::vector<PegoraPackedCode> packed_;
    // Guess chosen after each sequence of rounds seen.
    std::map<std::string, PegoraCode> chosen_;
};
