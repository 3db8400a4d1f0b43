// Tests of the pure hint rule: one table of codes, guesses and the pins they earn.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "rules/PegoraHintRule.h"

namespace {

std::vector<const PegoraGuessColorType*> Colors(std::string_view codes) {
    std::vector<const PegoraGuessColorType*> out;
    for (char c : codes) out.push_back(PegoraGuessColorType::fromColorCharCode(c));
    return out;
}

// "B" per BLACK, "W" per WHITE, in the order given.
std::string Text(const std::vector<const PegoraHintColorType*>& hints) {
    std::string s;
    for (const PegoraHintColorType* h : hints) s += h == &PegoraHintColorType::BLACK ? 'B' : h == &PegoraHintColorType::WHITE ? 'W' : '?';
    return s;
}

TEST(PegoraHintRule, BlacksThenWhitesEachCodeHoleCountedOnce) {
    struct Case {
        const char* code;
        const char* guess;
        const char* hints;
    };
    const Case cases[] = {
        {"ABCD", "ABCD", "BBBB"},
        {"ABCD", "ACBG", "BWW"},
        {"AABC", "ABAA", "BWW"},    // only two reds in the code, one already black
        {"A0BC", "A0BC", "BBB"},    // an empty hole never earns a pin
        {"A0BC", "AB0C", "BBW"},    // nor does an empty guess hole in the wrong place
        {"A0BC", "0000", ""},
        {"AAAA", "AAAA", "BBBB"},
        {"ABCD", "DCBA", "WWWW"},
        {"AABB", "BBAA", "WWWW"},
        {"ABBB", "BAAA", "WW"},     // one white per code hole, not per guess pin
        {"ABCD", "EFGH", ""},
        {"IJ0AB", "JI0BA", "WWWW"},
        {"AB", "BB", "B"},          // the black takes the only blue; the other blue earns nothing
        {"", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(hintsFor(Colors(c.code), Colors(c.guess))), c.hints) << c.code << " / " << c.guess;
}

TEST(PegoraHintRule, GuessAndCodeOfDifferentLengthsAreRefused) {
    EXPECT_THROW(hintsFor(Colors("ABCD"), Colors("ABC")), std::length_error);
    EXPECT_THROW(hintsFor(Colors("AB"), Colors("ABC")), std::length_error);
}

}  // namespace
