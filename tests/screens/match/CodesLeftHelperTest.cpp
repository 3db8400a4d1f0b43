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
    EXPECT_EQ(helper().CountLbl->text(), "360");  // EASY, 4 holes: 6*5*4*3
    EXPECT_EQ(helper().CountWordsLbl->text(), "codes left");

    playRound(rotatedCode());
    waitForCount();
    const std::uint64_t left = exactCount();
    ASSERT_GT(left, 1u);
    EXPECT_EQ(helper().CountLbl->text(), std::to_string(left));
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
    EXPECT_EQ(helper().CountLbl->text(), std::to_string(now));
    EXPECT_EQ(helper().CountWordsLbl->text(), now == 1 ? "code left" : "codes left");

    // The code itself agrees with every hint: no warning.
    placeGuess(code());
    EXPECT_FALSE(helper().WarningBadge->activeInHierarchy());
}

// The count is readable at every window shape and in every language: the longest counts (the whole
// space of an INSANE board, a Portuguese estimate) are drawn at about the clock's size, never in
// a corner of tiny text, and stay inside their pill.
struct CountShape {
    int w, h;
    const char* lang;
};

class CodesLeftCountSize : public CodesLeftHelperTest, public ::testing::WithParamInterface<CountShape> {
protected:
    void beforeEngine() override {
        store.setInt("CODES_LEFT_HELPER", 1);
        device.language = GetParam().lang;
        windowWidth = GetParam().w;
        windowHeight = GetParam().h;
    }
};

TEST_P(CodesLeftCountSize, TheCountIsDrawnNearTheClocksSize) {
    for (const D* level : {&D::EASY, &D::INSANE}) {
        SCOPED_TRACE(level->diffCode);
        openBoardAndSettle(*level, 1);
        waitForCount();
        engine::Label& count = *helper().CountLbl;
        engine::Label& clock = *screen().clockLabel;
        const float scale = count.view().rect().screenScale().y;
        const float countPx = count.resolvedFontSize() * scale;
        const float clockPx = clock.resolvedFontSize() * clock.view().rect().screenScale().y;
        engine::Label& words = *helper().CountWordsLbl;
        const float wordsPx = words.resolvedFontSize() * words.view().rect().screenScale().y;
        EXPECT_GE(countPx, 0.7f * clockPx) << count.text();
        EXPECT_GE(wordsPx, 10.0f) << words.text();
        // Both lines fit the pill.
        const engine::Rect pill = helper().CountBadge->rect().screenRect();
        for (const engine::Label* l : {&count, &words})
            for (const auto& line : l->lines()) EXPECT_LE(line.width, pill.w) << l->text();
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, CodesLeftCountSize,
                         ::testing::Values(CountShape{540, 960, "en"}, CountShape{540, 960, "pt"},
                                           CountShape{1280, 720, "es"}, CountShape{1920, 600, "pt"},
                                           CountShape{400, 1200, "es"}, CountShape{1080, 1920, "pt"}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h) + "_" +
                                    info.param.lang;
                         });

}  // namespace
}  // namespace match_screen_test
