// Log lines on stderr with UTC timestamps, and the hashed token tag.
#include "server/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

namespace pegora_server {

namespace {
std::atomic<int> g_level{static_cast<int>(LogLevel::INFO)};
// Where lines go. A reopen puts the new file under this same descriptor number (dup2, atomic), so
// a writer never holds a closed or reused descriptor.
std::atomic<int> g_fd{STDERR_FILENO};
std::mutex g_fileMutex;  // guards g_path and the opening itself
std::string g_path;

int OpenForAppend(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0640);
    if (fd < 0) error = "cannot open the log file " + path + ": " + std::strerror(errno);
    return fd;
}
const char* const kNames[] = {"ERROR", "WARN", "INFO", "DEBUG"};
}  // namespace

bool ParseLogLevel(std::string_view text, LogLevel& level) {
    if (text == "error") level = LogLevel::ERROR;
    else if (text == "warn") level = LogLevel::WARN;
    else if (text == "info") level = LogLevel::INFO;
    else if (text == "debug") level = LogLevel::DEBUG;
    else return false;
    return true;
}

void Log::SetLevel(LogLevel level) { g_level.store(static_cast<int>(level), std::memory_order_relaxed); }

bool Log::Enabled(LogLevel level) { return static_cast<int>(level) <= g_level.load(std::memory_order_relaxed); }

void Log::Write(LogLevel level, std::string_view text) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const int millis =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
    std::string line(stamp);
    line += kNames[static_cast<int>(level)];
    line += ' ';
    line += text;
    line += '\n';
    // One write() per line: atomic for lines under PIPE_BUF on pipes, and whole on terminals/files.
    const char* p = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        const ssize_t n = ::write(g_fd.load(std::memory_order_relaxed), p, left);
        if (n <= 0) break;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

bool Log::OpenFile(const std::string& path, std::string& error) {
    std::lock_guard lock(g_fileMutex);
    const int fd = OpenForAppend(path, error);
    if (fd < 0) return false;
    const int old = g_fd.exchange(fd);
    if (old != STDERR_FILENO) ::close(old);
    g_path = path;
    return true;
}

bool Log::Reopen(std::string& error) {
    std::lock_guard lock(g_fileMutex);
    if (g_path.empty()) return true;
    const int fd = OpenForAppend(g_path, error);
    if (fd < 0) return false;
    ::dup3(fd, g_fd.load(), O_CLOEXEC);
    ::close(fd);
    return true;
}

std::string Log::FilePath() {
    std::lock_guard lock(g_fileMutex);
    return g_path;
}

std::string TokenTag(std::string_view token) {
    // FNV-1a, 64 bits, then the top 32 bits in hex: enough to tell players apart in a log, far too
    // little to recover a 50-character token from.
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : token) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    char out[16];
    std::snprintf(out, sizeof out, "t:%08x", static_cast<unsigned>(h >> 32));
    return out;
}

}  // namespace pegora_server
