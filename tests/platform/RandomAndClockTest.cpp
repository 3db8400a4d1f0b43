// The real random sources and the system clock's use of local time.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/StdRandom.h"
#include "platform/SystemClock.h"

namespace platform {
namespace {

TEST(StdRandomTest, StaysInRangeIncludingExtremesAndEmptyRanges) {
    StdRandom r;
    struct Range {
        int lo, hi;
    };
    for (Range range : {Range{0, 1}, Range{-5, 5}, Range{0, 10}, Range{INT_MIN, INT_MAX}, Range{INT_MAX - 1, INT_MAX}}) {
        for (int i = 0; i < 500; ++i) {
            const int v = r.uniformInt(range.lo, range.hi);
            ASSERT_GE(v, range.lo);
            ASSERT_LT(v, range.hi);
        }
    }
    EXPECT_EQ(r.uniformInt(3, 3), 3);
    EXPECT_EQ(r.uniformInt(3, -3), 3);
    // Every value of a small range shows up: the bounds are inclusive/exclusive as documented.
    std::array<int, 4> seen{};
    for (int i = 0; i < 400; ++i) ++seen[std::size_t(r.uniformInt(0, 4))];
    for (int count : seen) EXPECT_GT(count, 0);
}

TEST(StdRandomTest, AGivenSeedRepeatsTheSequenceAndNoSeedDoesNot) {
    StdRandom a(std::optional<std::uint32_t>(2024)), b(std::optional<std::uint32_t>(2024));
    StdRandom c, d;
    int differ = 0;
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(a.uniformInt(0, 1 << 30), b.uniformInt(0, 1 << 30));
        differ += c.uniformInt(0, 1 << 30) != d.uniformInt(0, 1 << 30);
    }
    EXPECT_GT(differ, 0);
}

TEST(StdRandomTest, StrongBytesAreNeverZeroAndCoverTheRange) {
    StdRandom r(std::optional<std::uint32_t>(1));
    std::vector<std::uint8_t> bytes(20000);
    r.strongNonZeroBytes(bytes);
    std::array<int, 256> counts{};
    for (auto b : bytes) ++counts[b];
    EXPECT_EQ(counts[0], 0);
    for (int v = 1; v < 256; ++v) EXPECT_GT(counts[std::size_t(v)], 0) << v;
    // Seeding the integer generator must not make the strong bytes repeat.
    StdRandom again(std::optional<std::uint32_t>(1));
    std::vector<std::uint8_t> other(bytes.size());
    again.strongNonZeroBytes(other);
    EXPECT_NE(bytes, other);
    r.strongNonZeroBytes({});  // empty span is fine
}

// Sets TZ for one test and restores it.
class TzScope {
public:
    explicit TzScope(const char* tz) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~TzScope() {
        if (old_) {
            ::setenv("TZ", old_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    std::optional<std::string> old_;
};

TEST(SystemClockTest, ReportsLocalHoursOfTheTimeZoneAndRoundTripsAsText) {
    LocalDateTime utc, plusNine;
    {
        TzScope tz("UTC0");
        utc = SystemClock().now();
    }
    {
        TzScope tz("XXX-9");  // POSIX form: nine hours east of UTC, no daylight saving
        plusNine = SystemClock().now();
    }
    const std::int64_t diff = plusNine.secondsSinceYearOne() - utc.secondsSinceYearOne();
    // Nine hours apart (give or take the seconds between the two reads): the hours are local ones.
    EXPECT_NEAR(double(diff), 9 * 3600.0, 5.0);

    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    TzScope tz("UTC0");
    ::gmtime_r(&t, &tm);
    const LocalDateTime now = SystemClock().now();
    EXPECT_EQ(now.year, tm.tm_year + 1900);
    EXPECT_EQ(now.month, tm.tm_mon + 1);
    auto parsed = LocalDateTime::parseInvariant(now.toInvariantText());
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->secondsSinceYearOne(), now.secondsSinceYearOne());
}

}  // namespace
}  // namespace platform
