// Trophy, board star, pointing hand, solution cover and the yes/no marks.
#include <cmath>
#include <numbers>

#include "ArtParts.h"
#include "Sprites.h"

namespace art {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Both components are negative because y grows downwards, so the vector points up and to the left.
// Its length is close to 1, which keeps its dot product with a unit vector within about -1 to 1;
// the facet and disc shading below build on that range.
const Vec2 kTowardsLight{-0.54f, -0.84f};

// Fills `shape` with an outline of `width` pixels in `outline` behind it.
void fillOutlined(Canvas& c, const Shape& shape, const Paint& paint, Color outline, float width) {
    // Subtracting the width from the distance grows the shape on every side. The grown copy must
    // be painted first: the second fill then covers its middle and leaves only a band of that
    // width visible around the edge.
    c.fill([&](Vec2 p) { return shape(p) - width; }, outline);
    c.fill(shape, paint);
}

// Paints from back to front on one canvas, so the order of the fills decides what hides what:
// plinth, common gold outline, gold parts, then the rim, emblem and streaks on top.
Canvas trophy() {
    Canvas c(512, 512);
    // The term 96 - p.y is negative below y = 96, so the intersection keeps only the lower part of
    // the ellipse, down to its bottom at 130 + 175 = 305.
    const auto bowl = [](Vec2 p) { return opIntersect(sdEllipse(p, {256, 130}, 150, 175), 96 - p.y); };
    const auto rim = [](Vec2 p) { return sdRoundBox(p, {256, 92}, {164, 20}, 20); };
    const auto handles = [](Vec2 p) {
        // Taking the absolute distance to a circle and subtracting 16 gives a ring 32 px thick.
        // The cut at x = 150 keeps the part outside the bowl, and the right handle mirrors it
        // about x = 256 (120 + 392 = 512, 150 + 362 = 512).
        const float left = opIntersect(std::abs(sdCircle(p, {120, 168}, 60)) - 16, p.x - 150);
        const float right = opIntersect(std::abs(sdCircle(p, {392, 168}, 60)) - 16, 362 - p.x);
        return opUnion(left, right);
    };
    const auto neck = [](Vec2 p) { return sdPolygon(p, {{222, 286}, {290, 286}, {270, 350}, {242, 350}}); };
    const auto knot = [](Vec2 p) { return sdEllipse(p, {256, 352}, 44, 15); };
    const auto foot = [](Vec2 p) {
        return opUnion(sdPolygon(p, {{242, 360}, {270, 360}, {300, 392}, {212, 392}}),
                       sdRoundBox(p, {256, 398}, {100, 14}, 8));
    };
    const auto plinth = [](Vec2 p) { return sdRoundBox(p, {256, 452}, {132, 40}, 14); };
    const Color outline = rgb(0x6E3A00);

    // Wooden plinth with a gold plate.
    fillOutlined(c, plinth,
                 [](Vec2 p) {
                     const float t = clamp01((p.y - 412) / 80);
                     return mix(rgb(0x8A3E1A), rgb(0x4A1E0A), t);
                 },
                 rgb(0x2E1204), 6);
    c.fill([](Vec2 p) { return sdRoundBox(p, {256, 456}, {74, 16}, 5); },
           [](Vec2 p) { return goldAcross((p.x - 256) / 74); });
    // Removing the same box moved 4 px down leaves a thin sliver along the top edge, which serves
    // as a highlight.
    c.fill([](Vec2 p) { return opSubtract(sdRoundBox(p, {256, 452}, {132, 40}, 14), sdRoundBox(p, {256, 456}, {132, 40}, 14)); },
           rgb(0xFFFFFF, 0.22f));

    // One outline behind every gold part, so the cup reads as one object.
    const auto allGold = [&](Vec2 p) {
        return opUnion(opUnion(opUnion(bowl(p), rim(p)), opUnion(handles(p), neck(p))), opUnion(knot(p), foot(p)));
    };
    c.fill([&](Vec2 p) { return allGold(p) - 7; }, outline);
    // The left handle reaches x = 120 - 76 = 44, which gives (44 - 256) / 190 = -1.12; goldAcross
    // clamps that to its dark edge stop.
    c.fill(handles, [](Vec2 p) { return goldAcross((p.x - 256) / 190); });
    c.fill(foot, [](Vec2 p) { return shade(goldAcross((p.x - 256) / 100), -0.1f); });
    c.fill(neck, [](Vec2 p) { return goldAcross((p.x - 256) / 34); });
    c.fill(knot, [](Vec2 p) { return goldAcross((p.x - 256) / 44); });
    c.fill(bowl, [](Vec2 p) {
        // The gold bands follow the narrowing ellipse: at y = 130 the half width is 150, at y =
        // 270 it is 150 * sqrt(1 - 0.8 * 0.8) = 90. The clamp keeps the square root from a
        // negative argument past the ellipse's end, and the minimum of 20 prevents a division by
        // zero at the tip.
        const float halfWidth = std::max(20.0f, 150.0f * std::sqrt(clamp01(1 - std::pow((p.y - 130) / 175, 2.0f))));
        return shade(goldAcross((p.x - 256) / halfWidth), -0.28f * smoothstep(190, 305, p.y));
    });
    // The rim band, its shaded lower edge and the dark opening of the cup.
    c.fill(rim, [](Vec2 p) { return shade(goldAcross((p.x - 256) / 164), 0.12f); });
    // Here the subtracted box sits 4 px higher, so the strip that remains lies along the lower
    // edge.
    c.fill([&](Vec2 p) { return opSubtract(rim(p), sdRoundBox(p, {256, 88}, {164, 20}, 20)); }, rgb(0x8A4F08, 0.5f));
    c.fill([](Vec2 p) { return sdEllipse(p, {256, 86}, 146, 9); }, rgb(0x7A4206));
    // Star emblem on the bowl.
    const std::vector<Vec2> star = starPolygon({256, 190}, 46, 21);
    // The star is grown by 3 here and shrunk by 1 in the next fill, which leaves a darker border
    // about 4 px wide.
    c.fill([&](Vec2 p) { return sdPolygon(p, star) - 3; }, rgb(0xB8700C));
    c.fill([&](Vec2 p) { return sdPolygon(p, star) + 1; }, [](Vec2 p) { return mix(rgb(0xFFF6CC), rgb(0xFFD75A), clamp01((p.y - 150) / 80)); });
    // Polished streaks.
    c.fill([](Vec2 p) { return sdCapsule(p, {172, 128}, {186, 236}, 9); }, rgb(0xFFFFFF, 0.45f), 8);
    c.fill([](Vec2 p) { return sdCapsule(p, {200, 132}, {206, 170}, 5); }, rgb(0xFFFFFF, 0.35f), 5);
    return c;
}

Canvas star() {
    Canvas c(256, 256);
    const Vec2 centre{128, 134};
    const std::vector<Vec2> poly = starPolygon(centre, 108, 56);
    // Growing the polygon by 8 also rounds its outer points. The shadow, outline and inner line
    // are offsets of this same distance, so they follow any change to it.
    const auto body = [&](Vec2 p) { return sdPolygon(p, poly) - 8; };
    c.fill([&](Vec2 p) { return body(p) - 6; }, rgb(0x000000, 0.35f), 10);  // soft shadow
    c.fill([&](Vec2 p) { return body(p) - 7; }, rgb(0xA8500A));
    c.fill(body, [&](Vec2 p) {
        // Each arm is split along its ridge into two flat facets, lit by their direction.
        const Vec2 d = p - centre;
        // Upwards is -pi/2 here, so rel is 0 on the top arm and k is the index of the nearest arm.
        // The sign of delta tells which side of that arm's ridge the pixel is on. Straight right
        // of the centre, rel / step = 1.25, so k = 1 and delta = 0.31; the facet faces 0.24 rad,
        // light is about -0.72 and the mix factor 0.14, close to the darker orange.
        const float theta = std::atan2(d.y, d.x);
        const float step = 2 * kPi / 5;
        const float rel = theta + kPi / 2;
        const float k = std::round(rel / step);
        const float delta = rel - k * step;
        const float facet = -kPi / 2 + k * step + (delta < 0 ? -0.55f : 0.55f);
        const float light = dot(Vec2{std::cos(facet), std::sin(facet)}, kTowardsLight);
        return mix(rgb(0xF29A00), rgb(0xFFE866), 0.5f + 0.5f * light);
    });
    c.fill([&](Vec2 p) { return std::abs(body(p) + 4) - 2.0f; }, rgb(0xFFF4B0, 0.5f));
    c.fill([&](Vec2 p) { return sdEllipse(p, centre + Vec2{-22, -30}, 14, 7, -0.6f); }, rgb(0xFFFFFF, 0.7f), 5);
    return c;
}

Canvas hand() {
    Canvas c(256, 256);
    const Color outline = rgb(0x241E3A);
    const float w = 6;
    const auto glove = [](Vec2 p) {
        // The shade runs diagonally, weighted 0.6 across and 0.4 down: 0 (white) at (70, 30) and 1
        // (grey-blue) at (200, 250).
        const float t = clamp01((p.x - 70) / 130 * 0.6f + (p.y - 30) / 220 * 0.4f);
        return mix(rgb(0xFFFFFF), rgb(0xCDD1E6), t);
    };
    // The thumb sits behind the fist, so only its tip shows on the left.
    fillOutlined(c, [](Vec2 p) { return sdCapsule(p, {104, 184}, {66, 140}, 19); }, glove, outline, w);
    // One silhouette for the raised finger, the fist and the knuckles of the curled fingers.
    const auto fist = [](Vec2 p) {
        // The parts are joined into one distance before outlining; filling them one by one would
        // draw outlines across the fist where they overlap.
        float d = sdCapsule(p, {112, 34}, {112, 140}, 24);
        d = opUnion(d, sdRoundBox(p, {140, 166}, {58, 50}, 34));
        d = opUnion(d, sdCircle(p, {180, 134}, 20));
        d = opUnion(d, sdCircle(p, {186, 166}, 20));
        d = opUnion(d, sdCircle(p, {180, 197}, 19));
        return d;
    };
    fillOutlined(c, fist, glove, outline, w);
    // Creases between the curled fingers and at the root of the raised one.
    c.fill([](Vec2 p) { return sdStroke(p, {{146, 151}, {178, 151}, {198, 148}}, 2.6f); }, outline);
    c.fill([](Vec2 p) { return sdStroke(p, {{146, 182}, {176, 182}, {194, 180}}, 2.6f); }, outline);
    c.fill([](Vec2 p) { return sdStroke(p, {{138, 118}, {140, 140}, {146, 151}}, 2.6f); }, outline);
    // Nail-side shine on the raised finger.
    c.fill([](Vec2 p) { return sdCapsule(p, {101, 48}, {101, 96}, 5); }, rgb(0xFFFFFF, 0.95f), 3);
    // Cuff.
    fillOutlined(c, [](Vec2 p) { return sdRoundBox(p, {142, 228}, {52, 19}, 9); },
                 [](Vec2 p) { return mix(rgb(0xE7E9F4), rgb(0xB3B8D2), clamp01((p.y - 208) / 40)); }, outline, w);
    c.fill([](Vec2 p) { return sdCapsule(p, {100, 222}, {184, 222}, 2.5f); }, rgb(0xFFFFFF, 0.8f));
    return c;
}

Canvas cover() {
    Canvas c(1024, 256);
    const auto body = [](Vec2 p) { return sdRoundBox(p, {512, 128}, {498, 114}, 56); };
    c.fill([&](Vec2 p) { return body(p) - 8; }, rgb(0x15104A));
    c.fill(body, [](Vec2 p) {
        Color col = mix(rgb(0x6660E0), rgb(0x36299A), clamp01((p.y - 14) / 228));
        // Faint diagonal stripes 30 px wide every 64 px, with anti-aliased edges.
        float band = std::fmod(p.x + p.y, 64.0f);
        // Shifting the last 17 px below zero centres the range on the stripe's middle at 15, so
        // the leading edge is smoothed too. A band of 63.5 becomes -0.5, inside is -0.5 and the
        // coverage 0.15; unshifted, it would be 0.
        if (band > 47.0f) band -= 64.0f;
        const float inside = 15.0f - std::abs(band - 15.0f);
        // The sum x + y grows by 1.414 for each pixel moved straight across a stripe, so this
        // division makes the edge ramp one pixel wide.
        return shade(col, 0.06f * clamp01(0.5f + inside / 1.414f));
    });
    // The body moved 8 px down is cut away, leaving a light strip at the top; the next fill moves
    // it 10 px up and leaves a dark strip at the bottom.
    c.fill([&](Vec2 p) { return opSubtract(body(p), body(p - Vec2{0, 8})); }, rgb(0xFFFFFF, 0.35f), 3);
    c.fill([&](Vec2 p) { return opSubtract(body(p), body(p + Vec2{0, 10})); }, rgb(0x000000, 0.30f), 4);
    // Rivets at both ends.
    for (float x : {58.0f, 966.0f}) {
        c.fill([=](Vec2 p) { return sdCircle(p, {x, 128}, 15); }, rgb(0x1E1760));
        c.fill([=](Vec2 p) { return sdCircle(p, {x, 128}, 11); },
               [=](Vec2 p) { return mix(rgb(0xD9DCF5), rgb(0x7B7FB5), clamp01((p.y - 117) / 22)); });
    }
    // Hidden-code pattern: faint question marks either side of a gold badge.
    for (float x : {200.0f, 340.0f, 684.0f, 824.0f}) drawQuestionMark(c, {x, 136}, 120, rgb(0xFFFFFF, 0.13f));
    c.fill([](Vec2 p) { return sdCircle(p, {512, 128}, 92); }, rgb(0x6E3A00));
    c.fill([](Vec2 p) { return sdCircle(p, {512, 128}, 85); },
           [](Vec2 p) { return shade(goldAcross((p.x - 512) / 85), -0.2f * clamp01((p.y - 128) / 85)); });
    c.fill([](Vec2 p) { return std::abs(sdCircle(p, {512, 128}, 70)) - 2; }, rgb(0xB06A12, 0.8f));
    drawQuestionMark(c, {512, 138}, 112, rgb(0x5A2E00));
    return c;
}

// A round mark: coloured disc with a white symbol made of strokes.
Canvas mark(uint32_t body, uint32_t rim, bool positive) {
    Canvas c(128, 128);
    const Vec2 centre{64, 64};
    c.fill([&](Vec2 p) { return sdCircle(p, centre + Vec2{0, 3}, 58); }, rgb(0x000000, 0.35f), 6);
    c.fill([&](Vec2 p) { return sdCircle(p, centre, 58); }, rgb(rim));
    c.fill([&](Vec2 p) { return sdCircle(p, centre, 51); }, [&](Vec2 p) {
        // Dividing by the disc's radius brings the offset to length 1 at the edge, so the disc
        // brightens by up to about 25% towards the light and darkens by up to about 20% away from
        // it.
        const float l = dot((p - centre) * (1.0f / 51), kTowardsLight);
        return shade(rgb(body), l > 0 ? 0.25f * l : 0.2f * l);
    });
    c.fill([&](Vec2 p) { return sdEllipse(p, centre + Vec2{-12, -26}, 30, 14, -0.35f); }, rgb(0xFFFFFF, 0.25f), 6);
    // One distance function serves both the shadow and the white symbol, so the two match; the
    // shadow evaluates it at p - (0, 3), which draws it 3 px lower.
    const auto symbol = [positive](Vec2 p) {
        if (positive) return sdStroke(p, {{38, 66}, {56, 84}, {92, 44}}, 9);
        return opUnion(sdCapsule(p, {44, 44}, {84, 84}, 9), sdCapsule(p, {84, 44}, {44, 84}, 9));
    };
    c.fill([&](Vec2 p) { return symbol(p - Vec2{0, 3}); }, rgb(0x000000, 0.25f), 3);
    c.fill(symbol, rgb(0xFFFFFF));
    return c;
}

}  // namespace

// Each canvas is drawn during this call, and entries are appended after whatever the vector
// already holds. The two numbers keep the proportions of the canvas: the cover's 440 by 110 is 4:1
// like its 1024 by 256, and the others are square.
void addBadgeSprites(std::vector<Sprite>& out) {
    out.push_back({"PositiveCheckSprite", mark(0x2EBD59, 0x17803A, true), 60, 60});
    out.push_back({"NegativeCheckSprite", mark(0xE5484D, 0x9E2428, false), 60, 60});
    out.push_back({"Trophy", trophy(), 220, 220});
    out.push_back({"FinishedBoardImg", star(), 80, 80});
    out.push_back({"Hand", hand(), 110, 110});
    out.push_back({"SolutionCover", cover(), 440, 110});
}

}  // namespace art
