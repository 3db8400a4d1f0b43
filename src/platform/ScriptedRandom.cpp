// ScriptedRandom: scripted values, then a seeded generator.
#include "platform/ScriptedRandom.h"

namespace platform {

int ScriptedRandom::uniformInt(int minInclusive, int maxExclusive) {
    calls_.emplace_back(minInclusive, maxExclusive);
    // An empty or reversed range uses up no scripted value, though the call is still recorded.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Range size in 64 bits: maxExclusive - minInclusive may not fit in an int.
    const std::int64_t size = std::int64_t(maxExclusive) - minInclusive;
    if (!ints_.empty()) {
        std::int64_t v = ints_.front();
        ints_.pop_front();
        // The remainder keeps the dividend's sign: for the range 3 to 8, a scripted 1 gives -2, is
        // lifted to 3 and returns 6.
        std::int64_t offset = (v - minInclusive) % size;
        if (offset < 0) offset += size;
        return int(minInclusive + offset);
    }
    // This distribution includes both ends, hence the minus one.
    std::uniform_int_distribution<std::int64_t> dist(minInclusive, std::int64_t(maxExclusive) - 1);
    return int(dist(engine_));
}

void ScriptedRandom::strongNonZeroBytes(std::span<std::uint8_t> out) {
    std::uniform_int_distribution<int> dist(1, 255);
    for (auto& b : out) {
        while (!bytes_.empty() && bytes_.front() == 0) bytes_.pop_front();
        if (!bytes_.empty()) {
            b = bytes_.front();
            bytes_.pop_front();
        } else {
            // The script may run out partway through the buffer; these draws also advance the
            // engine uniformInt uses.
            b = std::uint8_t(dist(engine_));
        }
    }
}

}  // namespace platform
