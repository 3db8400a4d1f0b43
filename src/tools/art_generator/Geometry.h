// Signed-distance shapes in pixel space: the building blocks every sprite is drawn from.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace art {

// A point or direction in pixel space (y grows downwards, as in the images).
struct Vec2 {
    float x = 0;
    float y = 0;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
inline float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float length(Vec2 a) { return std::sqrt(dot(a, a)); }

// Rotates v by `radians` (positive turns clockwise on screen, because y points down).
inline Vec2 rotate(Vec2 v, float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Hermite step from 0 at e0 to 1 at e1 (e0 may exceed e1 for a falling step).
inline float smoothstep(float e0, float e1, float x) {
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

inline float mix(float a, float b, float t) { return a + (b - a) * t; }

// Distances: negative inside, positive outside, in pixels.
inline float sdCircle(Vec2 p, Vec2 c, float r) { return length(p - c) - r; }

// Axis-aligned box of half extents `half` with corner radius `r`, centred on c.
inline float sdRoundBox(Vec2 p, Vec2 c, Vec2 half, float r) {
    const Vec2 q{std::abs(p.x - c.x) - half.x + r, std::abs(p.y - c.y) - half.y + r};
    const Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return length(outside) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// Ellipse of radii (rx, ry) turned by `angle`; an approximation that is exact on the
// axes and good enough for one-pixel edge coverage.
inline float sdEllipse(Vec2 p, Vec2 c, float rx, float ry, float angle = 0.0f) {
    const Vec2 q = rotate(p - c, -angle);
    const Vec2 n{q.x / rx, q.y / ry};
    const float k = length(n);
    if (k == 0.0f) return -std::min(rx, ry);
    // Divide by the gradient length so the distance stays in pixels near the edge.
    const Vec2 g{n.x / rx, n.y / ry};
    return (k - 1.0f) * k / std::max(length(g), 1e-6f);
}

// Segment from a to b thickened to radius r (a capsule).
inline float sdCapsule(Vec2 p, Vec2 a, Vec2 b, float r) {
    const Vec2 pa = p - a;
    const Vec2 ba = b - a;
    const float len2 = dot(ba, ba);
    const float h = len2 > 0 ? clamp01(dot(pa, ba) / len2) : 0.0f;
    return length(pa - ba * h) - r;
}

// Closed polygon (any winding, may be concave).
float sdPolygon(Vec2 p, const std::vector<Vec2>& poly);

// Open polyline thickened to radius r: strokes with round caps and joins.
float sdStroke(Vec2 p, const std::vector<Vec2>& path, float r);

// Samples a cubic Bezier into `segments` + 1 points (for sdStroke).
std::vector<Vec2> bezierPoints(Vec2 a, Vec2 b, Vec2 c, Vec2 d, int segments);

// Five-pointed star polygon, first point straight up.
std::vector<Vec2> starPolygon(Vec2 c, float outer, float inner);

inline float opUnion(float a, float b) { return std::min(a, b); }
inline float opIntersect(float a, float b) { return std::max(a, b); }
inline float opSubtract(float a, float b) { return std::max(a, -b); }

}  // namespace art
