// The free-play code draw: every code obeys its setting, and the draw is the board generator's.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/StdRandom.h"
#include "rules/PegoraCodeDraw.h"
#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraFreePlayMatchStart.h"
#include "platform/ScriptedRandom.h"

namespace {

using S = PegoraFreePlaySettings;
using R = PegoraRepeatRule;
using E = PegoraEmptyRule;

S make(int length, int colours, R repeats, E empties) {
    S s;
    s.codeLength = length;
    s.colourCount = colours;
    s.repeats = repeats;
    s.empties = empties;
    return s;
}

TEST(PegoraFreePlayDraw, EveryCodeObeysItsSettingAndUsesTheWholePalette) {
    const S cases[] = {make(4, 4, R::NONE, E::NONE),         make(8, 4, R::AT_MOST_TWICE, E::NONE),
                       make(5, 4, R::NONE, E::AT_MOST_ONE),  make(8, 10, R::ANY, E::ANY),
                       make(3, 10, R::NONE, E::NONE),        make(6, 7, R::AT_MOST_TWICE, E::AT_MOST_ONE)};
    platform::StdRandom random(7);
    for (const S& s : cases) {
        // Palette positions seen, counted from each code's own shift.
        std::set<long> seen;
        int maxEmptySeen = 0;
        for (int draw = 0; draw < 300; ++draw) {
            const auto board = PegoraDrawFreePlayCode(s, random);
            ASSERT_TRUE(board) << s.ToText();
            ASSERT_EQ(int(board->targetColors.size()), s.codeLength);
            const auto palette = PegoraCurrentMatch::PaletteOf(*board, s.colourCount);
            ASSERT_EQ(int(palette.size()), s.colourCount);
            int empty = 0;
            for (const PegoraGuessColorType* pin : board->targetColors) {
                if (pin == &PegoraGuessColorType::EMPTY) {
                    ++empty;
                    continue;
                }
                const auto at = std::find(palette.begin(), palette.end(), pin);
                ASSERT_NE(at, palette.end()) << s.ToText();
                EXPECT_LE(std::count(board->targetColors.begin(), board->targetColors.end(), pin), s.MaxPerColour());
                seen.insert(long(at - palette.begin()));
            }
            EXPECT_LE(empty, s.MaxEmpty()) << s.ToText();
            maxEmptySeen = std::max(maxEmptySeen, empty);
        }
        // Every one of the setting's colours turns up (unlike the levels, which draw one fewer).
        EXPECT_EQ(int(seen.size()), s.colourCount) << s.ToText();
        if (s.MaxEmpty() > 0) {
            EXPECT_GT(maxEmptySeen, 0) << s.ToText();
        }
    }
}

TEST(PegoraFreePlayDraw, RefusesASettingNoCodeSatisfies) {
    platform::StdRandom random(1);
    EXPECT_EQ(PegoraDrawFreePlayCode(make(8, 4, R::NONE, E::NONE), random), nullptr);
}

TEST(PegoraFreePlayDraw, DrawsTheShiftThenEachPinAsTheGeneratorDoes) {
    // Shift 2 over the eleven-entry list, then pins at candidate indexes 3, 3 (refused: no
    // repeats), 1, 0 (EMPTY, refused), 4, 2.
    platform::ScriptedRandom random;
    random.pushInts({2, 3, 3, 1, 0, 4, 2});
    const auto board = PegoraDrawFreePlayCode(make(4, 6, R::NONE, E::NONE), random);
    ASSERT_TRUE(board);
    EXPECT_EQ(board->shiftNum, 2);
    // Unshifted GREEN, RED, YELLOW, BLUE moved two colours on: ORANGE, GREEN, BROWN, YELLOW.
    std::string code;
    for (const auto* pin : board->targetColors) code.push_back(pin->colorCharCode);
    EXPECT_EQ(code, "ECFD");
    const std::pair<int, int> shiftRange{0, 11};
    const std::pair<int, int> pinRange{0, 7};
    ASSERT_EQ(random.intCalls().size(), 7u);
    EXPECT_EQ(random.intCalls()[0], shiftRange);
    for (std::size_t i = 1; i < 7; ++i) EXPECT_EQ(random.intCalls()[i], pinRange);
}

}  // namespace
