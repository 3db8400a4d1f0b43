// Draw-call recording, frame-to-frame comparison into changed regions, and replay.
#include "engine/DrawList.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// The comparison is exact, and a NaN never equals itself, so a call with a NaN coordinate matches
// nothing and counts as changed in each comparison.
bool sameRect(const platform::RectF& a, const platform::RectF& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool sameColor(const platform::Color& a, const platform::Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// 16777216 fits an int, which keeps the casts below defined for huge coordinates, and whole
// numbers up to it are exact in a float, which replayIn relies on when it turns pixel edges back
// into floats.
constexpr double kLimit = 1 << 24;

int floorPx(double v) { return static_cast<int>(std::clamp(std::floor(v), -kLimit, kLimit)); }
int ceilPx(double v) { return static_cast<int>(std::clamp(std::ceil(v), -kLimit, kLimit)); }

// Checked before floorPx and ceilPx are used: std::clamp lets a NaN through, and casting that to
// int is undefined.
bool finite(const platform::RectF& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

// Past this many candidate pairs the unmatched middle of two lists is taken as changed whole.
constexpr long long kMaxComparisons = 400000;
// More separate regions than this are drawn as their bounding rectangle.
constexpr std::size_t kMaxRegions = 8;

}  // namespace

// Rectangles that only share an edge do not overlap: [0, 10) and [10, 20) give x0 = x1 = 10, which
// is returned as the all-zero rectangle.
PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    PixelRect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    return r.empty() ? PixelRect{} : r;
}

// An empty side must be skipped, not merged: its zeros would otherwise stretch {50, 50, 60, 60} to
// {0, 0, 60, 60}.
PixelRect unite(const PixelRect& a, const PixelRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

PixelRect clipPixels(const platform::RectF& c) {
    // A clip that is not finite lets nothing through, so calls made under it get empty bounds.
    if (!finite(c)) return {};
    // In float, as the renderers round their clips.
    PixelRect r{floorPx(c.x), floorPx(c.y), ceilPx(c.x + c.w), ceilPx(c.y + c.h)};
    return r.empty() ? PixelRect{} : r;
}

bool DrawOp::sameAs(const DrawOp& o) const {
    if (kind != o.kind || clipped != o.clipped || texture != o.texture) return false;
    if (!sameRect(rect, o.rect) || radius != o.radius || thickness != o.thickness || rotation != o.rotation) return false;
    if (!sameColor(color, o.color)) return false;
    // The clip of an unclipped call is ignored because it may be left over: startRecording resets
    // clipped_ but not clip_.
    return !clipped || sameRect(clip, o.clip);
}

void DrawRecorder::startRecording() {
    // Swapping before clearing keeps the storage of both lists, so steady frames need few
    // allocations.
    std::swap(last_, ops_);
    ops_.clear();
    clipped_ = false;
    output_ = {0, 0, std::max(0, target_.outputWidth()), std::max(0, target_.outputHeight())};
}

// The pixels a call can change: its rectangle (turned about its centre for a rotated texture),
// widened by the anti-aliasing fringe and rounding of the renderers, within the clip and output.
void DrawRecorder::record(DrawOp op, float margin) {
    op.clipped = clipped_;
    op.clip = clip_;
    const platform::RectF& r = op.rect;
    PixelRect b;
    if (!finite(r)) {
        b = output_;  // the renderers skip such calls; counting them changed everywhere is safe
    } else if (op.rotation != 0) {
        // Half the diagonal reaches the corners at any angle, so the angle itself is not needed. A
        // 30 × 40 texture centred on (100, 100) with margin 2 gives half = 25 + 2 = 27 and bounds
        // from 73 to 127 on both axes.
        const double cx = r.x + r.w / 2.0, cy = r.y + r.h / 2.0;
        const double half = std::hypot(static_cast<double>(r.w), static_cast<double>(r.h)) / 2.0 + margin;
        b = {floorPx(cx - half), floorPx(cy - half), ceilPx(cx + half), ceilPx(cy + half)};
    } else {
        // With x = 10.5, w = 20 and margin 2 the edges 8.5 and 32.5 become 8 and 33.
        b = {floorPx(r.x - margin), floorPx(r.y - margin), ceilPx(static_cast<double>(r.x) + r.w + margin),
             ceilPx(static_cast<double>(r.y) + r.h + margin)};
    }
    // Gathered before the clip is applied: Engine::drawView tests a subtree's reach against the
    // clip of a later frame, so a row hidden now must still report where it would draw.
    reach_ = unite(reach_, intersect(b, output_));
    if (op.clipped) b = intersect(b, clipPixels(op.clip));
    op.bounds = intersect(b, output_);
    // Calls with empty bounds are kept too; changedRegions and replayIn pass over them, while
    // replayAll still plays them.
    ops_.push_back(op);
}

void DrawRecorder::fillRoundedRect(const platform::RectF& rect, float radius, platform::Color color) {
    DrawOp op;
    op.kind = DrawOp::Kind::Fill;
    op.rect = rect;
    op.radius = radius;
    op.color = color;
    record(op, 2);
}

void DrawRecorder::strokeRoundedRect(const platform::RectF& rect, float radius, float thickness, platform::Color color) {
    DrawOp op;
    op.kind = DrawOp::Kind::Stroke;
    op.rect = rect;
    op.radius = radius;
    op.thickness = thickness;
    op.color = color;
    // The full thickness is added on each side, so 4 gives a margin of 6. A negative thickness
    // adds nothing, and one that is not finite adds 4096, keeping NaN out of the pixel rounding.
    record(op, 2 + (std::isfinite(thickness) ? std::clamp(thickness, 0.0f, 4096.0f) : 4096.0f));
}

void DrawRecorder::fillEllipse(const platform::RectF& rect, platform::Color color) {
    DrawOp op;
    op.kind = DrawOp::Kind::Ellipse;
    op.rect = rect;
    op.color = color;
    record(op, 2);
}

void DrawRecorder::drawTexture(platform::TextureId texture, const platform::RectF& dst, platform::Color tint,
                               float rotationDegrees) {
    DrawOp op;
    op.kind = DrawOp::Kind::Texture;
    op.rect = dst;
    op.color = tint;
    op.texture = texture;
    // A NaN angle would make the call unequal to itself in sameAs and so changed in every frame.
    op.rotation = std::isfinite(rotationDegrees) ? rotationDegrees : 0.0f;
    record(op, 2);
}

// Nothing reaches the target yet. The state is kept for record to copy into later calls, and the
// Clip entry lets replayAll repeat the switch at the same place in the order.
void DrawRecorder::setClip(const std::optional<platform::RectF>& clip) {
    clipped_ = clip.has_value();
    clip_ = clip.value_or(platform::RectF{});
    DrawOp op;
    op.kind = DrawOp::Kind::Clip;
    op.clipped = clipped_;
    op.rect = clip_;
    ops_.push_back(op);
}

void DrawRecorder::changedRegions(std::vector<PixelRect>& out) const {
    out.clear();
    // Only calls that can change pixels take part; clips are part of each call.
    auto drawing = [](const DrawOp& op) { return op.kind != DrawOp::Kind::Clip && !op.bounds.empty(); };
    // These point into last_ and ops_, neither of which changes during the comparison.
    std::vector<const DrawOp*> a, b;
    a.reserve(last_.size());
    b.reserve(ops_.size());
    for (const DrawOp& op : last_)
        if (drawing(op)) a.push_back(&op);
    for (const DrawOp& op : ops_)
        if (drawing(op)) b.push_back(&op);

    // Calls matched in order (a common subsequence of both lists) draw the same pixels in the same
    // order; a pixel that no unmatched call touches therefore ends up as it was.
    std::size_t prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix]->sameAs(*b[prefix])) ++prefix;
    std::size_t suffix = 0;
    // The suffix may only use what the prefix left, so no call is matched twice: for A A against A
    // A A the prefix takes two, the suffix none, and the third new call is changed.
    while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
           a[a.size() - 1 - suffix]->sameAs(*b[b.size() - 1 - suffix]))
        ++suffix;
    const std::size_t aEnd = a.size() - suffix, bEnd = b.size() - suffix;

    std::vector<PixelRect> dirty;
    const long long pairs = static_cast<long long>(aEnd - prefix) * static_cast<long long>(bEnd - prefix);
    if (pairs > kMaxComparisons) {
        for (std::size_t i = prefix; i < aEnd; ++i) dirty.push_back(a[i]->bounds);
        for (std::size_t i = prefix; i < bEnd; ++i) dirty.push_back(b[i]->bounds);
    } else {
        std::vector<char> matched(aEnd - prefix, 0);
        std::size_t from = prefix;
        // Each new call takes the first equal old call at or after from, which only moves forward,
        // so matches stay in order. For old X Y Z and new Y Z X, Y and Z match and X is changed in
        // both lists. The match need not be the longest possible; a shorter one only enlarges the
        // redrawn area.
        for (std::size_t i = prefix; i < bEnd; ++i) {
            std::size_t k = from;
            while (k < aEnd && !a[k]->sameAs(*b[i])) ++k;
            if (k < aEnd) {
                matched[k - prefix] = 1;
                from = k + 1;
            } else {
                dirty.push_back(b[i]->bounds);
            }
        }
        // Old calls without a match count as well, since the pixels they left behind must be
        // cleared.
        for (std::size_t k = prefix; k < aEnd; ++k)
            if (!matched[k - prefix]) dirty.push_back(a[k]->bounds);
    }

    // Overlapping rectangles are merged until all are apart, so no pixel is drawn twice.
    for (const PixelRect& r : dirty) {
        if (r.empty()) continue;
        PixelRect cur = r;
        bool merged = true;
        // A grown rectangle can overlap regions already passed, so the search restarts after each
        // merge. Every merge removes one entry from out, so the loop ends.
        while (merged) {
            merged = false;
            for (std::size_t i = 0; i < out.size(); ++i) {
                if (!intersect(out[i], cur).empty()) {
                    cur = unite(cur, out[i]);
                    out[i] = out.back();
                    out.pop_back();
                    merged = true;
                    break;
                }
            }
        }
        out.push_back(cur);
    }
    if (out.size() > kMaxRegions) {
        PixelRect all;
        for (const PixelRect& r : out) all = unite(all, r);
        out.assign(1, all);
    }
}

