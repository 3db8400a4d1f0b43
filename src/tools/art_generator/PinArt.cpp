// Pin sprites of every guess colour, the two hint pins, the hole and the how-to-play page indicators.
#include <cstdint>
#include <iterator>
#include <string>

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

// The colour-blind symbol of each guess colour (same order as kPinColours), centred at c with
// half-size u: shapes that differ by outline, not by detail, so they read at the smallest pins.
float symbolShape(int index, Vec2 p, Vec2 c, float u) {
    const Vec2 q = p - c;
    switch (index) {
        case 0: return sdCircle(p, c, 0.62f * u);                                     // RED: dot
        case 1: return sdRoundBox(p, c, {0.62f * u, 0.62f * u}, 0.08f * u);           // BLUE: square
        case 2: return sdPolygon(p, {c + Vec2{0, -0.86f * u}, c + Vec2{0.86f * u, 0.62f * u},
                                     c + Vec2{-0.86f * u, 0.62f * u}});              // GREEN: triangle
        case 3: return opUnion(sdRoundBox(p, c, {0.9f * u, 0.26f * u}, 0.06f * u),
                               sdRoundBox(p, c, {0.26f * u, 0.9f * u}, 0.06f * u));  // YELLOW: plus
        case 4: {                                                                     // ORANGE: cross
            const Vec2 r = rotate(q, 0.7853982f);
            return opUnion(sdRoundBox(r, {0, 0}, {0.95f * u, 0.24f * u}, 0.06f * u),
                           sdRoundBox(r, {0, 0}, {0.24f * u, 0.95f * u}, 0.06f * u));
        }
        case 5: return sdPolygon(p, starPolygon(c, 0.98f * u, 0.42f * u));            // BROWN: star
        case 6: return sdRoundBox(rotate(q, 0.7853982f), {0, 0}, {0.56f * u, 0.56f * u}, 0.06f * u);  // PINK: diamond
        case 7: return sdRoundBox(p, c, {0.88f * u, 0.26f * u}, 0.06f * u);         // PURPLE: bar
        case 8: return opUnion(sdRoundBox(p, c - Vec2{0.4f * u, 0}, {0.2f * u, 0.78f * u}, 0.06f * u),
                               sdRoundBox(p, c + Vec2{0.4f * u, 0}, {0.2f * u, 0.78f * u}, 0.06f * u));  // LIGHT_BLUE: bars
        default: return opSubtract(sdRoundBox(p, c, {0.7f * u, 0.7f * u}, 0.1f * u),
                                   sdRoundBox(p, c, {0.34f * u, 0.34f * u}, 0.04f * u));  // LIGHT_GREEN: frame
    }
}

// A pin of the colour with its symbol on top (colour-blind pins): near-black inside a white halo, so
// it stands out on light and dark pins alike, and large enough to read on the smallest pins.
Canvas symbolPin(int index) {
    Canvas c(kPinSize, kPinSize);
    const Vec2 m = centre(kPinSize);
    drawPin(c, m, 0.44f * kPinSize, rgb(kPinColours[index].hex));
    const float u = 0.22f * kPinSize;
    c.fill([=](Vec2 p) { return symbolShape(index, p, m, u) - 0.05f * kPinSize; }, rgb(0xFFFFFF, 0.92f), 2);
    c.fill([=](Vec2 p) { return symbolShape(index, p, m, u); }, rgb(0x15152A));
    return c;
}

// The WHITE hint pin as a ring (colour-blind pins): its shape, not only its colour, tells it from
// the filled BLACK pin.
Canvas whiteRingHintPin() {
    Canvas c(kHintSize, kHintSize);
    const Vec2 m = centre(kHintSize);
    const float r = 0.40f * kHintSize;
    const auto ring = [=](Vec2 p, float grow) {
        return opSubtract(sdCircle(p, m, r + grow), sdCircle(p, m, 0.52f * r - grow));
    };
    c.fill([=](Vec2 p) { return ring(p - Vec2{0, 0.08f * r}, 0); }, rgb(0x000000, 0.5f), 0.16f * r);
    c.fill([=](Vec2 p) { return ring(p, 0); }, rgb(0x30344F));
    c.fill([=](Vec2 p) { return ring(p, -0.1f * r); }, rgb(0xF7F8FC));
    return c;
}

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
    out.push_back({"WHITE_RING", whiteRingHintPin(), 36, 36});
    {
        // An empty hint position: smaller than a hint pin, so a pin covers it whole.
        Canvas c(kHintSize, kHintSize);
        drawHintSlot(c, centre(kHintSize), 0.30f * kHintSize);
        out.push_back({"HintSlot", std::move(c), 36, 36});
    }
    for (std::size_t i = 0; i < std::size(kPinColours); ++i) {
        out.push_back({std::string(kPinColours[i].code) + "_CB", symbolPin(int(i)), 90, 90});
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
