// 16-bit PCM mono WAV encoding of float sample buffers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace art {

// Sample rate of every clip the tool writes.
inline constexpr int kSampleRate = 44100;

// The bytes of a canonical 44-byte-header WAV file: PCM, one channel, 16 bits,
// `sampleRate` Hz. Samples are clamped to -1..1 and rounded to the nearest step;
// non-finite samples become silence.
std::vector<uint8_t> encodeWav(const std::vector<float>& samples, int sampleRate = kSampleRate);

// Writes encodeWav(samples) to `path`; false with `error` set on failure.
bool writeWav(const std::vector<float>& samples, const std::string& path, std::string& error);

}  // namespace art
