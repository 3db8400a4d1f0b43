// Consistency of codes with finished rounds: pruned depth-first enumeration, counting and sampling.
#include "rules/solver/PegoraConsistentCodes.h"

#include <cmath>

namespace {

// Per round, what the walk tracks while holes are filled one by one.
struct RoundState {
    int blacks = 0;  // BLACK pins earned by the holes filled so far
    int total = 0;   // BLACK + WHITE earned so far: sum over colours of min(guess count, code count)
};

}  // namespace

// The loop reads the member rounds_, because the parameter has already been moved from.
// packedGuesses_ and hintIndexes_ stay parallel to rounds_, entry r of each describing the same
// round, so a check can compare one integer per round instead of packing the guess again.
PegoraConsistentCodes::PegoraConsistentCodes(const PegoraCodeRules& rules, std::vector<PegoraRoundRecord> rounds)
    : rules_(rules), rounds_(std::move(rounds)) {
    packedGuesses_.reserve(rounds_.size());
    hintIndexes_.reserve(rounds_.size());
    for (const PegoraRoundRecord& round : rounds_) {
        packedGuesses_.push_back(PegoraPack(rules_, round.guess));
        hintIndexes_.push_back(PegoraIndexOfHint(rules_.length, round.hint));
    }
}

// Scores the code against each past guess and stops at the first hint that differs. With no rounds
// the loop never runs and the code counts as consistent.
bool PegoraConsistentCodes::IsConsistent(const PegoraPackedCode& code) const {
    for (std::size_t r = 0; r < packedGuesses_.size(); ++r) {
        if (PegoraHintIndex(rules_.length, packedGuesses_[r], code) != hintIndexes_[r]) return false;
    }
    return true;
}

bool PegoraConsistentCodes::IsConsistent(const PegoraCode& code) const { return IsConsistent(PegoraPack(rules_, code)); }

// Depth-first walk, one hole per level, that keeps each round's running pins in step with the
// partial code and drops a branch once some round's hint is out of reach. The visitor gets a
// reference to the walk's working code, which changes as soon as it returns, so it must copy a
// code it wants to keep. A visitor that returns false makes the result false, even on the last
// code.
bool PegoraConsistentCodes::ForEach(const std::function<bool(const PegoraCode&)>& visit,
                                    const PegoraSearchBudget& budget) const {
    const int length = rules_.length;
    const std::size_t roundCount = rounds_.size();
    // Per round: the colour counts of its guess, and how many non-empty guess holes lie at or after
    // each hole (the most BLACK pins the unfilled holes can still earn).
    std::vector<std::array<int, PEGORA_SOLVER_MAX_COLOURS + 1>> guessCounts(roundCount);
    std::vector<std::array<int, PEGORA_SOLVER_MAX_LENGTH + 1>> blackRoom(roundCount);
    for (std::size_t r = 0; r < roundCount; ++r) {
        guessCounts[r] = {};
        blackRoom[r] = {};
        // Index 0 gathers the guess's empty holes; it is never read, since the lookups below are
        // made only for s != 0.
        for (int i = 0; i < length; ++i) ++guessCounts[r][rounds_[r].guess.holes[std::size_t(i)]];
        for (int i = length - 1; i >= 0; --i) {
            // Filled from the right: a guess 1 0 2 3 gives 3 2 2 1 0. The extra last entry stays
            // 0, so the bound also works at the final hole.
            blackRoom[r][std::size_t(i)] = blackRoom[r][std::size_t(i + 1)] + (rounds_[r].guess.holes[std::size_t(i)] != 0);
        }
    }
    std::vector<RoundState> state(roundCount);
    std::array<int, PEGORA_SOLVER_MAX_COLOURS + 1> counts{};
    PegoraCode code;
    std::uint64_t nodes = 0;
    bool stopped = false;

    const auto outOfBudget = [&]() {
        // Counts each symbol tried, including those pruned right after, but not those skipped by
        // the per-colour limit. A walk of fewer than 4096 nodes never looks at the clock or the
        // flag, so it finishes even when the deadline has already passed.
        if (++nodes > budget.maxNodes) return true;
        if ((nodes & 4095) == 0) {
            if (budget.cancel != nullptr && budget.cancel->load(std::memory_order_relaxed)) return true;
            if (budget.deadline != std::chrono::steady_clock::time_point::max() &&
                std::chrono::steady_clock::now() >= budget.deadline) {
                return true;
            }
        }
        return false;
    };

    const auto walk = [&](auto&& self, int hole) -> void {
        if (hole == length) {
            if (!visit(code)) stopped = true;
            return;
        }
        const int left = length - hole - 1;  // holes still free after this one
        for (int s = 0; s <= rules_.colours && !stopped; ++s) {
            // counts holds only the holes before this one, so a symbol already at its limit cannot
            // be placed again. Symbol 0 is the empty hole and has its own limit.
            if (counts[std::size_t(s)] >= (s == 0 ? rules_.maxEmpty : rules_.maxPerColour)) continue;
            if (outOfBudget()) {
                stopped = true;
                return;
            }
            bool feasible = true;
            for (std::size_t r = 0; r < roundCount; ++r) {
                RoundState& st = state[r];
                const int g = rounds_[r].guess.holes[std::size_t(hole)];
                if (s != 0) {
                    if (g == s) ++st.blacks;
                    // The minimum of the two counts grows only while the code has fewer of this
                    // colour than the guess: against a guess with two 3s, the first and second 3
                    // add a pin and a third adds none.
                    if (counts[std::size_t(s)] < guessCounts[r][std::size_t(s)]) ++st.total;
                }
                const int wantBlacks = rounds_[r].hint.blacks;
                const int wantTotal = wantBlacks + rounds_[r].hint.whites;
                // Each free hole can add at most one pin to the total. With a wanted total of 2, a
                // branch still at 0 with one hole left is cut, as 0 + 1 < 2. At the last hole both
                // allowances are 0, so the bounds demand equality and a completed code needs no
                // further check.
                if (st.blacks > wantBlacks || st.blacks + blackRoom[r][std::size_t(hole + 1)] < wantBlacks ||
                    st.total > wantTotal || st.total + left < wantTotal) {
                    // The loop goes on after a failure because the undo below takes the symbol
                    // back from every round; leaving early would subtract pins that were never
                    // added.
                    feasible = false;
                }
            }
            if (feasible) {
                ++counts[std::size_t(s)];
                code.holes[std::size_t(hole)] = std::uint8_t(s);
                self(self, hole + 1);
                code.holes[std::size_t(hole)] = 0;
                --counts[std::size_t(s)];
            }
            // Undo this symbol's contribution (counts[s] is back to its value before the symbol).
            for (std::size_t r = 0; r < roundCount; ++r) {
                RoundState& st = state[r];
                const int g = rounds_[r].guess.holes[std::size_t(hole)];
                if (s != 0) {
                    if (g == s) --st.blacks;
                    if (counts[std::size_t(s)] < guessCounts[r][std::size_t(s)]) --st.total;
                }
            }
        }
    };
    walk(walk, 0);
    return !stopped;
}

