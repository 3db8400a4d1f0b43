// The files the app appends to: opened safely, kept bounded in generations, with cut log values.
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

// Opens path for appending (creating it private, 0600, when absent) without following a symbolic
// link and without waiting on a FIFO, and keeps the descriptor only for a regular file: a link or a
// FIFO planted at the path (another local user can, in a shared data folder) would otherwise get
// the app's lines written through it, or hang the app in open(). Returns -1, with why set to a short
// reason ("is a symbolic link", "is not a regular file", or the system's), when it refuses or fails.
int openRegularForAppend(const std::string& path, std::string* why = nullptr);

// Whether path names something that is not a regular file (a link, a FIFO, a folder...); an
// absent path is not.
bool isPlantedNonRegular(const std::string& path);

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
