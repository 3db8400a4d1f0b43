// The codes still possible after finished rounds: the check, a pruned enumeration, an exact count
// within a budget and a sampled estimate.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "rules/solver/PegoraCodeRules.h"

// One finished round: the guess and the hint it earned.
struct PegoraRoundRecord {
    PegoraCode guess;
    PegoraHint hint;
};

// Limits of one search: a number of visited tree nodes, a wall-clock deadline, a cancel flag set from
// another thread. The clock and the flag are looked at every 4096 nodes, so a stop lands within a few
// tens of microseconds.
struct PegoraSearchBudget {
    std::uint64_t maxNodes = UINT64_MAX;
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    const std::atomic<bool>* cancel = nullptr;
};

// A count of consistent codes: exact, or an estimate when the exact count ran out of budget.
struct PegoraCodeCount {
    std::uint64_t count = 0;
    bool exact = false;
    // For an estimate, the significant digits its sampling spread supports (1 to 3): an estimate
    // good to about ±11% has one, so it is never shown as if it were known to two. 0 when exact.
    int significantDigits = 0;
};

// The significant digits an estimate from `hits` consistent codes among `draws` random ones can
// stand behind: its 95% spread (twice the relative standard error, sqrt((1 - p) / hits)) must be
// smaller than the rounding step, about 5% for two digits and 0.5% for three.
int PegoraEstimateDigits(std::uint64_t hits, std::uint64_t draws);

// The finished rounds of a board and the codes that agree with all of them. Immutable after
// construction; safe to use from one thread while another owns a copy.
class PegoraConsistentCodes {
public:
    // The rules must be Supported(); rounds may be empty (every code is consistent).
    PegoraConsistentCodes(const PegoraCodeRules& rules, std::vector<PegoraRoundRecord> rounds);

    const PegoraCodeRules& Rules() const { return rules_; }
    const std::vector<PegoraRoundRecord>& Rounds() const { return rounds_; }

    // Whether `code` (allowed by the rules) would have earned every round's hint.
    bool IsConsistent(const PegoraCode& code) const;
    bool IsConsistent(const PegoraPackedCode& code) const;

    // Calls visit(code) for every consistent code, in lexicographic order, until visit returns false or
    // the budget runs out. Returns true when the walk went through the whole space. Cost: the pruned
    // tree, roughly (consistent codes) x length x rounds, far less than the space on late rounds.
    bool ForEach(const std::function<bool(const PegoraCode&)>& visit, const PegoraSearchBudget& budget = {}) const;

    // The exact number of consistent codes, or (exact false) the number counted before the budget ran out.
    PegoraCodeCount CountExact(const PegoraSearchBudget& budget) const;

    // An estimate: the share of `draws` uniform random codes of the space that are consistent, times
    // the space size. Deterministic for a given generator state. A set cancel flag (looked at every
    // 4096 draws) ends it early with the share of the draws made so far.
    std::uint64_t EstimateCount(std::uint64_t draws, std::mt19937_64& random,
                                const std::atomic<bool>* cancel = nullptr) const;
    // The same estimate with the digits it supports (PegoraEstimateDigits).
    PegoraCodeCount Estimate(std::uint64_t draws, std::mt19937_64& random,
                             const std::atomic<bool>* cancel = nullptr) const;

    // How many of `draws` uniform random codes of the space are consistent: EstimateCount's draws
    // made in parts (the same generator state continued gives the same codes as one call).
    std::uint64_t CountHits(std::uint64_t draws, std::mt19937_64& random) const;
    // EstimateCount's answer for `hits` consistent codes among `draws` (never below 1).
    std::uint64_t EstimateFromHits(std::uint64_t hits, std::uint64_t draws) const;

    // Exact when the budget allows, else the estimate from `draws` random codes.
    PegoraCodeCount Count(const PegoraSearchBudget& budget, std::uint64_t draws, std::uint64_t seed) const;

private:
    PegoraCodeRules rules_;
    std::vector<PegoraRoundRecord> rounds_;
    std::vector<PegoraPackedCode> packedGuesses_;
    std::vector<int> hintIndexes_;
};

// A uniform random code of the space (rejection from independent uniform holes).
PegoraCode PegoraRandomCode(const PegoraCodeRules& rules, std::mt19937_64& random);
