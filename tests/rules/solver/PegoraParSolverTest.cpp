// Both solver strategies: the minimax against a plain full scan, the sampled split against the
// exhaustive minimax where that is feasible, determinism, and the shipped boards' pars.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>

#include "rules/solver/PegoraParSolver.h"

namespace {

// Knuth's minimax written plainly: every guess of the space, every remaining code, first best wins,
// a guess that may be the code preferred on a tie.
PegoraCode PlainMinimax(const PegoraCodeRules& rules, const std::vector<PegoraCode>& all,
                        const std::vector<PegoraCode>& left) {
    if (left.size() == 1) return left[0];
    std::size_t best = 0;
    std::size_t bestWorst = SIZE_MAX;
    bool bestInLeft = false;
    for (std::size_t g = 0; g < all.size(); ++g) {
        std::map<int, std::size_t> groups;
        for (const PegoraCode& c : left) ++groups[PegoraIndexOfHint(rules.length, PegoraComputeHint(rules, all[g], c))];
        std::size_t worst = 0;
        for (const auto& [hint, size] : groups) worst = std::max(worst, size);
        const bool inLeft = std::find(left.begin(), left.end(), all[g]) != left.end();
        if (worst < bestWorst || (worst == bestWorst && inLeft && !bestInLeft)) {
            best = g;
            bestWorst = worst;
            bestInLeft = inLeft;
        }
    }
    return all[best];
}

std::vector<PegoraCode> PlainSolve(const PegoraCodeRules& rules, const std::vector<PegoraCode>& all,
                                   const PegoraCode& secret) {
    std::vector<PegoraCode> left = all;
    std::vector<PegoraCode> guesses;
    while (true) {
        const PegoraCode guess = PlainMinimax(rules, all, left);
        guesses.push_back(guess);
        if (guess == secret) return guesses;
        const PegoraHint hint = PegoraComputeHint(rules, guess, secret);
        std::erase_if(left, [&](const PegoraCode& c) { return !(PegoraComputeHint(rules, guess, c) == hint); });
    }
}

// The colour renaming and the pruning change no guess the full scan would play.
TEST(ParSolver, MinimaxPlaysWhatTheFullScanPlays) {
    const PegoraCodeRules spaces[] = {{3, 4, 3, 0}, {3, 5, 1, 0}, {3, 4, 2, 1}};
    for (const PegoraCodeRules& rules : spaces) {
        const std::vector<PegoraCode> all = PegoraEnumerateCodes(rules);
        PegoraParSolver solver(rules, PegoraSolverStrategy::EXHAUSTIVE_MINIMAX);
        for (const PegoraCode& secret : all) {
            std::vector<PegoraCode> guesses;
            const int rounds = solver.SolveRounds(secret, guesses);
            const std::vector<PegoraCode> expected = PlainSolve(rules, all, secret);
            ASSERT_EQ(guesses, expected) << PegoraCodeDigits(secret, rules.length);
            ASSERT_EQ(rounds, int(expected.size()));
        }
    }
}

struct Spread {
    double mean = 0;
    int most = 0;
};

Spread SolveAll(PegoraParSolver& solver, const std::vector<PegoraCode>& secrets) {
    Spread spread;
    for (const PegoraCode& secret : secrets) {
        const int rounds = solver.SolveRounds(secret);
        EXPECT_GT(rounds, 0) << PegoraCodeDigits(secret, solver.Rules().length);
        spread.mean += rounds;
        spread.most = std::max(spread.most, rounds);
    }
    spread.mean /= double(secrets.size());
    return spread;
}

// Where the space is small enough for both, the sampled split breaks every code and stays close to
// the exhaustive minimax: the heuristic the large levels use is no blind guesser.
TEST(ParSolver, SampledSplitStaysCloseToTheExhaustiveMinimax) {
    const PegoraCodeRules spaces[] = {{4, 8, 2, 1}, {4, 7, 4, 0}, {5, 6, 1, 0}};
    for (const PegoraCodeRules& rules : spaces) {
        std::vector<PegoraCode> secrets = PegoraEnumerateCodes(rules);
        // Every 7th code keeps the test quick while covering the space evenly.
        std::vector<PegoraCode> some;
        for (std::size_t i = 0; i < secrets.size(); i += 7) some.push_back(secrets[i]);
        PegoraParSolver exhaustive(rules, PegoraSolverStrategy::EXHAUSTIVE_MINIMAX);
        PegoraParSolver sampled(rules, PegoraSolverStrategy::SAMPLED_SPLIT);
        const Spread best = SolveAll(exhaustive, some);
        const Spread near = SolveAll(sampled, some);
        EXPECT_LE(near.mean, best.mean + 0.5) << "length " << rules.length << " colours " << rules.colours;
        EXPECT_LE(near.most, best.most + 2);
    }
}

// Every sampled guess may be the code (so no round is wasted), and a fresh solver plays the same.
TEST(ParSolver, SampledSplitIsConsistentAndReproducible) {
    const PegoraCodeRules insane = PegoraCodeRules{8, 10, 2, 1};
    const char* secrets[] = {"1a032557", "99887766", "01234567"};
    for (const char* text : secrets) {
        const PegoraCode secret = PegoraCodeFromDigits(text);
        PegoraParSolver first(insane);
        PegoraParSolver second(insane);
        ASSERT_EQ(first.Strategy(), PegoraSolverStrategy::SAMPLED_SPLIT);
        std::vector<PegoraCode> a;
        std::vector<PegoraCode> b;
        const int rounds = first.SolveRounds(secret, a);
        EXPECT_EQ(second.SolveRounds(secret, b), rounds);
        EXPECT_EQ(a, b);
        ASSERT_GT(rounds, 0) << text;
        EXPECT_EQ(a.back(), secret);
        std::vector<PegoraRoundRecord> history;
        for (const PegoraCode& guess : a) {
            EXPECT_TRUE(PegoraConsistentCodes(insane, history).IsConsistent(guess));
            history.push_back({guess, PegoraComputeHint(insane, guess, secret)});
        }
    }
    EXPECT_EQ(PegoraParSolver(insane).SolveRounds(PegoraCodeFromDigits("00123456")), -1);  // two empty holes
}

}  // namespace