// The op's own clip is not applied here; the caller must have set it on the target, through Clip
// entries in replayAll or directly in replayIn.
void DrawRecorder::play(const DrawOp& op) {
    switch (op.kind) {
        case DrawOp::Kind::Clip:
            if (op.clipped) target_.setClip(op.rect);
            else target_.setClip(std::nullopt);
            break;
        case DrawOp::Kind::Fill: target_.fillRoundedRect(op.rect, op.radius, op.color); break;
        case DrawOp::Kind::Stroke: target_.strokeRoundedRect(op.rect, op.radius, op.thickness, op.color); break;
        case DrawOp::Kind::Ellipse: target_.fillEllipse(op.rect, op.color); break;
        case DrawOp::Kind::Texture: target_.drawTexture(op.texture, op.rect, op.color, op.rotation); break;
    }
}

void DrawRecorder::replayAll() {
    for (const DrawOp& op : ops_) play(op);
}

void DrawRecorder::replayIn(const std::vector<PixelRect>& regions) {
    for (const PixelRect& region : regions) {
        bool haveClip = false;
        PixelRect current;
        // Calls keep their recorded order within a region, so overlapping shapes stack as they do
        // in a whole frame.
        for (const DrawOp& op : ops_) {
            // Playing a Clip entry would replace the region's clip and let later calls draw
            // outside it.
            if (op.kind == DrawOp::Kind::Clip) continue;
            const PixelRect touched = intersect(op.bounds, region);
            if (touched.empty()) continue;
            // This cannot be empty: the touched pixels lie inside both the call's clip and the
            // region.
            const PixelRect clip = op.clipped ? intersect(clipPixels(op.clip), region) : region;
            // The target's clip is set only when it differs from the previous call's. haveClip
            // forces the first one, as the target may still hold the last region's clip.
            if (!haveClip || clip.x0 != current.x0 || clip.y0 != current.y0 || clip.x1 != current.x1 ||
                clip.y1 != current.y1) {
                target_.setClip(platform::RectF{static_cast<float>(clip.x0), static_cast<float>(clip.y0),
                                                static_cast<float>(clip.x1 - clip.x0),
                                                static_cast<float>(clip.y1 - clip.y0)});
                current = clip;
                haveClip = true;
            }
            play(op);
        }
    }
    // Leaves the target unclipped, so the last region does not limit what is drawn next.
    target_.setClip(std::nullopt);
}

}  // namespace engine
