// Pin sprites of every guess colour, the two hint pins, the hole and the how-to-play page indicators.
#include <cstdint>

#include "ArtParts.h"
#include "Sprites.h"
#include "shell/PegoraHowToPlayPages.h"

namespace art {

namespace {

constexpr int kPinSize = 256;
constexpr int kHintSize = 128;
constexpr int kIndicatorSize = 128;

// Guess colours by colour code, in ordinal order after EMPTY; the display colours of the game.
struct PinColour {
    const char* code;
    uint32_t hex;
};
constexpr PinColour kPinColours[] = {
    {"RED", 0xFF0000},    {"BLUE", 0x0000CD},   {"GREEN", 0x008000},      {"YELLOW", 0xFFFF00},
    {"ORANGE", 0xFFA500}, {"BROWN", 0x8B4513},  {"PINK", 0xFFC0CB},       {"PURPLE", 0x800080},
    {"LIGHT_BLUE", 0x87CEFA}, {"LIGHT_GREEN", 0x98FB98},
};

Vec2 centre(int size) { return {size / 2.0f, size / 2.0f}; }

}  // namespace

void addPinSprites(std::vector<Sprite>& out) {
    // EMPTY: the inside of a hole only, so that over the hole sprite it reads as the same hole.
    {
        Canvas c(kPinSize, kPinSize);
        drawHole(c, centre(kPinSize), 0.46f * kPinSize, false);
        out.push_back({"EMPTY", std::move(c), 90, 90});
    }
    for (const PinColour& pc : kPinColours) {
        Canvas c(kPinSize, kPinSize);
        drawPin(c, centre(kPinSize), 0.44f * kPinSize, rgb(pc.hex));
        out.push_back({pc.code, std::move(c), 90, 90});
    }
    {
        Canvas c(kHintSize, kHintSize);
        drawHintPin(c, centre(kHintSize), 0.40f * kHintSize, rgb(0x111118), rgb(0x8C90B0));
        out.push_back({"BLACK", std::move(c), 36, 36});
    }
    {
        Canvas c(kHintSize, kHintSize);
        drawHintPin(c, centre(kHintSize), 0.40f * kHintSize, rgb(0xF7F8FC), rgb(0x8288A8));
        out.push_back({"WHITE", std::move(c), 36, 36});
    }
    {
        Canvas c(kPinSize, kPinSize);
        drawHole(c, centre(kPinSize), 0.46f * kPinSize, true);
        out.push_back({"PinHole", std::move(c), 90, 90});
    }
    {
        Canvas c(kIndicatorSize, kIndicatorSize);
        drawHole(c, centre(kIndicatorSize), 0.40f * kIndicatorSize, true);
        out.push_back({"howtoplayEmptyPinSprite", std::move(c), 48, 48});
    }
    for (int page = 0; page < HOW_TO_PLAY_PAGE_COUNT; ++page) {
        Canvas c(kIndicatorSize, kIndicatorSize);
        drawPin(c, centre(kIndicatorSize), 0.42f * kIndicatorSize,
                rgb(HOW_TO_PLAY_PAGES[static_cast<std::size_t>(page)].indicatorColour));
        out.push_back({HowToPlayIndicatorSprite(page), std::move(c), 48, 48});
    }
}

}  // namespace art
