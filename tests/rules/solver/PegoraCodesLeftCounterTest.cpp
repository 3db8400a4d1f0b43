// The codes-left count of a match: rounds taken from the match, the worker's exact count and estimate,
// superseded requests, and the contradiction check of the open guess.
#include <gtest/gtest.h>

#include <thread>

#include "rules/RulesTestSupport.h"
#include "rules/solver/PegoraCodesLeftCounter.h"

namespace {

using D = PegoraDifficultyType;

class CodesLeftTest : public rules_test::RulesTest {
protected:
    // Finishes the open round with `guess` one second after the previous finish.
    void Play(std::string_view guess) {
        Guess(guess);
        host.now += 1.0f;
        ASSERT_TRUE(host.intraMatchManager.FinishCurrentRound(false)) << guess;
    }
    static PegoraCodesLeftCounter::Result WaitFor(PegoraCodesLeftCounter& counter, std::uint64_t id) {
        for (int i = 0; i < 2000; ++i) {
            if (auto result = counter.Poll()) {
                EXPECT_EQ(result->request, id);
                return *result;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "no count after 2 s";
        return {};
    }
};

TEST_F(CodesLeftTest, FinishedRoundsOnTheBoardsPalette) {
    host.selectedDiff = &D::EASY;
    // Shift 5: the palette is BROWN PINK PURPLE RED BLUE GREEN (F G H A B C).
    auto board = std::make_shared<const PegoraStaticBoardRawData>(1, &D::EASY, 4, 5, "FGHA");
    host.currentMatch = std::make_unique<PegoraCurrentMatch>(host, board);
    host.currentMatch->StartNewRound();
    Play("FGAB");
    Guess("AB");  // the open round is not a finished round
    const auto codes = PegoraMatchCodes::FromMatch(*host.currentMatch);
    ASSERT_TRUE(codes);
    ASSERT_EQ(codes->rounds.size(), 1u);
    EXPECT_EQ(PegoraCodeDigits(codes->rounds[0].guess, 4), "1245");
    EXPECT_EQ(codes->rounds[0].hint, (PegoraHint{2, 1}));
    EXPECT_EQ(codes->rules, PegoraCodeRules::ForLevel(D::EASY, 4));
    // A colour the board does not offer (PURPLE is offered, YELLOW is not) makes the rounds unusable.
    Guess("DDDD");
    EXPECT_FALSE(PegoraMatchCodes::GuessOf(*host.currentMatch, *host.currentMatch->rounds.back()));
}

TEST_F(CodesLeftTest, WorkerCountsExactlyOrEstimatesAndTheLatestRequestWins) {
    StartMatch(D::MEDIUM, "ABCD");
    Play("AABB");
    Play("ACEF");
    const auto codes = PegoraMatchCodes::FromMatch(*host.currentMatch);
    ASSERT_TRUE(codes);
    std::uint64_t expected = 0;
    PegoraConsistentCodes(codes->rules, codes->rounds).ForEach([&](const PegoraCode&) {
        ++expected;
        return true;
    });
    PegoraCodesLeftCounter counter;
    EXPECT_FALSE(counter.Poll());
    const PegoraCodesLeftCounter::Result small = WaitFor(counter, counter.Request(*codes));
    EXPECT_TRUE(small.count.exact);
    EXPECT_EQ(small.count.count, expected);

    // INSANE after one round: far too many to count in 50 ms, so an estimate close to the truth
    // (the rounds' share of the space is about the same as a random code's hint class).
    StartMatch(D::INSANE, "ABCDEFGH");
    Play("AABBCCDD");
    const auto big = PegoraMatchCodes::FromMatch(*host.currentMatch);
    ASSERT_TRUE(big);
    // Two requests in a row: only the second one's result is ever given.
    counter.Request(*big);
    const std::uint64_t second = counter.Request(*big);
    const PegoraCodesLeftCounter::Result estimate = WaitFor(counter, second);
    EXPECT_FALSE(estimate.count.exact);
    EXPECT_GT(estimate.count.count, 100000u);
    EXPECT_LT(estimate.count.count, PegoraCodeRules::ForLevel(D::INSANE, 8).SpaceSize());
    // Destroying the counter while it works stops the worker.
    auto busy = std::make_unique<PegoraCodesLeftCounter>();
    busy->Request(*big);
    busy.reset();
}

// Without threads the count runs in slices of Poll: each Poll returns within a few slice budgets,
// and the answers are the worker's, exact and estimated alike.
TEST_F(CodesLeftTest, SlicedCountGivesTheWorkersAnswersInShortPolls) {
    struct Case {
        const PegoraDifficultyType* level;
        const char* code;
        std::vector<const char*> rounds;
    };
    const Case cases[] = {
        {&D::MEDIUM, "ABCD", {"AABB", "ACEF"}},  // small: exact
        {&D::INSANE, "ABCDEFGH", {"AABBCCDD"}},  // huge: estimated
        {&D::INSANE, "ABCDEFGH", {}},            // no round yet: the whole space, known exactly
    };
    for (const Case& c : cases) {
        StartMatch(*c.level, c.code);
        for (const char* round : c.rounds) Play(round);
        const auto codes = PegoraMatchCodes::FromMatch(*host.currentMatch);
        ASSERT_TRUE(codes);
        PegoraCodesLeftCounter worker;
        const PegoraCodesLeftCounter::Result expected = WaitFor(worker, worker.Request(*codes));

        PegoraCodesLeftCounter sliced(PegoraCodesLeftCounter::Mode::Slices);
        EXPECT_FALSE(sliced.NeedsPolling());
        sliced.Request(*codes);  // superseded at once: only the latest request is answered
        const std::uint64_t id = sliced.Request(*codes);
        std::optional<PegoraCodesLeftCounter::Result> got;
        int polls = 0;
        while (!got && polls < 10000) {
            EXPECT_TRUE(sliced.NeedsPolling());
            got = sliced.Poll();
            ++polls;
        }
        ASSERT_TRUE(got) << c.code;
        EXPECT_FALSE(sliced.NeedsPolling());
        EXPECT_EQ(got->request, id);
        EXPECT_EQ(got->count.exact, expected.count.exact) << c.code;
        EXPECT_EQ(got->count.count, expected.count.count) << c.code;
        // The answer stays until the next request.
        EXPECT_TRUE(sliced.Poll());
    }
}

// Before any finished round the count is the size of the space, exact, however large it is; an
// estimate comes with the digits its draws support.
TEST_F(CodesLeftTest, AKnownSpaceIsExactAndAnEstimateCarriesItsDigits) {
    PegoraCodesLeftCounter counter;
    for (const D* level : {&D::EASY, &D::HARD, &D::INSANE}) {
        const int length = level == &D::EASY ? 4 : 8;
        const PegoraCodeRules rules = PegoraCodeRules::ForLevel(*level, length);
        const PegoraCodesLeftCounter::Result none = WaitFor(counter, counter.Request(PegoraMatchCodes{rules, {}}));
        EXPECT_TRUE(none.count.exact) << level->diffCode;
        EXPECT_EQ(none.count.count, rules.SpaceSize()) << level->diffCode;
    }
    StartMatch(D::INSANE, "ABCDEFGH");
    Play("AABBCCDD");
    const PegoraCodesLeftCounter::Result estimate = WaitFor(counter, counter.Request(*PegoraMatchCodes::FromMatch(*host.currentMatch)));
    ASSERT_FALSE(estimate.count.exact);
    EXPECT_GE(estimate.count.significantDigits, 1);
    EXPECT_LE(estimate.count.significantDigits, 3);

    // The digits follow the spread of the draws: few hits, one digit; many, more.
    struct Case {
        std::uint64_t hits;
        int digits;
    };
    const Case cases[] = {{0, 1}, {1, 1}, {330, 1}, {1500, 1}, {1700, 2}, {20000, 2}, {50000, 2}, {150000, 3}};
    for (const Case& c : cases) EXPECT_EQ(PegoraEstimateDigits(c.hits, 200000), c.digits) << c.hits << " hits";
}

TEST_F(CodesLeftTest, OpenGuessThatCannotBeTheCode) {
    StartMatch(D::HARD, "ABCDEF");
    EXPECT_FALSE(PegoraOpenGuessContradictsHints(*host.currentMatch));  // no finished round yet
    Play("AABBCC");  // one BLACK, two WHITE
    struct Case {
        const char* guess;
        bool contradicts;
    };
    const Case cases[] = {
        {"AABBCC", true},   // the same guess again would earn the same hint, not a win: it cannot be the code
        {"ABCDEF", false},  // the code itself
        {"GGHHEF", true},   // would have earned no hint pin at all
        {"ABCDE0", false},  // one empty hole is a complete guess on HARD and is still possible
        {"ABCD00", false},  // two empty holes: not a guess the level finishes, no warning
        {"GGGHHH", false},  // three of one colour: not a guess HARD allows
    };
    for (const Case& c : cases) {
        Guess(c.guess);
        EXPECT_EQ(PegoraOpenGuessContradictsHints(*host.currentMatch), c.contradicts) << c.guess;
    }
}

}  // namespace
