// A clock that shows whatever time the test set, for code that compares dates.
#pragma once

#include <cstdint>

#include "platform/DateTime.h"

namespace platform {

// Returns the set time until changed; advance() moves it across day, month and year ends.
class FixedClock final : public Clock {
public:
    FixedClock() = default;
    explicit FixedClock(const LocalDateTime& t) : now_(t) {}

    LocalDateTime now() const override { return now_; }
    // Shows t from now on.
    void set(const LocalDateTime& t) { now_ = t; }
    // Moves the time by a number of seconds (negative moves back, not before year one).
    void advanceSeconds(std::int64_t seconds) {
        now_ = LocalDateTime::fromSecondsSinceYearOne(now_.secondsSinceYearOne() + seconds);
    }

private:
    LocalDateTime now_{2024, 1, 1, 12, 0, 0};
};

}  // namespace platform
