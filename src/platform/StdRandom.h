// The real random sources: a Mersenne Twister for game logic and the kernel's strong generator.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <span>

#include "platform/Random.h"

namespace platform {

// Fills out with bytes from the kernel's cryptographically strong generator (getrandom(2), else
// /dev/urandom). False when neither could be read; out is then unspecified.
bool fillStrongBytes(std::span<std::uint8_t> out);

// uniformInt from a std::mt19937, seeded from std::random_device or from a given seed (the board
// generator takes an optional seed so a run can be repeated). strongNonZeroBytes never uses the
// Mersenne Twister: it reads the kernel's generator and redraws zero bytes, which keeps every byte
// uniform over 1..255.
class StdRandom final : public Random {
public:
    // Seeded from std::random_device.
    StdRandom();
    // Seeded with *seed when given, from std::random_device otherwise.
    explicit StdRandom(std::optional<std::uint32_t> seed);

    int uniformInt(int minInclusive, int maxExclusive) override;
    void strongNonZeroBytes(std::span<std::uint8_t> out) override;

private:
    std::mt19937 engine_;
};

}  // namespace platform