PegoraCodeCount PegoraConsistentCodes::CountExact(const PegoraSearchBudget& budget) const {
    PegoraCodeCount result;
    result.exact = ForEach(
        [&](const PegoraCode&) {
            ++result.count;
            return true;
        },
        budget);
    return result;
}

// Codes that break a limit are thrown away whole and redrawn, since repairing one would favour
// some codes over others. The loop ends only if the rules allow at least one code.
PegoraCode PegoraRandomCode(const PegoraCodeRules& rules, std::mt19937_64& random) {
    const int first = rules.maxEmpty > 0 ? 0 : 1;
    // With 6 colours this gives symbols 1 to 6, or 0 to 6 when empty holes are allowed.
    const std::uint64_t symbols = std::uint64_t(rules.colours - first + 1);
    while (true) {
        PegoraCode code;
        for (int i = 0; i < rules.length; ++i) code.holes[std::size_t(i)] = std::uint8_t(first + random() % symbols);
        if (rules.Allows(code)) return code;
    }
}

int PegoraEstimateDigits(std::uint64_t hits, std::uint64_t draws) {
    // Without hits the spread would divide by zero, so the weakest claim is made.
    if (hits == 0 || draws == 0) return 1;
    const double share = double(hits) / double(draws);
    // For example, 2000 hits in 200000 draws give 2 * sqrt(0.99 / 2000), about 0.045, hence two
    // digits; 100 hits give about 0.2, hence one.
    const double spread = 2.0 * std::sqrt((1.0 - share) / double(hits));
    if (spread >= 0.05) return 1;
    if (spread >= 0.005) return 2;
    return 3;
}

std::uint64_t PegoraConsistentCodes::EstimateCount(std::uint64_t draws, std::mt19937_64& random,
                                                   const std::atomic<bool>* cancel) const {
    return Estimate(draws, random, cancel).count;
}

PegoraCodeCount PegoraConsistentCodes::Estimate(std::uint64_t draws, std::mt19937_64& random,
                                                const std::atomic<bool>* cancel) const {
    if (draws == 0) return {0, false, 1};
    std::uint64_t hits = 0;
    for (std::uint64_t i = 0; i < draws; ++i) {
        if (cancel != nullptr && (i & 4095) == 4095 && cancel->load(std::memory_order_relaxed)) {
            draws = i + 1;
            break;
        }
        if (IsConsistent(PegoraPack(rules_, PegoraRandomCode(rules_, random)))) ++hits;
    }
    return {EstimateFromHits(hits, draws), false, PegoraEstimateDigits(hits, draws)};
}

std::uint64_t PegoraConsistentCodes::CountHits(std::uint64_t draws, std::mt19937_64& random) const {
    std::uint64_t hits = 0;
    for (std::uint64_t i = 0; i < draws; ++i)
        if (IsConsistent(PegoraPack(rules_, PegoraRandomCode(rules_, random)))) ++hits;
    return hits;
}

std::uint64_t PegoraConsistentCodes::EstimateFromHits(std::uint64_t hits, std::uint64_t draws) const {
    if (draws == 0) return 0;
    // At least one code is consistent while the secret is unknown: never estimate below 1.
    const double estimate = double(hits) / double(draws) * double(rules_.SpaceSize());
    // 50 hits in 200000 draws over a space of 10000 codes give 2.5, which llround takes to 3.
    return estimate < 1.0 ? 1 : std::uint64_t(std::llround(estimate));
}

PegoraCodeCount PegoraConsistentCodes::Count(const PegoraSearchBudget& budget, std::uint64_t draws,
                                             std::uint64_t seed) const {
    // Before any round every code of the space is possible: its size is known without a walk.
    if (rounds_.empty()) return {rules_.SpaceSize(), true, 0};
    // A walk cut short still returns its partial count, which serves as a lower bound for the
    // estimate below.
    PegoraCodeCount exact = CountExact(budget);
    if (exact.exact) return exact;
    std::mt19937_64 random(seed);
    PegoraCodeCount estimate = Estimate(draws, random);
    // The walk already found `exact.count` codes; the estimate cannot be smaller than that.
    if (exact.count > estimate.count) estimate.count = exact.count;
    return estimate;
}
