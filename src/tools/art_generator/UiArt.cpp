// The empty picture, generic UI pieces (panel, button, circle) and the app icon.
#include "ArtParts.h"
#include "Sprites.h"
#include "VectorArt.h"

namespace art {

namespace {

// White rounded rectangle, corner radius 32: slice 40 px from each edge for 9-slice scaling.
Canvas panel() {
    Canvas c(128, 128);
    c.fill([](Vec2 p) { return sdRoundBox(p, {64, 64}, {64, 64}, 32); }, rgb(0xFFFFFF));
    return c;
}

// Light rounded button with a darker lower lip; greyscale so it can be tinted.
// Corner radius 44: slice 48 px from each edge.
Canvas button() {
    Canvas c(256, 128);
    c.fill([](Vec2 p) { return sdRoundBox(p, {128, 64}, {128, 64}, 44); }, rgb(0xB9BDCF));
    c.fill([](Vec2 p) { return sdRoundBox(p, {128, 59}, {124, 55}, 40); },
           [](Vec2 p) { return mix(rgb(0xFFFFFF), rgb(0xE9EBF3), clamp01((p.y - 4) / 110)); });
    c.fill([](Vec2 p) {
        return opSubtract(sdRoundBox(p, {128, 59}, {124, 55}, 40), sdRoundBox(p, {128, 65}, {124, 55}, 40));
    }, rgb(0xFFFFFF, 0.9f), 2);
    return c;
}

Canvas circle() {
    Canvas c(128, 128);
    c.fill([](Vec2 p) { return sdCircle(p, {64, 64}, 63); }, rgb(0xFFFFFF));
    return c;
}

// A gear, white so it can be tinted: a ring with eight rounded teeth around a hole.
Canvas settingsIcon() {
    Canvas c(128, 128);
    const Vec2 centre{64, 64};
    c.fill([centre](Vec2 p) {
        float d = sdCircle(p, centre, 38);
        for (int i = 0; i < 8; ++i) {
            const Vec2 q = rotate(p - centre, float(i) * 3.14159265f / 4.0f);
            d = opUnion(d, sdRoundBox(q, {0, -46}, {10, 14}, 4));
        }
        return opSubtract(d, sdCircle(p, centre, 17));
    }, rgb(0xFFFFFF));
    return c;
}

// A bar chart, white so it can be tinted: three rounded bars of rising height on a base line.
Canvas statisticsIcon() {
    Canvas c(128, 128);
    c.fill([](Vec2 p) {
        float d = sdRoundBox(p, {64, 112}, {52, 5}, 4);
        d = opUnion(d, sdRoundBox(p, {30, 86}, {12, 20}, 5));
        d = opUnion(d, sdRoundBox(p, {64, 70}, {12, 36}, 5));
        d = opUnion(d, sdRoundBox(p, {98, 52}, {12, 54}, 5));
        return d;
    }, rgb(0xFFFFFF));
    return c;
}

}  // namespace

void addUiSprites(std::vector<Sprite>& out) {
    // A picture with nothing in it; tiny because it never shows anything.
    out.push_back({"EmptySprite", Canvas(4, 4), 40, 40});
    out.push_back({"UI_PANEL", panel(), 120, 120});
    out.push_back({"UI_BUTTON", button(), 200, 100});
    out.push_back({"UI_CIRCLE", circle(), 60, 60});
    out.push_back({"APP_ICON", rasterize(appIconDrawing(), 512), 160, 160});  // the desktop icon's drawing
    out.push_back({"SettingsIcon", settingsIcon(), 64, 64});
    out.push_back({"StatisticsIcon", statisticsIcon(), 64, 64});
}

std::vector<Sprite> makeSprites() {
    std::vector<Sprite> out;
    addPinSprites(out);
    addBadgeSprites(out);
    addUiSprites(out);
    return out;
}

}  // namespace art
