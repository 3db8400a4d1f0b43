// FileLog and StderrAndFileLog: line-per-call logs with flushing and size-bounded files.
#include "platform/FileLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/BoundedFiles.h"

namespace platform {
namespace {

// Each CR or LF becomes one space, so "a\r\nb" gives two spaces and the byte count taken in
// write() still holds.
void writeSanitised(std::FILE* f, std::string_view line) {
    for (char c : line) std::fputc(c == '\n' || c == '\r' ? ' ' : c, f);
    std::fputc('\n', f);
}

constexpr FileGenerations kLogGenerations{FileLog::kRotateBytes, FileLog::kGenerations};

}  // namespace

FileLog::FileLog(const std::string& path, const Clock* clock) : path_(path), clock_(clock ? clock : &systemClock_) {
    // lstat: a link planted at the path is neither measured nor rotated through.
    struct stat st {};
    if (::lstat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > kRotateBytes)
        shiftGenerations(path_, kGenerations);
    boundOldGenerations(path_, kLogGenerations);
    open();
}

void FileLog::open() {
    // Close-on-exec so the URL opener's child does not inherit the log; private to the user; only
    // a regular file, never through a link nor into a FIFO.
    std::string why;
    const int fd = openRegularForAppend(path_, &why);
    if (fd < 0)
        std::fprintf(stderr, "ERROR log file %s %s; going on without the log file\n", path_.c_str(), why.c_str());
    file_ = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
    if (fd >= 0 && !file_) ::close(fd);
    struct stat st {};
    size_ = file_ && ::fstat(fd, &st) == 0 ? st.st_size : 0;
}

FileLog::~FileLog() {
    if (file_) std::fclose(file_);
}

void FileLog::write(const char* level, std::string_view line) {
    std::lock_guard lock(mutex_);
    if (!file_) return;
    const std::string text = cutText(line, kMaxLineBytes);
    const std::string stamp = clock_->now().toInvariantText();
    // The 3 covers two spaces and the newline: a 19-byte stamp, "INFO" and 10 bytes of text make
    // 36.
    const long long bytes = (long long)(stamp.size() + std::strlen(level) + text.size() + 3);
    // An empty file is never rotated, whatever the line's length.
    if (size_ > 0 && size_ + bytes > kRotateBytes) {
        // open() replaces the closed pointer, with null on failure, so the destructor cannot close
        // it twice.
        std::fclose(file_);
        shiftGenerations(path_, kGenerations);
        open();
        if (!file_) return;
    }
    std::fprintf(file_, "%s %s ", stamp.c_str(), level);
    writeSanitised(file_, text);
    std::fflush(file_);
    size_ += bytes;
}

StderrAndFileLog::StderrAndFileLog(const std::string& path, const Clock* clock) : file_(path, clock) {}

void StderrAndFileLog::info(std::string_view line) {
    // Cutting first bounds the stderr copy too, which keeps its line breaks and is written outside
    // the file log's mutex.
    const std::string text = cutText(line, FileLog::kMaxLineBytes);
    std::fprintf(stderr, "%.*s\n", int(text.size()), text.data());
    file_.info(text);
}

void StderrAndFileLog::error(std::string_view line) {
    const std::string text = cutText(line, FileLog::kMaxLineBytes);
    std::fprintf(stderr, "ERROR %.*s\n", int(text.size()), text.data());
    file_.error(text);
}

}  // namespace platform
