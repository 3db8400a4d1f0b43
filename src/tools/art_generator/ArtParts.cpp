// Shared drawing pieces: pins, holes, hint pins, the question mark and gold shading.
#include "ArtParts.h"

#include <cmath>

namespace art {

namespace {

// Direction the light comes from: the upper left.
const Vec2 kLight{-0.54f, -0.84f};

// A soft, oblique highlight on the upper-left of a dome of radius r.
void drawGloss(Canvas& canvas, Vec2 c, float r, float strength) {
    const Vec2 hc = c + Vec2{-0.20f * r, -0.34f * r};
    const float rx = 0.50f * r;
    const float ry = 0.30f * r;
    canvas.fill([=](Vec2 p) { return sdEllipse(p, hc, rx, ry, -0.55f); },
                [=](Vec2 p) {
                    // Brightest at the top of the highlight, fading towards its lower edge.
                    const float t = clamp01((p.y - (hc.y - ry)) / (2.2f * ry));
                    return rgb(0xFFFFFF, strength * (1.0f - t) * (1.0f - t));
                },
                std::max(1.0f, 0.10f * r));
    canvas.fill([=](Vec2 p) { return sdCircle(p, c + Vec2{-0.36f * r, -0.44f * r}, 0.085f * r); },
                rgb(0xFFFFFF, 0.85f * strength / 0.6f), std::max(1.0f, 0.06f * r));
}

}  // namespace

void drawPin(Canvas& canvas, Vec2 c, float r, Color base) {
    // Shadow cast a little downwards onto the board.
    canvas.fill([=](Vec2 p) { return sdCircle(p, c + Vec2{0, 0.07f * r}, 0.97f * r); }, rgb(0x000000, 0.45f),
                0.14f * r);
    // Rim: the base colour in shade, slightly lighter at the top.
    canvas.fill([=](Vec2 p) { return sdCircle(p, c, r); },
                [=](Vec2 p) {
                    const float t = clamp01((p.y - (c.y - r)) / (2 * r));
                    return shade(base, -0.35f - 0.25f * t);
                });
    // Domed top: lit from the upper left, darker towards its edge.
    const float top = 0.84f * r;
    canvas.fill([=](Vec2 p) { return sdCircle(p, c, top); },
                [=](Vec2 p) {
                    const Vec2 q = (p - c) * (1.0f / top);
                    const float l = dot(q, kLight);
                    Color col = l > 0 ? shade(base, 0.38f * l) : shade(base, 0.30f * l);
                    return shade(col, -0.22f * smoothstep(0.65f, 1.0f, length(q)));
                });
    // A thin bright line where the dome meets the rim catches the light.
    canvas.fill([=](Vec2 p) { return std::abs(sdCircle(p, c, top)) - 0.018f * r; },
                [=](Vec2 p) {
                    const float l = dot((p - c) * (1.0f / top), kLight);
                    return rgb(0xFFFFFF, 0.30f * clamp01(l));
                });
    // Light bounced back from the board brightens the lower-right edge of the dome.
    canvas.fill([=](Vec2 p) {
        return opSubtract(sdCircle(p, c, 0.96f * top), sdCircle(p, c + Vec2{-0.07f * top, -0.10f * top}, 0.98f * top));
    }, withAlpha(shade(base, 0.45f), 0.35f), std::max(1.0f, 0.08f * r));
    drawGloss(canvas, c, top, 0.60f);
}

void drawHole(Canvas& canvas, Vec2 c, float r, bool withLip) {
    const float inner = 0.80f * r;
    if (withLip) {
        // Raised lip lit from above: lighter on its upper half.
        canvas.fill([=](Vec2 p) { return sdCircle(p, c, r); },
                    [=](Vec2 p) {
                        const float t = clamp01((p.y - (c.y - r)) / (2 * r));
                        return mix(rgb(0x9BA3E8, 0.34f), rgb(0x5A61B0, 0.26f), t);
                    });
    }
    canvas.fill([=](Vec2 p) { return sdCircle(p, c, inner); }, rgb(0x070918, 0.88f));
    // The upper wall of the hole lies in its own shadow.
    canvas.fill([=](Vec2 p) { return sdCircle(p, c, inner); },
                [=](Vec2 p) {
                    const float d = sdCircle(p, c + Vec2{0, 0.16f * inner}, 0.86f * inner);
                    return rgb(0x000000, 0.55f * smoothstep(-0.20f * inner, 0.10f * inner, d));
                });
    // The lower wall catches a little light.
    canvas.fill([=](Vec2 p) { return opSubtract(sdCircle(p, c, inner), sdCircle(p, c + Vec2{0, -0.07f * inner}, inner)); },
                rgb(0xB8C0FF, 0.22f), std::max(1.0f, 0.04f * inner));
}

void drawHintSlot(Canvas& canvas, Vec2 c, float r) {
    // A flat, lighter socket: far from the near-black BLACK pin (over 3:1 in luminance) and from
    // the WHITE one, and still plainly a place for a pin on the row's navy.
    canvas.fill([=](Vec2 p) { return sdCircle(p, c, r); }, rgb(0x545D95));
    canvas.fill([=](Vec2 p) { return sdCircle(p, c, 0.84f * r); }, rgb(0x717CB3));
    // The upper wall of the socket lies a little in its own shadow.
    canvas.fill([=](Vec2 p) { return sdCircle(p, c, 0.84f * r); },
                [=](Vec2 p) {
                    const float d = sdCircle(p, c + Vec2{0, 0.14f * r}, 0.80f * r);
                    return rgb(0x2A3064, 0.45f * smoothstep(-0.10f * r, 0.12f * r, d));
                });
}

void drawHintPin(Canvas& canvas, Vec2 c, float r, Color body, Color rim) {
    canvas.fill([=](Vec2 p) { return sdCircle(p, c + Vec2{0, 0.08f * r}, r); }, rgb(0x000000, 0.5f), 0.16f * r);
    canvas.fill([=](Vec2 p) { return sdCircle(p, c, r); },
                [=](Vec2 p) {
                    const float t = clamp01((p.y - (c.y - r)) / (2 * r));
                    return shade(rim, 0.25f * (1 - t) - 0.2f * t);
                });
    const float top = 0.74f * r;
    canvas.fill([=](Vec2 p) { return sdCircle(p, c, top); },
                [=](Vec2 p) {
                    const Vec2 q = (p - c) * (1.0f / top);
                    const float l = dot(q, kLight);
                    return l > 0 ? shade(body, 0.30f * l) : shade(body, 0.28f * l);
                });
    drawGloss(canvas, c, top, 0.55f);
}

void drawQuestionMark(Canvas& canvas, Vec2 c, float height, Color color) {
    const float u = height / 2.0f;
    auto at = [=](float x, float y) { return Vec2{c.x + x * u, c.y + y * u}; };
    std::vector<Vec2> path = bezierPoints(at(-0.42f, -0.42f), at(-0.42f, -1.02f), at(0.46f, -1.02f), at(0.46f, -0.46f), 24);
    const std::vector<Vec2> hook = bezierPoints(at(0.46f, -0.46f), at(0.46f, -0.14f), at(0.0f, -0.10f), at(0.0f, 0.22f), 16);
    path.insert(path.end(), hook.begin() + 1, hook.end());
    path.push_back(at(0.0f, 0.30f));
    const float stroke = 0.15f * u;
    const Vec2 dot = at(0.0f, 0.68f);
    canvas.fill([=](Vec2 p) { return opUnion(sdStroke(p, path, stroke), sdCircle(p, dot, 0.17f * u)); }, color);
}

Color goldAcross(float t) {
    // Stops across a polished cylinder: dark edge, bright band left of centre, warm body, dark edge.
    struct Stop {
        float t;
        uint32_t hex;
    };
    static const Stop stops[] = {{-1.0f, 0xB06A12}, {-0.62f, 0xFFE9A0}, {-0.40f, 0xFFF6CF}, {-0.15f, 0xFFD24A},
                                 {0.45f, 0xF0A91E}, {1.0f, 0xA35A0C}};
    t = std::clamp(t, -1.0f, 1.0f);
    for (size_t i = 1; i < std::size(stops); ++i) {
        if (t <= stops[i].t) {
            const float f = (t - stops[i - 1].t) / (stops[i].t - stops[i - 1].t);
            return mix(rgb(stops[i - 1].hex), rgb(stops[i].hex), f);
        }
    }
    return rgb(stops[std::size(stops) - 1].hex);
}

}  // namespace art
