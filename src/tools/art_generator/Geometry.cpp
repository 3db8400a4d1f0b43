// Polygon, stroke and curve helpers for the distance shapes.
#include "Geometry.h"

#include <limits>
#include <numbers>

namespace art {

float sdPolygon(Vec2 p, const std::vector<Vec2>& poly) {
    // Fewer than three points enclose nothing, so every pixel counts as far outside.
    if (poly.size() < 3) return std::numeric_limits<float>::max();
    float best = dot(p - poly[0], p - poly[0]);
    bool inside = false;
    // j trails i by one and starts at the last vertex, which brings in the closing edge.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec2 e = poly[j] - poly[i];
        const Vec2 w = p - poly[i];
        const float len2 = dot(e, e);
        // A zero-length edge, as from a repeated vertex, is measured to its vertex instead of
        // dividing by zero.
        const float h = len2 > 0 ? clamp01(dot(w, e) / len2) : 0.0f;
        const Vec2 b = w - e * h;
        best = std::min(best, dot(b, b));
        // Even-odd crossing test along a horizontal ray.
        const bool c1 = p.y >= poly[i].y;
        const bool c2 = p.y < poly[j].y;
        const bool c3 = e.x * w.y > e.y * w.x;
        // Pairing >= with < counts a vertex lying on the ray once, not twice. For the square
        // (0,0), (4,0), (4,4), (0,4) and p = (1,1), only the edge at x = 4 flips the flag, so p is
        // inside.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = !inside;
    }
    const float d = std::sqrt(best);
    return inside ? -d : d;
}

float sdStroke(Vec2 p, const std::vector<Vec2>& path, float r) {
    float d = std::numeric_limits<float>::max();
    // One point has no segment for the loop, so it becomes a dot; an empty path stays infinitely
    // far away in effect.
    if (path.size() == 1) return sdCircle(p, path[0], r);
    for (size_t i = 1; i < path.size(); ++i) d = std::min(d, sdCapsule(p, path[i - 1], path[i], r));
    return d;
}

std::vector<Vec2> bezierPoints(Vec2 a, Vec2 b, Vec2 c, Vec2 d, int segments) {
    std::vector<Vec2> out;
    out.reserve(static_cast<size_t>(segments) + 1);
    for (int i = 0; i <= segments; ++i) {
        // Needs segments >= 1, since t divides by it.
        const float t = static_cast<float>(i) / static_cast<float>(segments);
        const float u = 1.0f - t;
        out.push_back(a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t));
    }
    return out;
}

std::vector<Vec2> starPolygon(Vec2 c, float outer, float inner) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 10; ++i) {
        const float r = (i % 2 == 0) ? outer : inner;
        // Starts at -90 degrees, which is up with y pointing down, and steps 36 degrees.
        const float a = -std::numbers::pi_v<float> / 2 + static_cast<float>(i) * std::numbers::pi_v<float> / 5;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return pts;
}

}  // namespace art
