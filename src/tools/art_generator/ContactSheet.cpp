// Contact-sheet layout: a flow of sprites at shown size and a sample round row.
#include "ContactSheet.h"

#include <algorithm>

namespace art {

namespace {

// Exact-name lookup in list order, so the first of two equal names wins. Null means no such
// sprite, and every caller below tests for it and skips that drawing. The pointer refers into the
// vector and holds only while the vector stays unchanged.
const Sprite* find(const std::vector<Sprite>& sprites, const std::string& name) {
    for (const Sprite& s : sprites)
        if (s.name == name) return &s;
    return nullptr;
}

}  // namespace

// Works in two passes, because the canvas needs its height at construction: the first loop only
// records positions, the second draws.
Canvas makeContactSheet(const std::vector<Sprite>& sprites) {
    constexpr int kWidth = 1080;
    constexpr int kGap = 16;
    // Measure the flow first so the sheet is exactly as tall as it needs to be.
    int x = kGap, y = kGap, rowHeight = 0;
    std::vector<std::pair<int, int>> places;
    for (const Sprite& s : sprites) {
        // The right margin counts towards the fit. Sprites 90 wide start at 16, 122, 228 and so
        // on; the tenth starts at 970 and needs 1076, which fits, while the eleventh would need
        // 1182 and wraps.
        if (x + s.shownWidth + kGap > kWidth) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        places.emplace_back(x, y);
        x += s.shownWidth + kGap;
        rowHeight = std::max(rowHeight, s.shownHeight);
    }
    // y is still the top of the last row, so that row's height is added here. With no sprites this
    // gives 0 + 16 + 32 = 48.
    const int sampleTop = y + rowHeight + 2 * kGap;
    const int height = sampleTop + 2 * 130 + kGap;
    Canvas sheet(kWidth, height);
    // A constant negative distance counts as inside everywhere, so the gradient covers the whole
    // sheet.
    sheet.fill([](Vec2) { return -1.0f; }, [&](Vec2 p) {
        return mix(rgb(0x23266B), rgb(0x12133F), clamp01(p.y / static_cast<float>(height)));
    });
    for (size_t i = 0; i < sprites.size(); ++i) {
        const Sprite& s = sprites[i];
        sheet.draw(s.image, places[i].first, places[i].second, s.shownWidth, s.shownHeight);
    }
    // Two sample round rows as on the match screen: holes with pins, hint pins at the right.
    const char* rows[2][5] = {{"RED", "BLUE", "GREEN", "YELLOW", "EMPTY"}, {"BROWN", "PURPLE", "PINK", "ORANGE", "LIGHT_GREEN"}};
    const char* hints[2][4] = {{"BLACK", "WHITE", "WHITE", ""}, {"BLACK", "BLACK", "WHITE", "BLACK"}};
    for (int r = 0; r < 2; ++r) {
        const float top = static_cast<float>(sampleTop + r * 130);
        // Half extents of 520 by 58 span x 20 to 1060 and are 116 tall, leaving 14 pixels between
        // panels at the 130 pitch.
        sheet.fill([=](Vec2 p) { return sdRoundBox(p, {540, top + 60}, {520, 58}, 24); }, rgb(0x0E0F36, 0.65f));
        for (int i = 0; i < 5; ++i) {
            const int px = 40 + i * 120;
            const int py = static_cast<int>(top) + 10;
            // The hole goes first so that the pin lands on top of it.
            if (const Sprite* hole = find(sprites, "PinHole")) sheet.draw(hole->image, px, py, 100, 100);
            if (const Sprite* pin = find(sprites, rows[r][i])) sheet.draw(pin->image, px, py, 100, 100);
        }
        for (int i = 0; i < 4; ++i) {
            // Fills a 2 by 2 block row by row: i = 3 gives column 1, row 1, so hx = 748 and hy =
            // top + 60.
            const int hx = 700 + (i % 2) * 48;
            const int hy = static_cast<int>(top) + 12 + (i / 2) * 48;
            if (const Sprite* hole = find(sprites, "EMPTY")) sheet.draw(hole->image, hx, hy, 44, 44);
            if (const Sprite* hint = find(sprites, hints[r][i])) sheet.draw(hint->image, hx, hy, 44, 44);
        }
        if (r == 0) {
            if (const Sprite* cover = find(sprites, "SolutionCover")) sheet.draw(cover->image, 820, static_cast<int>(top) + 30, 220, 55);
        } else {
            if (const Sprite* star = find(sprites, "FinishedBoardImg")) sheet.draw(star->image, 840, static_cast<int>(top) + 20, 80, 80);
            if (const Sprite* hand = find(sprites, "Hand")) sheet.draw(hand->image, 940, static_cast<int>(top) + 10, 90, 90);
        }
    }
    return sheet;
}

}  // namespace art
