// Rectangle intersection, hexadecimal colours and alignment shares.
#include "engine/Math.h"

#include <algorithm>

namespace engine {

// Stateless helpers that overlap rectangles, turn colour text into channels, and turn an alignment
// into the share of spare room to leave before the content.
Rect intersectRects(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Disjoint rectangles give a negative extent, clamped to 0: x spans 0 to 10 and 20 to 25 yield
    // 10 - 20 = -10, so width 0 at x 20.
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::optional<Color> parseHexColor(std::string_view text) {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    // Alpha starts at 1 and stays so for the seven-character form, whose loop runs three times.
    // "#ff8000" gives 1, 128 / 255 (about 0.5) and 0.
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < (text.size() - 1) / 2; ++i) {
        int hi = hexDigit(text[1 + 2 * i]), lo = hexDigit(text[2 + 2 * i]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

float alignmentX(Alignment a) {
    switch (a) {
        case Alignment::UpperLeft: case Alignment::MiddleLeft: case Alignment::LowerLeft: return 0;
        case Alignment::UpperCenter: case Alignment::MiddleCenter: case Alignment::LowerCenter: return 0.5f;
        default: return 1;
    }
}

float alignmentY(Alignment a) {
    switch (a) {
        case Alignment::UpperLeft: case Alignment::UpperCenter: case Alignment::UpperRight: return 0;
        case Alignment::MiddleLeft: case Alignment::MiddleCenter: case Alignment::MiddleRight: return 0.5f;
        default: return 1;
    }
}

}  // namespace engine
