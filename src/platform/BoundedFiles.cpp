// BoundedFiles: generation shifting, trimming of oversized old generations and cutting of texts.
#include "platform/BoundedFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace platform {
namespace {

std::string generation(const std::string& path, int n) { return path + "." + std::to_string(n); }

// Rewrites file with its last `keep` bytes, starting after the first line break in them.
bool keepTail(const std::string& file, std::int64_t size, std::int64_t keep) {
    const int in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (in < 0) return false;
    std::vector<char> tail(static_cast<std::size_t>(keep));
    const ssize_t n = ::pread(in, tail.data(), tail.size(), off_t(size - keep));
    ::close(in);
    if (n <= 0) return false;
    std::size_t from = 0;
    while (from < std::size_t(n) && tail[from] != '\n') ++from;
    from = from < std::size_t(n) ? from + 1 : 0;
    const std::string tmp = file + ".cut";
    ::unlink(tmp.c_str());
    const int out = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (out < 0) return false;
    const std::size_t len = std::size_t(n) - from;
    const bool ok = ::write(out, tail.data() + from, len) == ssize_t(len);
    if (::close(out) != 0 || !ok || std::rename(tmp.c_str(), file.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace

int openRegularForAppend(const std::string& path, std::string* why) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        // ENXIO: a FIFO nobody reads (non-blocking open refuses rather than waits).
        if (why) *why = errno == ELOOP ? "is a symbolic link" : errno == ENXIO ? "is not a regular file" : std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (why) *why = "is not a regular file";
        return -1;
    }
    // Writes to the regular file may block as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool isPlantedNonRegular(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

void shiftGenerations(const std::string& path, int generations) {
    if (generations <= 0) {
        ::unlink(path.c_str());
        return;
    }
    ::unlink(generation(path, generations).c_str());
    for (int n = generations - 1; n >= 1; --n) std::rename(generation(path, n).c_str(), generation(path, n + 1).c_str());
    std::rename(path.c_str(), generation(path, 1).c_str());
}

int boundOldGenerations(const std::string& path, const FileGenerations& limits) {
    int cut = 0;
    for (int n = 1; n <= limits.generations; ++n) {
        const std::string file = generation(path, n);
        struct stat st {};
        if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= limits.maxBytes) continue;
        if (keepTail(file, st.st_size, limits.maxBytes)) ++cut;
    }
    // Generations past the kept number (left by a build that kept more) are dropped.
    for (int n = limits.generations + 1; n <= limits.generations + 8; ++n) ::unlink(generation(path, n).c_str());
    return cut;
}

std::string cutText(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    std::size_t end = maxBytes;
    // Step back over UTF-8 continuation bytes so the cut falls between characters.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    std::string out(text.substr(0, end));
    out += " ...[cut, " + std::to_string(text.size()) + " bytes]";
    return out;
}

}  // namespace platform
