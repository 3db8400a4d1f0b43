// Small value types of the engine: 2D vectors, colours, rectangles and alignment.
#pragma once

#include <optional>
#include <string_view>

#include "platform/Renderer.h"

namespace engine {

// A 2D vector: positions, sizes, scales and fractions.
struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float xIn, float yIn) : x(xIn), y(yIn) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
};

// Component-wise product (scales, anchor fractions).
constexpr Vec2 scaled(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

// Straight RGBA colour, channels 0..1 (the renderer's colour type).
using Color = platform::Color;

// Rectangle; in screen space it is pixels from the top left, y down.
using Rect = platform::RectF;

// Whether a point lies inside a rectangle (left/top edges inclusive, right/bottom exclusive).
constexpr bool rectContains(const Rect& r, Vec2 p) {
    return p.x >= r.x && p.y >= r.y && p.x < r.x + r.w && p.y < r.y + r.h;
}

// Intersection of two rectangles; width/height 0 when they do not overlap.
Rect intersectRects(const Rect& a, const Rect& b);

// Equality of two colours, channel by channel.
constexpr bool sameColor(const Color& a, const Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Parses "#rrggbb" or "#rrggbbaa" (case-insensitive); none for any other text.
std::optional<Color> parseHexColor(std::string_view text);

// Where content sits inside a box: for text in a label, for children in a layout group.
enum class Alignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

// Horizontal share of an alignment: 0 left, 0.5 centre, 1 right.
float alignmentX(Alignment a);
// Vertical share of an alignment measured from the top: 0 upper, 0.5 middle, 1 lower.
float alignmentY(Alignment a);

}  // namespace engine
