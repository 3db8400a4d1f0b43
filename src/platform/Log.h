// Diagnostic log with two levels, normal and error. Lines are diagnostics only.
#pragma once

#include <string_view>

namespace platform {

// Receives diagnostic lines. Implementations must be callable from the main thread at any time.
class Log {
public:
    virtual ~Log() = default;
    // A normal diagnostic line (no trailing newline).
    virtual void info(std::string_view line) = 0;
    // An error-level diagnostic line (no trailing newline).
    virtual void error(std::string_view line) = 0;
};

}  // namespace platform
