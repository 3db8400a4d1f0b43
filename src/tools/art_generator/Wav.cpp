// WAV header and little-endian sample packing.
#include "Wav.h"

#include <cmath>
#include <fstream>

namespace art {

namespace {

// Builds a complete WAV file in memory and then writes it to disk in one call. The put helpers
// append to one shared byte vector, low byte first for numbers, so the order of the calls in
// encodeWav is the file layout and no field may be moved. writeWav encodes at the default sample
// rate and reports problems through its error text.
void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

void putTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<uint8_t> encodeWav(const std::vector<float>& samples, int sampleRate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // Counts all bytes after this field: 4 for WAVE, 24 for the fmt chunk and 8 for the data chunk
    // header make 36, plus the samples.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);                                      // fmt chunk size
    put16(out, 1);                                       // PCM
    put16(out, 1);                                       // mono
    put32(out, static_cast<uint32_t>(sampleRate));       // sample rate
    put32(out, static_cast<uint32_t>(sampleRate) * 2);   // byte rate
    put16(out, 2);                                       // block align
    put16(out, 16);                                      // bits per sample
    putTag(out, "data");
    put32(out, dataBytes);
    for (float s : samples) {
        // The finite test has to come first, because fmin and fmax ignore a NaN and would turn it
        // into full volume.
        const float v = std::isfinite(s) ? std::fmax(-1.0f, std::fmin(1.0f, s)) : 0.0f;
        // Scaling by 32767 keeps 1.0 inside int16_t; 0.5 gives 16383.5, which rounds to 16384.
        const auto q = static_cast<int16_t>(std::lround(v * 32767.0f));
        put16(out, static_cast<uint16_t>(q));
    }
    return out;
}

bool writeWav(const std::vector<float>& samples, const std::string& path, std::string& error) {
    const std::vector<uint8_t> bytes = encodeWav(samples);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        error = "cannot open " + path + " for writing";
        return false;
    }
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so the check below also catches errors that appear only
    // then.
    file.close();
    if (!file) {
        error = "cannot finish writing " + path;
        return false;
    }
    return true;
}

}  // namespace art
