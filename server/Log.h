// The server's log: one line per event on stderr or in a log file, with a level filter; tokens
// appear only hashed.
#pragma once

#include <string>
#include <string_view>

namespace pegora_server {

enum class LogLevel { ERROR = 0, WARN = 1, INFO = 2, DEBUG = 3 };

// Parses "error", "warn", "info" or "debug"; false for anything else.
bool ParseLogLevel(std::string_view text, LogLevel& level);

// Process-wide log. Lines are written whole (one write per line) so threads never interleave.
class Log {
public:
    static void SetLevel(LogLevel level);
    static bool Enabled(LogLevel level);
    // "2026-12-24T01:02:03.456Z INFO <text>" on stderr (or the log file) when `level` is enabled.
    static void Write(LogLevel level, std::string_view text);
    // Appends the lines to `path` from now on instead of stderr; false with `error` when it cannot
    // be opened (the log stays where it was).
    static bool OpenFile(const std::string& path, std::string& error);
    // Opens the log file's path again (after log rotation moved the file away); lines being
    // written meanwhile go whole to the old or the new file. False with `error` when it fails (the
    // old file stays in use); true and nothing done without a log file.
    static bool Reopen(std::string& error);
    // The log file's path ("" when the log goes to stderr).
    static std::string FilePath();
};

// A short, stable, one-way tag of an account token for log lines ("t:3f9a0c1b"): lines of one
// player can be followed without the token, the player's only identity, ever being written.
std::string TokenTag(std::string_view token);

}  // namespace pegora_server

#define PEGORA_LOG(level, text)                                                  \
    do {                                                                         \
        if (::pegora_server::Log::Enabled(::pegora_server::LogLevel::level))     \
            ::pegora_server::Log::Write(::pegora_server::LogLevel::level, (text)); \
    } while (0)
