// Ring-based tessellation of rounded rectangles and ellipses with an alpha fringe for smooth edges.
#include "platform/sdl/ShapeMesh.h"

#include <algorithm>
#include <cmath>

namespace platform::sdl {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kFringe = 0.5f;  // half the width of the anti-aliasing fringe, each side of the edge

Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Color toSdl(Color c, float alphaScale = 1.0f) {
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a * alphaScale)};
}

bool drawable(const RectF& r, Color c) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h) && r.w > 0 &&
           r.h > 0 && c.a > 0;
}

}  // namespace

int ShapeMesh::segmentsForRadius(float radius) {
    if (!(radius > 0.25f)) return 1;
    const float step = std::acos(std::max(-1.0f, 1.0f - 0.25f / radius));
    return std::clamp(static_cast<int>(std::ceil((kPi / 2) / step)), 2, 64);
}

void ShapeMesh::clear() {
    vertices_.clear();
    indices_.clear();
}

int ShapeMesh::ring(const RectF& rect, float radius, float d, int segments, SDL_Color color) {
    const int first = static_cast<int>(vertices_.size());
    // The offset shape keeps the arc centres when radius + d >= 0; below that the corner is sharp
    // and the rectangle shrinks (never past its centre line).
    const float halfW = rect.w / 2, halfH = rect.h / 2;
    const float cx = rect.x + halfW, cy = rect.y + halfH;
    const float r = std::max(radius + d, 0.0f);
    const float innerW = std::max(halfW - radius, 0.0f), innerH = std::max(halfH - radius, 0.0f);
    // Half extents of the rectangle of arc centres, which moves only when the radius bottoms out.
    const float shrink = std::min(radius + d, 0.0f);
    const float ax = std::max(innerW + shrink, 0.0f), ay = std::max(innerH + shrink, 0.0f);
    // Corners clockwise in screen space, starting at the top-right: angle ranges -90..0, 0..90, ...
    const float centres[4][2] = {{cx + ax, cy - ay}, {cx + ax, cy + ay}, {cx - ax, cy + ay}, {cx - ax, cy - ay}};
    for (int corner = 0; corner < 4; ++corner) {
        const float start = -kPi / 2 + corner * (kPi / 2);
        for (int i = 0; i <= segments; ++i) {
            const float a = start + (kPi / 2) * static_cast<float>(i) / static_cast<float>(segments);
            // The ends of each arc lie exactly on the axes, so the sides between the corners are exactly
            // upright or level: cos and sin of the float quarter angles are some 1e-8 off, which tilts a
            // side by a hair. SDL's software renderer fills the two triangles of an upright one-colour
            // quad as a rectangle, but a tilted one goes through its triangle rasteriser, which can
            // leave a row of a short, thin side empty (a notch in the solid core of an outline, copied
            // into every drawing of a cached shape texture).
            float dx = std::cos(a), dy = std::sin(a);
            if (i == 0 || i == segments) {
                const int quarter = (corner + (i == segments ? 1 : 0)) % 4;  // 0: -90 deg, 1: 0, 2: 90, 3: 180
                constexpr float kAxis[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
                dx = kAxis[quarter][0];
                dy = kAxis[quarter][1];
            }
            SDL_Vertex v{};
            v.position = {centres[corner][0] + dx * r, centres[corner][1] + dy * r};
            v.color = color;
            vertices_.push_back(v);
        }
    }
    return first;
}

int ShapeMesh::ellipseRing(const RectF& rect, float d, int count, SDL_Color color) {
    const int first = static_cast<int>(vertices_.size());
    const float cx = rect.x + rect.w / 2, cy = rect.y + rect.h / 2;
    const float a = std::max(rect.w / 2 + d, 0.0f), b = std::max(rect.h / 2 + d, 0.0f);
    for (int i = 0; i < count; ++i) {
        const float t = 2 * kPi * static_cast<float>(i) / static_cast<float>(count);
        SDL_Vertex v{};
        v.position = {cx + std::cos(t) * a, cy + std::sin(t) * b};
        v.color = color;
        vertices_.push_back(v);
    }
    return first;
}

// Appends a triangle unless its corners are in one line: where a side has no length (a capsule's
// end, a circle) the ends of two arcs coincide, and SDL's software renderer, which looks for pairs
// of triangles that make an upright rectangle to fill as one, can take such a flat triangle and its
// neighbour for a rectangle and leave the neighbour's pixels out.
void ShapeMesh::triangle(int a, int b, int c) {
    const SDL_FPoint& p = vertices_[static_cast<std::size_t>(a)].position;
    const SDL_FPoint& q = vertices_[static_cast<std::size_t>(b)].position;
    const SDL_FPoint& r = vertices_[static_cast<std::size_t>(c)].position;
    if ((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x) == 0) return;
    indices_.insert(indices_.end(), {a, b, c});
}

void ShapeMesh::fan(int first, int count) {
    for (int i = 1; i + 1 < count; ++i) triangle(first, first + i, first + i + 1);
}

void ShapeMesh::strip(int inner, int outer, int count) {
    for (int i = 0; i < count; ++i) {
        const int j = (i + 1) % count;
        triangle(inner + i, outer + i, outer + j);
        triangle(inner + i, outer + j, inner + j);
    }
}

void ShapeMesh::fillRoundedRect(const RectF& rect, float radius, Color color) {
    clear();
    if (!drawable(rect, color)) return;
    radius = std::clamp(std::isfinite(radius) ? radius : 0.0f, 0.0f, std::min(rect.w, rect.h) / 2);
    // A shape thinner than the fringe is drawn fainter instead of wider.
    const float coverage = std::min(rect.w, 1.0f) * std::min(rect.h, 1.0f);
    const int seg = segmentsForRadius(radius + kFringe);
    const int count = 4 * (seg + 1);
    const int inner = ring(rect, radius, -kFringe, seg, toSdl(color, coverage));
    const int outer = ring(rect, radius, kFringe, seg, toSdl(color, 0));
    fan(inner, count);
    strip(inner, outer, count);
}

void ShapeMesh::strokeRoundedRect(const RectF& rect, float radius, float thickness, Color color) {
    clear();
    if (!drawable(rect, color) || !(thickness > 0) || !std::isfinite(thickness)) return;
    radius = std::clamp(std::isfinite(radius) ? radius : 0.0f, 0.0f, std::min(rect.w, rect.h) / 2);
    thickness = std::min(thickness, std::min(rect.w, rect.h) / 2);
    // The line's solid core runs from the edge inward; a line under a pixel wide is a faint hairline.
    const float core = std::max(thickness - 2 * kFringe, 0.0f);
    const float alphaScale = std::min(thickness, 1.0f);
    const float mid = -thickness / 2;
    const int seg = segmentsForRadius(radius + kFringe);
    const int count = 4 * (seg + 1);
    const int r0 = ring(rect, radius, kFringe, seg, toSdl(color, 0));
    const int r1 = ring(rect, radius, mid + core / 2, seg, toSdl(color, alphaScale));
    const int r2 = ring(rect, radius, mid - core / 2, seg, toSdl(color, alphaScale));
    const int r3 = ring(rect, radius, -thickness - kFringe, seg, toSdl(color, 0));
    strip(r1, r0, count);
    if (core > 0) strip(r2, r1, count);
    strip(r3, r2, count);
}

void ShapeMesh::fillEllipse(const RectF& rect, Color color) {
    clear();
    if (!drawable(rect, color)) return;
    const float coverage = std::min(rect.w, 1.0f) * std::min(rect.h, 1.0f);
    const int count = 4 * segmentsForRadius(std::max(rect.w, rect.h) / 2 + kFringe);
    const int inner = ellipseRing(rect, -kFringe, count, toSdl(color, coverage));
    const int outer = ellipseRing(rect, kFringe, count, toSdl(color, 0));
    fan(inner, count);
    strip(inner, outer, count);
}

}  // namespace platform::sdl
