// A preview image of every sprite on the game's board colour, at on-screen sizes.
#pragma once

#include <vector>

#include "Sprites.h"

namespace art {

// Lays the sprites out in rows on a dark indigo background, each scaled to its
// shown size, followed by a mock round row of holes, pins and hint pins.
Canvas makeContactSheet(const std::vector<Sprite>& sprites);

}  // namespace art
