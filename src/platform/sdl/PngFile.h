// Saving an SDL surface as a PNG file with every failure reported, a full disk included.
#pragma once

#include <string>

struct SDL_Surface;

namespace platform::sdl {

// Encodes the surface as PNG in memory, then writes the bytes to path and closes it, checking
// each step: SDL_image's own file writer does not report a short write (a full disk, /dev/full)
// and answers success for a file that is empty or cut. On failure `error` says what failed and a
// regular file left half-written at path is removed. Returns whether the whole file was written.
bool writePngFile(SDL_Surface* surface, const std::string& path, std::string& error);

}  // namespace platform::sdl
