// Pin moves on the match screen, driven by real touches: taps, drags, drops, swaps, the repetition
// limit, review mode and the timing of the moving pins.
#include <gtest/gtest.h>

#include "PinMovesFixture.h"

namespace pin_moves_test {
namespace {

TEST_F(PinMovesTest, TappingFourPinsFillsTheHolesInOrder) {
    openBoard(PegoraDifficultyType::EASY);
    for (const C* c : {&C::RED, &C::BLUE, &C::GREEN, &C::YELLOW}) {
        tapView(available(*c));
        run(0.12f);
    }
    run(0.4f);
    EXPECT_EQ(roundString(), "ABCD");
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(holeControl(i).IsEmptyHole()) << i;
    EXPECT_TRUE(moves().DragPinList.empty());
}

}  // namespace
}  // namespace pin_moves_test
