// The in-memory stand-ins other libraries' tests rely on: random script, clock, log.
#include <gtest/gtest.h>

#include "platform/FixedClock.h"
#include "platform/MemoryLog.h"
#include "platform/ScriptedRandom.h"

namespace platform {
namespace {

// Pins down the in-memory random source, clock and log with fixed inputs and exact expected
// results. The random tests queue values first and then draw past the end of the queue, so both
// the scripted and the generated path run. The date tests convert between calendar fields, seconds
// and text, so a mistake in one direction shows up against the other. No state is shared between
// the tests.
TEST(ScriptedRandomTest, ScriptedValuesComeFirstAndStayInRange) {
    ScriptedRandom r;
    r.pushInts({3, 12, -1});
    EXPECT_EQ(r.uniformInt(0, 10), 3);
    EXPECT_EQ(r.uniformInt(0, 10), 2);   // 12 folded into [0,10)
    EXPECT_EQ(r.uniformInt(5, 8), 5);    // -1 is 5 modulo 3
    EXPECT_EQ(r.intsLeft(), 0u);
    for (int i = 0; i < 200; ++i) {
        int v = r.uniformInt(-3, 4);
        EXPECT_GE(v, -3);
        EXPECT_LT(v, 4);
    }
    EXPECT_EQ(r.uniformInt(7, 7), 7);  // empty range
    EXPECT_EQ(r.intCalls().front(), std::make_pair(0, 10));
}

TEST(ScriptedRandomTest, SameSeedSameSequenceAndBytesNeverZero) {
    ScriptedRandom a(99), b(99);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(a.uniformInt(0, 1000), b.uniformInt(0, 1000));
    // Scripted zeros are skipped, not replaced: 0, 7, 0, 9 gives 7 and then 9, and the other 298
    // bytes are generated.
    a.pushBytes({0, 7, 0, 9});
    std::uint8_t buf[300];
    a.strongNonZeroBytes(buf);
    EXPECT_EQ(buf[0], 7);
    EXPECT_EQ(buf[1], 9);
    for (auto v : buf) EXPECT_NE(v, 0);
}

TEST(FixedClockTest, AdvanceCrossesDayMonthYearAndLeapDay) {
    struct Case {
        LocalDateTime start;
        std::int64_t seconds;
        const char* expected;
    };
    // The last case stops at a floor: 10 seconds minus 60 would fall before year one, so the clock
    // stays at its first instant.
    const Case cases[] = {
        {{2023, 12, 31, 23, 59, 59}, 1, "2024-01-01 00:00:00"},
        {{2024, 2, 28, 12, 0, 0}, 86400, "2024-02-29 12:00:00"},
        {{2023, 2, 28, 12, 0, 0}, 86400, "2023-03-01 12:00:00"},
        {{2100, 2, 28, 0, 0, 0}, 86400, "2100-03-01 00:00:00"},
        {{2000, 2, 28, 0, 0, 0}, 86400, "2000-02-29 00:00:00"},
        {{2024, 3, 1, 0, 0, 0}, -1, "2024-02-29 23:59:59"},
        {{1, 1, 1, 0, 0, 10}, -60, "0001-01-01 00:00:00"},
    };
    for (const auto& c : cases) {
        FixedClock clock(c.start);
        clock.advanceSeconds(c.seconds);
        EXPECT_EQ(clock.now().toInvariantText(), c.expected) << c.start.toInvariantText();
    }
}

TEST(LocalDateTimeTest, SecondsSinceYearOneRoundTripsOverCenturies) {
    // The bound is 80 * 30 = 2400 years of 365 days. The step is 90 days plus 1777 seconds, so the
    // samples drift through the time of day too.
    for (std::int64_t s = 0; s < 80LL * 365 * 86400 * 30; s += 7777777) {
        auto t = LocalDateTime::fromSecondsSinceYearOne(s);
        ASSERT_EQ(t.secondsSinceYearOne(), s);
        ASSERT_TRUE(LocalDateTime::parseInvariant(t.toInvariantText()).has_value()) << s;
    }
    EXPECT_EQ((LocalDateTime{1970, 1, 1, 0, 0, 0}).secondsSinceYearOne(), 719162LL * 86400);
}

TEST(MemoryLogTest, KeepsLevelsAndOrder) {
    MemoryLog log;
    log.info("first");
    log.error("ERROR guessColorLen wrong: 3 / 4");
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_FALSE(log.lines()[0].error);
    EXPECT_TRUE(log.containsError("guessColorLen"));
    EXPECT_FALSE(log.containsError("first"));
    EXPECT_TRUE(log.contains("first"));
    log.clear();
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace platform
