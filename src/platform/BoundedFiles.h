// Keeping the files the app appends to bounded: size-limited generations and cut log values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// A file that is appended to and, past maxBytes, moved to path.1 (path.1 to path.2, ...), keeping
// `generations` old files: at most (generations + 1) × (maxBytes + one line) on disk.
struct FileGenerations {
    std::int64_t maxBytes;
    int generations;
};

// Moves path to path.1, path.1 to path.2 and so on; the oldest generation is dropped.
void shiftGenerations(const std::string& path, int generations);

// Cuts each old generation of path that is larger than maxBytes to its newest maxBytes (from the
// first whole line), so files left by an older build or a crash are bounded too. Returns the number
// of files cut.
int boundOldGenerations(const std::string& path, const FileGenerations& limits);

// text itself when it is at most maxBytes long, else its first bytes (never splitting a UTF-8
// character) followed by " ...[cut, N bytes]". One damaged value must not make a 10 MB log line.
std::string cutText(std::string_view text, std::size_t maxBytes);

}  // namespace platform
