// StdRandom: seeded uniform integers and strong non-zero bytes.
#include "platform/StdRandom.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/Services.h"

namespace platform {
namespace {

// Without a seed, eight 32-bit words from the device are mixed through seed_seq, so the engine's
// start state does not hang on a single 32-bit value.
std::mt19937 seededEngine(std::optional<std::uint32_t> seed) {
    if (seed) return std::mt19937(*seed);
    std::random_device device;
    std::array<std::uint32_t, 8> words{};
    for (auto& w : words) w = device();
    std::seed_seq seq(words.begin(), words.end());
    return std::mt19937(seq);
}

// Loops because read may return fewer bytes than asked; true only once the whole span is filled.
bool readUrandom(std::span<std::uint8_t> out) {
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Zero must end the loop as well as an error, or a read without progress would spin
        // forever.
        if (n <= 0) break;
        done += std::size_t(n);
    }
    ::close(fd);
    return done == out.size();
}

}  // namespace

bool fillStrongBytes(std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        // May deliver only part of the request, so `done` keeps the offset, and the fallback fills
        // just the remainder.
        const ssize_t n = ::getrandom(out.data() + done, out.size() - done, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            // ENOSYS (old kernel) or a seccomp filter: the device file still works.
            return readUrandom(out.subspan(done));
        }
        done += std::size_t(n);
    }
    return true;
}

StdRandom::StdRandom() : StdRandom(std::nullopt) {}

StdRandom::StdRandom(std::optional<std::uint32_t> seed) : engine_(seededEngine(seed)) {}

int StdRandom::uniformInt(int minInclusive, int maxExclusive) {
    // An empty or reversed range returns the minimum without advancing the engine.
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both bounds, hence the minus one: (5, 8) yields 5, 6 or 7. The
    // check above keeps the subtraction from overflowing.
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    return dist(engine_);
}

void StdRandom::strongNonZeroBytes(std::span<std::uint8_t> out) {
    std::array<std::uint8_t, 64> pool{};
    // Starting at the end marks the pool as used up, so the first byte needed triggers a fill and
    // an empty `out` draws nothing.
    std::size_t poolPos = pool.size();
    for (auto& b : out) {
        do {
            if (poolPos == pool.size()) {
                if (!fillStrongBytes(pool)) {
                    // No kernel source at all: std::random_device is the best left; logged so the
                    // weakness is visible.
                    platform::log().error("strong random source unavailable; using std::random_device");
                    std::random_device device;
                    for (auto& p : pool) p = std::uint8_t(device());
                }
                poolPos = 0;
            }
            b = pool[poolPos++];
        } while (b == 0);
    }
}

}  // namespace platform
