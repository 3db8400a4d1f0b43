// The pruned enumeration of consistent codes against a plain filter of the space, and its budgets.
#include <gtest/gtest.h>

#include <atomic>
#include <random>

#include "rules/solver/PegoraConsistentCodes.h"

namespace {

// Rounds of random guesses against a random secret.
std::vector<PegoraRoundRecord> RandomRounds(const PegoraCodeRules& rules, int count, std::mt19937_64& random,
                                            PegoraCode& secret) {
    // The secret is drawn before the guesses and handed back through the reference. Each hint is
    // computed against it, so the secret itself fits every round and at least one consistent code
    // exists.
    secret = PegoraRandomCode(rules, random);
    std::vector<PegoraRoundRecord> rounds;
    for (int i = 0; i < count; ++i) {
        const PegoraCode guess = PegoraRandomCode(rules, random);
        rounds.push_back({guess, PegoraComputeHint(rules, guess, secret)});
    }
    return rounds;
}

TEST(ConsistentCodes, EnumerationEqualsFilteringTheSpace) {
    const PegoraCodeRules spaces[] = {
        {4, 6, 1, 0},  // EASY
        {5, 7, 5, 0},  // MEDIUM
        {5, 8, 2, 1},  // HARD-like, shorter
        {4, 10, 2, 1},
    };
    // The fixed seed repeats the same secrets and guesses, so a failure can be reproduced.
    std::mt19937_64 random(11);
    for (const PegoraCodeRules& rules : spaces) {
        const std::vector<PegoraCode> all = PegoraEnumerateCodes(rules);
        // With 0 rounds nothing is filtered out, so the walk must give the whole space.
        for (int rounds = 0; rounds <= 4; ++rounds) {
            PegoraCode secret;
            // RandomRounds fills secret while this argument is evaluated, so it is set for the
            // IsConsistent check below.
            const PegoraConsistentCodes consistent(rules, RandomRounds(rules, rounds, random, secret));
            std::vector<PegoraCode> expected;
            for (const PegoraCode& code : all) {
                bool ok = true;
                for (const PegoraRoundRecord& r : consistent.Rounds()) ok = ok && PegoraComputeHint(rules, r.guess, code) == r.hint;
                if (ok) expected.push_back(code);
            }
            std::vector<PegoraCode> walked;
            // Returning true from the callback keeps the walk going; a stopped walk would leave
            // walked short.
            EXPECT_TRUE(consistent.ForEach([&](const PegoraCode& c) {
                walked.push_back(c);
                return true;
            }));
            // Vector equality also compares order, so the walk must give each code once and in the
            // order of PegoraEnumerateCodes.
            EXPECT_EQ(walked, expected) << "length " << rules.length << ", " << rounds << " rounds";
            EXPECT_TRUE(consistent.IsConsistent(secret));
            const PegoraCodeCount count = consistent.CountExact({});
            EXPECT_TRUE(count.exact);
            EXPECT_EQ(count.count, expected.size());
        }
    }
}

TEST(ConsistentCodes, BudgetsStopTheWalkAndTheEstimateStaysClose) {
    const PegoraCodeRules insane{8, 10, 2, 1};
    std::mt19937_64 random(5);
    PegoraCode secret;
    const PegoraConsistentCodes oneRound(insane, RandomRounds(insane, 1, random, secret));

    PegoraSearchBudget few;
    few.maxNodes = 10000;
    const PegoraCodeCount partial = oneRound.CountExact(few);
    EXPECT_FALSE(partial.exact);

    // The flag is set before the count starts, so no second thread is needed to see the cancel
    // take effect.
    std::atomic<bool> cancel{true};
    PegoraSearchBudget cancelled;
    cancelled.cancel = &cancel;
    EXPECT_FALSE(oneRound.CountExact(cancelled).exact);

    PegoraSearchBudget past;
    // This moment has already come when CountExact runs, so the deadline leaves no time for a full
    // count.
    past.deadline = std::chrono::steady_clock::now();
    EXPECT_FALSE(oneRound.CountExact(past).exact);

    // A space small enough to count exactly, compared with its estimate.
    const PegoraCodeRules hard5{5, 8, 2, 1};
    const PegoraConsistentCodes hardRound(hard5, RandomRounds(hard5, 1, random, secret));
    const PegoraCodeCount exact = hardRound.CountExact({});
    ASSERT_TRUE(exact.exact);
    std::mt19937_64 draws(3);
    const double estimate = double(hardRound.EstimateCount(200000, draws));
    // The ratio may be off by 0.1: for an exact count of 1000, estimates from 900 to 1100 pass.
    // The secret fits its own round, so the divisor is at least 1.
    EXPECT_NEAR(estimate / double(exact.count), 1.0, 0.1) << exact.count;

    // Count() falls back to the estimate and never reports fewer than it already found.
    const PegoraCodeCount mixed = oneRound.Count(few, 20000, 1);
    EXPECT_FALSE(mixed.exact);
    // Both calls share the 10000-node budget, so the codes found by the partial count are a lower
    // bound here.
    EXPECT_GE(mixed.count, partial.count);
}

}  // namespace
