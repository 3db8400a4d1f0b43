// A predictable random source for tests: scripted values first, then a fixed-seed generator.
#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <utility>
#include <vector>

#include "platform/Random.h"

namespace platform {

// uniformInt returns the scripted integers in order; a scripted value outside the asked range is
// folded into it (modulo the range size) so callers never see a value that breaks the contract.
// Once the script is used up, values come from a std::mt19937 with the given seed. Bytes work the
// same way; scripted zero bytes are skipped, as the strong source never yields zero.
class ScriptedRandom final : public Random {
public:
    explicit ScriptedRandom(std::uint32_t seed = 12345) : engine_(seed) {}

    // Appends integers to the script.
    void pushInts(std::initializer_list<int> values) { ints_.insert(ints_.end(), values); }
    // Appends bytes to the byte script.
    void pushBytes(std::initializer_list<std::uint8_t> values) { bytes_.insert(bytes_.end(), values); }

    int uniformInt(int minInclusive, int maxExclusive) override;
    void strongNonZeroBytes(std::span<std::uint8_t> out) override;

    // Every uniformInt call's range, in call order.
    const std::vector<std::pair<int, int>>& intCalls() const { return calls_; }
    // Scripted integers not yet used.
    std::size_t intsLeft() const { return ints_.size(); }

private:
    std::mt19937 engine_;
    std::deque<int> ints_;
    std::deque<std::uint8_t> bytes_;
    std::vector<std::pair<int, int>> calls_;
};

}  // namespace platform
