// Random sources: a uniform integer generator and a cryptographically strong byte source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

// Random numbers for game logic and identifiers.
class Random {
public:
    virtual ~Random() = default;
    // A uniformly drawn integer x with minInclusive <= x < maxExclusive. Returns minInclusive when
    // the range is empty.
    virtual int uniformInt(int minInclusive, int maxExclusive) = 0;
    // Fills the span with bytes from a cryptographically strong source, each in 1..255.
    virtual void strongNonZeroBytes(std::span<std::uint8_t> out) = 0;
};

}  // namespace platform
