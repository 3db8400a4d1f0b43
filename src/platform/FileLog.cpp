// FileLog and StderrAndFileLog: line-per-call logs with flushing and size-bounded files.
#include "platform/FileLog.h"

#include <sys/stat.h>

namespace platform {
namespace {

void writeSanitised(std::FILE* f, std::string_view line) {
    for (char c : line) std::fputc(c == '\n' || c == '\r' ? ' ' : c, f);
    std::fputc('\n', f);
}

}  // namespace

FileLog::FileLog(const std::string& path, const Clock* clock) : clock_(clock ? clock : &systemClock_) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && st.st_size > kRotateBytes) std::rename(path.c_str(), (path + ".1").c_str());
    // "e" sets close-on-exec so the URL opener's child does not inherit the log.
    file_ = std::fopen(path.c_str(), "ae");
    if (!file_) std::fprintf(stderr, "ERROR log file %s could not be opened\n", path.c_str());
}

FileLog::~FileLog() {
    if (file_) std::fclose(file_);
}

void FileLog::write(const char* level, std::string_view line) {
    std::lock_guard lock(mutex_);
    if (!file_) return;
    const std::string stamp = clock_->now().toInvariantText();
    std::fprintf(file_, "%s %s ", stamp.c_str(), level);
    writeSanitised(file_, line);
    std::fflush(file_);
}

StderrAndFileLog::StderrAndFileLog(const std::string& path, const Clock* clock) : file_(path, clock) {}

void StderrAndFileLog::info(std::string_view line) {
    std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
    file_.info(line);
}

void StderrAndFileLog::error(std::string_view line) {
    std::fprintf(stderr, "ERROR %.*s\n", int(line.size()), line.data());
    file_.error(line);
}

}  // namespace platform
