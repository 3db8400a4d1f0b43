// SystemClock: time(2) through localtime_r.
#include "platform/SystemClock.h"

#include <ctime>

namespace platform {

LocalDateTime SystemClock::now() const {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    if (::localtime_r(&t, &tm) == nullptr) return LocalDateTime::earliest();
    // A leap second (tm_sec 60) is shown as :59 so the value stays a valid LocalDateTime.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec};
}

}  // namespace platform
