// The solver's packed hint and the game's hint rule (hintsFor) agree: every pair of EASY codes and
// sampled pairs of MEDIUM, HARD and INSANE codes (repeated colours, empty holes).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "rules/PegoraDifficultyType.h"
#include "rules/PegoraGuessColorType.h"
#include "rules/PegoraHintRule.h"
#include "rules/solver/PegoraCodeRules.h"

namespace {

// Palette position p (1..) as a distinct game colour, 0 as the empty hole.
std::vector<const PegoraGuessColorType*> Colours(const PegoraCode& code, int length) {
    // The level's palette shift is ignored: a hint depends only on which holes hold equal colours,
    // so any one-to-one mapping gives the same pins, as long as position 0 stays the empty hole.
    std::vector<const PegoraGuessColorType*> out;
    for (int i = 0; i < length; ++i) out.push_back(PegoraGuessColorType::values[code.holes[static_cast<std::size_t>(i)]]);
    return out;
}

// Counts the pins the game's rule returns. Every pin that is not black is counted as white, so
// this relies on hintsFor returning earned pins only, without empty fillers. Note that hintsFor
// takes the code first and the guess second.
PegoraHint RuleHint(const PegoraCode& guess, const PegoraCode& code, int length) {
    PegoraHint h;
    for (const PegoraHintColorType* pin : hintsFor(Colours(code, length), Colours(guess, length)))
        (pin == &PegoraHintColorType::BLACK ? h.blacks : h.whites) += 1;
    return h;
}

// Checks two solver routes against the rule: the direct hint, and the packed codes turned into an
// index and back. A failed ASSERT leaves only this helper, so the caller's loop goes on to the
// next pair.
void ExpectAgreement(const PegoraCodeRules& rules, const PegoraCode& guess, const PegoraCode& code) {
    const PegoraHint rule = RuleHint(guess, code, rules.length);
    ASSERT_EQ(PegoraComputeHint(rules, guess, code), rule)
        << PegoraCodeDigits(guess, rules.length) << " / " << PegoraCodeDigits(code, rules.length);
    ASSERT_EQ(PegoraHintFromIndex(rules.length, PegoraHintIndex(rules.length, PegoraPack(rules, guess),
                                                                 PegoraPack(rules, code))),
              rule)
        << PegoraCodeDigits(guess, rules.length) << " / " << PegoraCodeDigits(code, rules.length);
}

TEST(HintRuleAgreement, EveryPairOfEasyCodes) {
    const PegoraCodeRules rules = PegoraCodeRules::ForLevel(PegoraDifficultyType::EASY, 4);
    const std::vector<PegoraCode> codes = PegoraEnumerateCodes(rules);
    // With no codes the loops below would pass without comparing anything.
    ASSERT_FALSE(codes.empty());
    for (const PegoraCode& guess : codes)
        for (const PegoraCode& code : codes) ExpectAgreement(rules, guess, code);
}

TEST(HintRuleAgreement, SampledPairsWithRepeatsAndEmptyHoles) {
    struct Level {
        const PegoraDifficultyType* diff;
        int length;
    };
    // The fixed seed repeats the same samples on each run with the same standard library.
    std::mt19937 random(20261224);
    for (const Level level : {Level{&PegoraDifficultyType::MEDIUM, 5}, Level{&PegoraDifficultyType::HARD, 6},
                              Level{&PegoraDifficultyType::INSANE, 5}}) {
        SCOPED_TRACE(level.diff->diffCode);
        const PegoraCodeRules rules = PegoraCodeRules::ForLevel(*level.diff, level.length);
        const std::vector<PegoraCode> codes = PegoraEnumerateCodes(rules);
        ASSERT_FALSE(codes.empty());
        // The upper bound is inclusive, hence the minus one. On an empty list it would wrap to a
        // huge index, which the check above prevents.
        std::uniform_int_distribution<std::size_t> pick(0, codes.size() - 1);
        for (int i = 0; i < 20000; ++i) ExpectAgreement(rules, codes[pick(random)], codes[pick(random)]);
    }
}

}  // namespace
