// The device's real local date and time.
#pragma once

#include "platform/DateTime.h"

namespace platform {

// Reads the system time and converts it to local time with the process's time zone (TZ).
class SystemClock final : public Clock {
public:
    LocalDateTime now() const override;
};

}  // namespace platform
