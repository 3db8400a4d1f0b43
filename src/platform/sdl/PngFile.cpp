// writePngFile: PNG encoding into a growing memory buffer through a custom SDL_RWops, then one
// checked write of the bytes.
#include "platform/sdl/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace platform::sdl {
namespace {

// Holds the encoder's output. position may lie past the end of bytes after a seek; the next append
// then grows the vector, and the gap is filled with zeros.
struct MemoryBuffer {
    std::vector<unsigned char> bytes;
    std::size_t position = 0;
};

MemoryBuffer& bufferOf(SDL_RWops* rw) { return *static_cast<MemoryBuffer*>(rw->hidden.unknown.data1); }

Sint64 SDLCALL sizeOf(SDL_RWops* rw) { return Sint64(bufferOf(rw).bytes.size()); }

// Any whence other than SET or CUR counts from the end: with 10 bytes held, offset -4 from the end
// gives position 6. A negative target leaves position unchanged and returns SDL_SetError's -1.
Sint64 SDLCALL seekTo(SDL_RWops* rw, Sint64 offset, int whence) {
    MemoryBuffer& b = bufferOf(rw);
    const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? Sint64(b.position) : Sint64(b.bytes.size());
    const Sint64 target = base + offset;
    if (target < 0) return SDL_SetError("seek before the start");
    b.position = std::size_t(target);
    return target;
}

std::size_t SDLCALL readNothing(SDL_RWops*, void*, std::size_t, std::size_t) { return 0; }

std::size_t SDLCALL append(SDL_RWops* rw, const void* data, std::size_t size, std::size_t count) {
    MemoryBuffer& b = bufferOf(rw);
    const std::size_t n = size * count;
    // Grows only when the write passes the end, so seeking back overwrites in place: 3 bytes at
    // position 4 of 10 end at 7 and the size stays 10.
    if (b.position + n > b.bytes.size()) b.bytes.resize(b.position + n);
    std::memcpy(b.bytes.data() + b.position, data, n);
    b.position += n;
    return count;
}

// Frees only the SDL_RWops; the MemoryBuffer belongs to writePngFile, which reads it after the
// close.
int SDLCALL closeOnly(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

// Repeats write() until nothing is left, since one call may take only part of the data. On false,
// errno holds the reason for the caller.
bool writeAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            // A write of 0 bytes sets no errno, so one is supplied here; it also ends a loop that
            // would otherwise make no progress.
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

}  // namespace

bool writePngFile(SDL_Surface* surface, const std::string& path, std::string& error) {
    MemoryBuffer buffer;
    SDL_RWops* rw = SDL_AllocRW();
    if (rw == nullptr) {
        error = std::string("no memory for the encoder: ") + SDL_GetError();
        return false;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = &sizeOf;
    rw->seek = &seekTo;
    rw->read = &readNothing;
    rw->write = &append;
    rw->close = &closeOnly;
    rw->hidden.unknown.data1 = &buffer;
    // The 1 hands rw to SDL_image, which closes it through closeOnly, so no path below frees it.
    if (IMG_SavePNG_RW(surface, rw, 1) != 0 || buffer.bytes.empty()) {
        error = std::string("encoding failed: ") + IMG_GetError();
        return false;
    }
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        error = "is a folder";
        return false;
    }
    // A device (a pipe, /dev/full) is written as it is; a file goes to a temporary sibling that is
    // renamed over the target once complete, so a failure never leaves a cut PNG or loses an
    // older screenshot under the name.
    const bool device = exists && !S_ISREG(st.st_mode);
    // mkostemp replaces the XXXXXX in this string, so target then names the real file for the
    // rename and unlink below.
    std::string target = device ? path : path + ".tmp-XXXXXX";
    const int fd = device ? ::open(target.c_str(), O_WRONLY | O_CLOEXEC) : ::mkostemp(target.data(), O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // mkostemp creates the file readable by its owner only; fchmod widens that to 0644 before the
    // rename makes it visible under path.
    bool ok = (device || ::fchmod(fd, 0644) == 0) && writeAll(fd, buffer.bytes.data(), buffer.bytes.size());
    // Saved at once, because close() and unlink() may overwrite errno. A later close error is
    // recorded only if nothing failed before it.
    int err = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && !device && std::rename(target.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (ok) return true;
    error = std::strerror(err);
    if (!device) ::unlink(target.c_str());
    return false;
}

}  // namespace platform::sdl
