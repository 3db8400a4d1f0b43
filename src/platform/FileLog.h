// Diagnostic logs that write to a file in the data folder, alone or together with stderr.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/DateTime.h"
#include "platform/Log.h"
#include "platform/SystemClock.h"

namespace platform {

// Appends one line per call to a file, "yyyy-MM-dd HH:mm:ss INFO text" or "... ERROR text", and
// flushes each line so a crash keeps everything logged before it. Line breaks inside a text become
// spaces so one call is always one line, and a text longer than kMaxLineBytes is cut. Once the file
// would pass kRotateBytes (at open or while running) it becomes <path>.1, older ones move up to
// <path>.kGenerations and the oldest is dropped, so the log stays within a few megabytes; old
// generations left larger than that are cut at open. The file is private to its user (0600). When
// the file cannot be opened, or the path holds anything but a regular file (a symbolic link, a
// FIFO), the log says so on stderr and drops lines (isOpen() is false). Callable from any thread.
class FileLog final : public Log {
public:
    // The log's file name inside the data folder.
    static constexpr const char* kFileName = "pegora.log";
    static constexpr long kRotateBytes = 1 << 20;
    // Old files kept beside the current one.
    static constexpr int kGenerations = 3;
    // Longest text of one line; past it the text is cut and its length noted.
    static constexpr std::size_t kMaxLineBytes = 4096;

    // clock gives the time stamps; null means the system clock. Not owned; must outlive the log.
    explicit FileLog(const std::string& path, const Clock* clock = nullptr);
    ~FileLog() override;
    FileLog(const FileLog&) = delete;
    FileLog& operator=(const FileLog&) = delete;

    void info(std::string_view line) override { write("INFO", line); }
    void error(std::string_view line) override { write("ERROR", line); }

    // Whether lines reach the file.
    bool isOpen() const { return file_ != nullptr; }

private:
    void write(const char* level, std::string_view line);
    void open();

    std::mutex mutex_;
    std::string path_;
    std::FILE* file_ = nullptr;
    // Bytes in the current file, to rotate it before it passes kRotateBytes.
    long long size_ = 0;
    SystemClock systemClock_;
    const Clock* clock_;
};

// The app's log: every line to stderr ("text", "ERROR text") and to a FileLog.
class StderrAndFileLog final : public Log {
public:
    explicit StderrAndFileLog(const std::string& path, const Clock* clock = nullptr);

    void info(std::string_view line) override;
    void error(std::string_view line) override;

    // Whether lines also reach the file.
    bool fileOpen() const { return file_.isOpen(); }

private:
    FileLog file_;
};

}  // namespace platform
