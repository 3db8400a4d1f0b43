// Calendar arithmetic and the invariant text form of LocalDateTime.
#include "platform/DateTime.h"

#include <charconv>
#include <cstdio>

namespace platform {
namespace {

// Converts between calendar fields, a count of seconds from 0001-01-01 and a fixed 19-character
// text. Both numeric directions go through a day number split into 400-year eras of 146097 days,
// and the two day functions must keep the same shift constants to stay inverses. Parsing checks
// the shape first, then the digits, then the ranges.
bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// Days from 0001-01-01 to y-m-d: days since 1970-01-01 (Howard Hinnant's days_from_civil) plus the
// 719162 days between 0001-01-01 and 1970-01-01.
std::int64_t daysSinceYearOne(int y, int m, int d) {
    // Years are counted from March here, so January and February belong to the year before and the
    // leap day comes last.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * unsigned(m + (m > 2 ? -3 : 9)) + 2) / 5 + unsigned(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 0001-01-01 the shifted year is 0 and doe is 306, and 306 - 719468 + 719162 gives day 0.
    return era * 146097 + std::int64_t(doe) - 719468 + 719162;
}

// Inverse of daysSinceYearOne (Howard Hinnant's civil_from_days, shifted the same way).
void civilFromDaysSinceYearOne(std::int64_t days, int& y, int& m, int& d) {
    const std::int64_t z = days - 719162 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(std::int64_t(yoe) + era * 400 + (m <= 2));
}

bool readInt(std::string_view text, std::size_t pos, std::size_t len, int& out) {
    if (pos + len > text.size()) return false;
    // Digits are checked first because from_chars would accept a leading minus sign.
    for (std::size_t i = pos; i < pos + len; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    auto res = std::from_chars(text.data() + pos, text.data() + pos + len, out);
    return res.ec == std::errc();
}

}  // namespace

std::int64_t LocalDateTime::secondsSinceYearOne() const {
    return daysSinceYearOne(year, month, day) * 86400 + std::int64_t(hour) * 3600 + std::int64_t(minute) * 60 + second;
}

LocalDateTime LocalDateTime::fromSecondsSinceYearOne(std::int64_t seconds) {
    // Division and remainder truncate toward zero, so a negative count would give negative time
    // fields.
    if (seconds < 0) return earliest();
    LocalDateTime t;
    civilFromDaysSinceYearOne(seconds / 86400, t.year, t.month, t.day);
    const std::int64_t rest = seconds % 86400;
    t.hour = int(rest / 3600);
    t.minute = int(rest / 60 % 60);
    t.second = int(rest % 60);
    return t;
}

std::string LocalDateTime::toInvariantText() const {
    char buf[32];
    // Zero padding keeps the fields of years up to 9999 at the positions parseInvariant reads.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

std::optional<LocalDateTime> LocalDateTime::parseInvariant(std::string_view text) {
    // Exactly "yyyy-MM-dd HH:mm:ss".
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    LocalDateTime t;
    if (!readInt(text, 0, 4, t.year) || !readInt(text, 5, 2, t.month) || !readInt(text, 8, 2, t.day) ||
        !readInt(text, 11, 2, t.hour) || !readInt(text, 14, 2, t.minute) || !readInt(text, 17, 2, t.second))
        return std::nullopt;
    // The month is checked before daysInMonth uses it as an index. 2023-02-29 fails here and
    // 2024-02-29 passes; hours, minutes and seconds need no lower bound, since readInt takes
    // digits only.
    if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > daysInMonth(t.year, t.month) ||
        t.hour > 23 || t.minute > 59 || t.second > 59)
        return std::nullopt;
    return t;
}

}  // namespace platform
