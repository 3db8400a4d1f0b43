// The codes-left helper on the match screen, played through taps on the pins and the finish button:
// off by default; on, the count after each finished round and the warning over a guess that cannot
// be the code, which never blocks finishing.
#include <gtest/gtest.h>

#include <algorithm>

#include "CodesLeftHelperSupport.h"
#include "MatchScreenFixture.h"
#include "rules/solver/PegoraCodesLeftCounter.h"
#include "screens/match/CodesLeftHelperControl.h"

namespace match_screen_test {
namespace {

class CodesLeftHelperTest : public MatchScreenTest {
protected:
    CodesLeftHelperControl& helper() { return codesLeftHelper(); }
    void waitForCount() {
        ASSERT_TRUE(waitForCodesLeftCount([this] { frame(); }));
        EXPECT_TRUE(helper().CountBadge->activeInHierarchy());
    }
    std::uint64_t exactCount() {
        const auto codes = PegoraMatchCodes::FromMatch(match());
        EXPECT_TRUE(codes);
        return PegoraConsistentCodes(codes->rules, codes->rounds).CountExact({}).count;
    }
    void playRound(const std::vector<const C*>& guess) {
        placeGuess(guess);
        pressFinish();
        runFor(1.05);
    }
};

class CodesLeftHelperOn : public CodesLeftHelperTest {
protected:
    void beforeEngine() override { store.setInt("CODES_LEFT_HELPER", 1); }
};

TEST_F(CodesLeftHelperTest, OffByDefaultShowsNothingAndCountsNothing) {
    openBoardAndSettle(D::EASY, 1);
    EXPECT_FALSE(helper().IsOn());
    playRound(rotatedCode());
    placeGuess(rotatedCode());  // the previous guess again: it cannot be the code
    runFor(0.5);
    EXPECT_FALSE(helper().CountBadge->activeInHierarchy());
    EXPECT_FALSE(helper().WarningBadge->activeInHierarchy());
    EXPECT_EQ(helper().LastRequest(), 0u);
}

TEST_F(CodesLeftHelperOn, CountAfterEachRoundAndAWarningThatDoesNotBlockTheFinish) {
    openBoardAndSettle(D::EASY, 1);
    ASSERT_TRUE(helper().IsOn());
    waitForCount();
    EXPECT_EQ(helper().CountLbl->text(), "360 codes left");  // EASY, 4 holes: 6*5*4*3

    playRound(rotatedCode());
    waitForCount();
    const std::uint64_t left = exactCount();
    ASSERT_GT(left, 1u);
    EXPECT_EQ(helper().CountLbl->text(), std::to_string(left) + " codes left");
    EXPECT_FALSE(helper().WarningBadge->activeInHierarchy());

    // A permutation of the code's colours that contradicts the first round's hint.
    auto guess = code();
    std::sort(guess.begin(), guess.end());
    bool found = false;
    do {
        if (guess == rotatedCode() || guess == code()) continue;
        match().getCurrentRound()->guessColor = guess;  // probe the rule only; no pin is on screen yet
        found = PegoraOpenGuessContradictsHints(match());
        match().getCurrentRound()->guessColor.assign(guess.size(), &C::EMPTY);
    } while (!found && std::next_permutation(guess.begin(), guess.end()));
    ASSERT_TRUE(found);
    placeGuess({guess[0], guess[1], guess[2]});
    EXPECT_FALSE(helper().WarningBadge->activeInHierarchy());  // not a whole guess yet
    placeGuess({guess[3]});
    EXPECT_TRUE(helper().WarningBadge->activeInHierarchy());
    EXPECT_EQ(helper().WarningLbl->text(), "This guess cannot be the code");
    pressFinish();
    runFor(1.05);
    EXPECT_EQ(match().rounds.size(), 3u);  // finished all the same
    EXPECT_FALSE(helper().WarningBadge->activeInHierarchy());  // the new open round is empty
    waitForCount();
    const std::uint64_t now = exactCount();
    EXPECT_EQ(helper().CountLbl->text(), std::to_string(now) + (now == 1 ? " code left" : " codes left"));

    // The code itself agrees with every hint: no warning.
    placeGuess(code());
    EXPECT_FALSE(helper().WarningBadge->activeInHierarchy());
}

}  // namespace
}  // namespace match_screen_test
