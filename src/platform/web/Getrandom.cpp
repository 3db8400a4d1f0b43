// getrandom(2) for emscripten's libc, which declares it but does not provide it: the browser's
// cryptographic generator through getentropy, which takes at most 256 bytes a call.
#include <cstddef>

#include <sys/random.h>
#include <unistd.h>

#include <algorithm>

extern "C" ssize_t getrandom(void* buffer, size_t length, unsigned int /*flags*/) {
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < length) {
        const std::size_t chunk = std::min<std::size_t>(256, length - done);
        if (getentropy(out + done, chunk) != 0) return done > 0 ? static_cast<ssize_t>(done) : -1;
        done += chunk;
    }
    return static_cast<ssize_t>(done);
}
