// The solver's hint rule against the game's own, code spaces, and board codes on their palettes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "rules/RulesTestSupport.h"
#include "rules/PegoraGuessColorType.h"
#include "rules/solver/PegoraCodeRules.h"
#include "rules/solver/PegoraConsistentCodes.h"

namespace {

using D = PegoraDifficultyType;

// Palette position p of a board with colour shift 0 is list entry p: the colour 'A' + p - 1.
std::string RoundString(const PegoraCode& code, int length) {
    std::string text;
    for (int i = 0; i < length; ++i) {
        const int s = code.holes[std::size_t(i)];
        text.push_back(s == 0 ? '0' : char('A' + s - 1));
    }
    return text;
}

class CodeRulesTest : public rules_test::RulesTest {
protected:
    // The hint the game's rules give, as (blacks, whites).
    PegoraHint GameHint(const D& diff, const PegoraCode& guess, const PegoraCode& code, int length) {
        StartMatch(diff, RoundString(code, length));
        Guess(RoundString(guess, length));
        host.intraMatchManager.updateHintsForRoundIndex(0);
        PegoraHint hint;
        for (const PegoraHintColorType* h : host.currentMatch->rounds[0]->guessHint) {
            if (h == &PegoraHintColorType::BLACK) ++hint.blacks;
            if (h == &PegoraHintColorType::WHITE) ++hint.whites;
        }
        return hint;
    }
};

// Every pair of a small space with empty holes and repeats, and random pairs of every level's largest
// space: the packed hint, the plain hint and the game's hint agree.
TEST_F(CodeRulesTest, HintsAgreeWithTheGame) {
    const PegoraCodeRules tiny{3, 3, 2, 1};
    const std::vector<PegoraCode> codes = PegoraEnumerateCodes(tiny);
    ASSERT_EQ(codes.size(), tiny.SpaceSize());
    for (const PegoraCode& g : codes) {
        for (const PegoraCode& c : codes) {
            const PegoraHint expected = GameHint(D::HARD, g, c, 3);
            ASSERT_EQ(PegoraComputeHint(tiny, g, c), expected) << PegoraCodeDigits(g, 3) << "/" << PegoraCodeDigits(c, 3);
            ASSERT_EQ(PegoraHintIndex(3, PegoraPack(tiny, g), PegoraPack(tiny, c)), PegoraIndexOfHint(3, expected));
        }
    }
    std::mt19937_64 random(7);
    for (const D* diff : D::values) {
        const int length = diff == &D::EASY ? 5 : diff == &D::MEDIUM ? 6 : 8;
        const PegoraCodeRules rules = PegoraCodeRules::ForLevel(*diff, length);
        for (int i = 0; i < 400; ++i) {
            const PegoraCode g = PegoraRandomCode(rules, random);
            const PegoraCode c = PegoraRandomCode(rules, random);
            const PegoraHint expected = GameHint(*diff, g, c, length);
            ASSERT_EQ(PegoraHintIndex(length, PegoraPack(rules, g), PegoraPack(rules, c)), PegoraIndexOfHint(length, expected))
                << diff->diffCode << " " << PegoraCodeDigits(g, length) << "/" << PegoraCodeDigits(c, length);
        }
    }
    EXPECT_TRUE(host.errors.empty());
}

TEST(CodeRules, LevelsAndSpaceSizes) {
    struct Case {
        const D* diff;
        int length;
        std::uint64_t size;
    };
    const Case cases[] = {
        {&D::EASY, 4, 360},      // 6*5*4*3
        {&D::EASY, 5, 720},
        {&D::MEDIUM, 4, 2401},   // 7^4
        {&D::MEDIUM, 6, 117649},
        {&D::HARD, 6, 0},        // checked against the enumeration below
        {&D::INSANE, 8, 0},
    };
    for (const Case& c : cases) {
        const PegoraCodeRules rules = PegoraCodeRules::ForLevel(*c.diff, c.length);
        ASSERT_TRUE(rules.Supported()) << c.diff->diffCode;
        if (c.size != 0) {
            EXPECT_EQ(rules.SpaceSize(), c.size) << c.diff->diffCode << c.length;
        }
    }
    const PegoraCodeRules hard = PegoraCodeRules::ForLevel(D::HARD, 6);
    EXPECT_EQ(hard.maxPerColour, 2);
    EXPECT_EQ(hard.maxEmpty, 1);
    const std::vector<PegoraCode> codes = PegoraEnumerateCodes(hard);
    EXPECT_EQ(codes.size(), hard.SpaceSize());
    EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end(), [](const PegoraCode& a, const PegoraCode& b) {
        return a.holes < b.holes;
    }));
    EXPECT_TRUE(std::all_of(codes.begin(), codes.end(), [&](const PegoraCode& c) { return hard.Allows(c); }));
    // 11 symbols in 8 holes, each colour at most twice and at most one empty hole.
    EXPECT_GT(PegoraCodeRules::ForLevel(D::INSANE, 8).SpaceSize(), 100000000u);
    EXPECT_LT(PegoraCodeRules::ForLevel(D::INSANE, 8).SpaceSize(), 214358881u);  // 11^8

    EXPECT_FALSE((PegoraCodeRules{13, 6, 1, 0}).Supported());
    EXPECT_FALSE((PegoraCodeRules{12, 12, 12, 0}).Supported());  // unary counts past 64 bits
    EXPECT_FALSE((PegoraCodeRules{5, 3, 1, 0}).Supported());     // no code: 5 holes, 3 colours, no repeat
    EXPECT_FALSE(hard.Allows(PegoraCodeFromDigits("000123")));
    EXPECT_FALSE(hard.Allows(PegoraCodeFromDigits("111234")));
    EXPECT_FALSE(hard.Allows(PegoraCodeFromDigits("912345")));
}

// A board's code is read on its own palette: the same secret under another shift is the same code.
TEST(CodeRules, BoardCodeUsesPalettePositions) {
    const PegoraStaticBoardRawData shift0(1, &D::EASY, 4, 0, "ABCD");
    const PegoraStaticBoardRawData shift5(2, &D::EASY, 4, 5, "FGHA");  // BROWN PINK PURPLE RED
    EXPECT_EQ(PegoraCodeDigits(PegoraBoardCode(shift0), 4), "1234");
    EXPECT_EQ(PegoraCodeDigits(PegoraBoardCode(shift5), 4), "1234");
    const PegoraStaticBoardRawData hard(3, &D::HARD, 6, 7, "0HABCD");  // shift 7: PURPLE first
    EXPECT_EQ(PegoraCodeDigits(PegoraBoardCode(hard), 6), "012345");
    const PegoraStaticBoardRawData outside(4, &D::EASY, 4, 0, "ABCH");  // PURPLE is not offered
    EXPECT_THROW(PegoraBoardCode(outside), std::invalid_argument);
    EXPECT_THROW(PegoraCodeFromDigits("12x"), std::invalid_argument);
}

}  // namespace
