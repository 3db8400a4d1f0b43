// Free-play settings: the feasibility rule, the steps a player makes and the persistent text form.
#include <gtest/gtest.h>

#include <string>

#include "rules/PegoraFreePlaySettings.h"

namespace {

using S = PegoraFreePlaySettings;
using R = PegoraRepeatRule;
using E = PegoraEmptyRule;
using F = PegoraFreePlaySettings::Field;

S make(int length, int colours, R repeats, E empties, int limit = 0) {
    S s;
    s.codeLength = length;
    s.colourCount = colours;
    s.repeats = repeats;
    s.empties = empties;
    s.roundLimit = limit;
    return s;
}

TEST(PegoraFreePlaySettings, FeasibleExactlyWhenColoursRepeatsAndEmptyHolesCanFillTheCode) {
    struct Case {
        S settings;
        bool feasible;
    } cases[] = {
        {make(4, 6, R::NONE, E::NONE), true},
        {make(8, 4, R::NONE, E::NONE), false},            // four colours cannot fill eight holes once each
        {make(5, 4, R::NONE, E::AT_MOST_ONE), true},      // four colours and one empty hole
        {make(6, 4, R::NONE, E::AT_MOST_ONE), false},
        {make(8, 4, R::AT_MOST_TWICE, E::NONE), true},    // each colour twice
        {make(8, 4, R::NONE, E::ANY), true},              // empty holes fill the rest
        {make(8, 4, R::ANY, E::NONE), true},
        {make(4, 4, R::NONE, E::NONE), true},              // the edge: every colour once
        {make(2, 6, R::NONE, E::NONE), false},             // below the shortest code
        {make(9, 10, R::ANY, E::NONE), false},             // past the longest code
        {make(4, 3, R::ANY, E::NONE), false},              // below the fewest colours
        {make(4, 11, R::ANY, E::NONE), false},             // past the palette
        {make(4, 6, R::NONE, E::NONE, 2), false},          // round limit below 3
        {make(4, 6, R::NONE, E::NONE, 31), false},
        {make(4, 6, R::NONE, E::NONE, 3), true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.settings.IsFeasible(), c.feasible) << c.settings.ToText();
}

TEST(PegoraFreePlaySettings, StepsStayInRangeAndMayLeadToSettingsNoCodeSatisfies) {
    const S start = make(4, 4, R::NONE, E::NONE);
    // Range ends give nothing.
    EXPECT_FALSE(make(3, 4, R::NONE, E::NONE).Stepped(F::LENGTH, -1));
    EXPECT_FALSE(make(8, 10, R::ANY, E::ANY).Stepped(F::LENGTH, +1));
    EXPECT_FALSE(start.Stepped(F::COLOURS, -1));
    EXPECT_FALSE(make(4, 10, R::NONE, E::NONE).Stepped(F::COLOURS, +1));
    EXPECT_FALSE(start.Stepped(F::REPEATS, -1));
    EXPECT_FALSE(make(4, 4, R::ANY, E::NONE).Stepped(F::REPEATS, +1));
    EXPECT_FALSE(make(4, 4, R::NONE, E::ANY).Stepped(F::EMPTIES, +1));
    EXPECT_FALSE(start.Stepped(F::ROUND_LIMIT, -1));
    EXPECT_FALSE(make(4, 4, R::NONE, E::NONE, 30).Stepped(F::ROUND_LIMIT, +1));
    // A step inside the range that no code satisfies is given for the caller to refuse.
    const auto longer = start.Stepped(F::LENGTH, +1);
    ASSERT_TRUE(longer);
    EXPECT_EQ(longer->codeLength, 5);
    EXPECT_FALSE(longer->IsFeasible());
    // Rules step in order; the round limit goes none, 3, 4 and back.
    EXPECT_EQ(start.Stepped(F::REPEATS, +1)->repeats, R::AT_MOST_TWICE);
    EXPECT_EQ(start.Stepped(F::EMPTIES, +1)->empties, E::AT_MOST_ONE);
    EXPECT_EQ(start.Stepped(F::ROUND_LIMIT, +1)->roundLimit, 3);
    EXPECT_EQ(make(4, 4, R::NONE, E::NONE, 3).Stepped(F::ROUND_LIMIT, +1)->roundLimit, 4);
    EXPECT_EQ(make(4, 4, R::NONE, E::NONE, 3).Stepped(F::ROUND_LIMIT, -1)->roundLimit, 0);
}

TEST(PegoraFreePlaySettings, TextFormRoundTripsAndRefusesAnythingElse) {
    for (const S& s : {S{}, make(8, 10, R::ANY, E::ANY, 30), make(5, 4, R::AT_MOST_TWICE, E::AT_MOST_ONE, 12),
                       make(3, 7, R::NONE, E::ANY, 3)}) {
        const std::string text = s.ToText();
        const auto back = S::FromText(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(*back, s) << text;
    }
    EXPECT_EQ(S{}.ToText(), "L4C6R1E0T0");
    EXPECT_EQ(make(5, 8, R::AT_MOST_TWICE, E::AT_MOST_ONE, 12).ToText(), "L5C8R2E1T12");
    for (const char* bad : {"", "L4C6R1E0", "L4C6R1E0T0x", "l4C6R1E0T0", "L4C6R3E0T0", "L4C6R1E2T0", "L4C6R1E0T-1",
                            "L8C4R1E0T0" /* no code fits */, "L99999999999C6R1E0T0", "L4 C6R1E0T0"})
        EXPECT_FALSE(S::FromText(bad)) << bad;
}

}  // namespace
