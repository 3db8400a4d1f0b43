// Local date and time, and its culture-independent text form "yyyy-MM-dd HH:mm:ss".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A calendar date and time of day, local time, with whole seconds.
struct LocalDateTime {
    int year = 1;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..59

    // Seconds since 0001-01-01 00:00:00 in the proleptic Gregorian calendar.
    std::int64_t secondsSinceYearOne() const;
    // The inverse of secondsSinceYearOne; negative counts give earliest().
    static LocalDateTime fromSecondsSinceYearOne(std::int64_t seconds);
    // The culture-independent text form, e.g. "2026-12-23 06:04:36".
    std::string toInvariantText() const;
    // Parses the text form written by toInvariantText; none when the text is not a valid date and time.
    static std::optional<LocalDateTime> parseInvariant(std::string_view text);
    // 0001-01-01 00:00:00, the earliest representable date.
    static LocalDateTime earliest() { return {}; }
};

// Source of the current local date and time.
class Clock {
public:
    virtual ~Clock() = default;
    // The current local date and time.
    virtual LocalDateTime now() const = 0;
};

}  // namespace platform
