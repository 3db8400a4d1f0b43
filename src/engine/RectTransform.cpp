// Rectangle arithmetic: anchors and pivot to screen rectangles, cached until a change.
#include "engine/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/LayoutGroup.h"
#include "engine/View.h"

namespace engine {

namespace detail {
// The group whose layout is being applied now; its own children's changes do not re-dirty it.
const LayoutGroup* applyingLayoutGroup = nullptr;
}  // namespace detail

namespace {
// Turns anchors, pivot, offsets and scale into screen pixels with y down. world() computes this on
// demand, parent first, and caches it; a setter that alters a field ends in changed(), which
// clears the cache of the whole subtree, marks the parent's layout groups dirty and asks for a
// redraw. A valid rectangle therefore has valid ancestors, and invalidate() relies on that to stop
// early. Sizes and screen positions are not stored as given but converted to sizeDelta_ and
// anchoredPosition_. Without an engine the screen counts as 1080 by 1920.
Vec2 screenSizePx() {
    Engine* e = Engine::current();
    return e ? e->screenSize() : Vec2{1080, 1920};
}
}  // namespace

void RectTransform::changed() {
    view_->invalidateDrawReach();
    invalidate();
    if (View* p = view_->parent_) {
        // The role bit saves scanning the components of parents that have no layout group.
        if (p->componentRoles_ & detail::roleLayoutGroup)
            for (auto& c : p->components_) {
                auto* g = View::asType<LayoutGroup>(c.get());
                if (g && g != detail::applyingLayoutGroup) g->markDirty();
            }
    }
    if (Engine* e = Engine::current()) e->requestRedraw();
}

void RectTransform::invalidate() {
    view_->drawReachValid_ = false;  // it moves with the rectangle; ancestors are cleared by changed()
    if (!cacheValid_) return;  // descendants of an invalid rectangle are invalid already
    // Cleared before the callbacks, so an onRectChanged that reads the rectangle gets the new one.
    cacheValid_ = false;
    for (auto& c : view_->components_) {
        if (auto* g = View::asType<LayoutGroup>(c.get())) g->markDirty();
        c->onRectChanged();
    }
    for (auto& child : view_->children_) child->rect_.invalidate();
}

// The equality test matters for cost: writing the same value again must not invalidate a subtree
// or queue a layout.
#define ENGINE_RT_SETTER(fn, field) \
    void RectTransform::fn(Vec2 v) {  \
        if (field == v) return;       \
        field = v;                    \
        changed();                    \
    }
ENGINE_RT_SETTER(setAnchorMin, anchorMin_)
ENGINE_RT_SETTER(setAnchorMax, anchorMax_)
ENGINE_RT_SETTER(setPivot, pivot_)
ENGINE_RT_SETTER(setAnchoredPosition, anchoredPosition_)
ENGINE_RT_SETTER(setSizeDelta, sizeDelta_)
ENGINE_RT_SETTER(setLocalScale, localScale_)
#undef ENGINE_RT_SETTER

void RectTransform::setAnchors(Vec2 min, Vec2 max) {
    if (anchorMin_ == min && anchorMax_ == max) return;
    anchorMin_ = min;
    anchorMax_ = max;
    changed();
}

// With both anchors on one point the anchor span is zero, so sizeDelta_ is the size itself. All
// fields are written before the single changed().
void RectTransform::place(Vec2 anchor, Vec2 pivot, Vec2 anchoredPosition, Vec2 size) {
    if (anchorMin_ == anchor && anchorMax_ == anchor && pivot_ == pivot && anchoredPosition_ == anchoredPosition &&
        sizeDelta_ == size)
        return;
    anchorMin_ = anchorMax_ = anchor;
    pivot_ = pivot;
    anchoredPosition_ = anchoredPosition;
    sizeDelta_ = size;
    changed();
}

void RectTransform::stretch(float left, float bottom, float right, float top) {
    Vec2 sd{-right - left, -top - bottom};
    // With pivot 0.5, left 10 and right 30, the delta is -40 and the position 10 - 20 = -10. The
    // current pivot is built in, so changing it afterwards shifts the insets.
    Vec2 ap{left + sd.x * pivot_.x, bottom + sd.y * pivot_.y};
    if (anchorMin_ == Vec2{0, 0} && anchorMax_ == Vec2{1, 1} && sizeDelta_ == sd && anchoredPosition_ == ap) return;
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = sd;
    anchoredPosition_ = ap;
    changed();
}

const RectTransform::World& RectTransform::world() const {
    if (cacheValid_) return world_;
    View* parent = view_->parent_;
    if (!parent) {
        // A root fills the screen; a canvas on it sets the units, otherwise one unit is a pixel.
        Vec2 screen = screenSizePx();
        float s = 1;
        if (auto* canvas = view_->getComponent<Canvas>()) s = canvas->scaleFactor();
        // Also catches a zero or NaN factor, which would spoil the divisions below.
        if (!(s > 0)) s = 1;
        size_ = {screen.x / s, screen.y / s};
        // The origin is the pivot's place on screen. Local y points up and screen y down, hence 1
        // - pivot_.y and the negative y scale: pivot (0.5, 0) on 1080 by 1920 gives (540, 1920).
        world_.origin = {pivot_.x * screen.x, (1 - pivot_.y) * screen.y};
        world_.scale = {s, -s};
    } else {
        const RectTransform& pr = parent->rect_;
        // Must come before pr.size_ is read, because this call is what brings it up to date.
        const World& pw = pr.world();
        Vec2 psize = pr.size_;
        // The parent's lower left corner, measured from the parent's pivot.
        Vec2 pmin{-pr.pivot_.x * psize.x, -pr.pivot_.y * psize.y};
        Vec2 amin = pmin + scaled(anchorMin_, psize);
        Vec2 amax = pmin + scaled(anchorMax_, psize);
        // Anchors 0 and 1 in a 400 wide parent with delta -40 give 360; equal anchors give the
        // delta alone.
        size_ = (amax - amin) + sizeDelta_;
        Vec2 pivotInParent = amin + scaled(amax - amin, pivot_) + anchoredPosition_;
        world_.origin = pw.origin + scaled(pw.scale, pivotInParent);
        world_.scale = scaled(pw.scale, localScale_);
    }
    // A negative size stays in size_ but covers no area on screen.
    float w = std::max(0.0f, size_.x), h = std::max(0.0f, size_.y);
    float x0 = world_.origin.x + world_.scale.x * (-pivot_.x * w);
    float x1 = world_.origin.x + world_.scale.x * ((1 - pivot_.x) * w);
    float y0 = world_.origin.y + world_.scale.y * ((1 - pivot_.y) * h);
    float y1 = world_.origin.y + world_.scale.y * (-pivot_.y * h);
    // A negative scale swaps the edges, so the smaller one is taken as the start and the extent is
    // made positive.
    screenRect_ = Rect{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
    cacheValid_ = true;
    return world_;
}

// A root has no parent and answers with its own size.
Vec2 RectTransform::parentSize() const {
    if (View* p = view_->parent_) return p->rect_.size();
    return size();
}

Vec2 RectTransform::size() const {
    world();
    return size_;
}

// Solves world()'s size formula for the delta: anchors 0.25 and 0.75 in a 400 wide parent span
// 200, so width 260 stores 60.
void RectTransform::setWidth(float w) {
    float anchorSpan = (anchorMax_.x - anchorMin_.x) * parentSize().x;
    setSizeDelta({w - anchorSpan, sizeDelta_.y});
}

void RectTransform::setHeight(float h) {
    float anchorSpan = (anchorMax_.y - anchorMin_.y) * parentSize().y;
    setSizeDelta({sizeDelta_.x, h - anchorSpan});
}

// Sets both axes in one call, so the subtree is invalidated once.
void RectTransform::setSize(Vec2 s) {
    Vec2 ps = parentSize();
    setSizeDelta({s.x - (anchorMax_.x - anchorMin_.x) * ps.x, s.y - (anchorMax_.y - anchorMin_.y) * ps.y});
}

// Relative to the pivot with y up, so x and y give the lower left corner: size 200 by 100 with a
// centred pivot starts at (-100, -50).
Rect RectTransform::localRect() const {
    Vec2 s = size();
    return Rect{-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Rect RectTransform::screenRect() const {
    world();
    return screenRect_;
}

Vec2 RectTransform::screenScale() const {
    const World& w = world();
    return {std::fabs(w.scale.x), std::fabs(w.scale.y)};
}

Vec2 RectTransform::position() const { return world().origin; }

// Runs world()'s placement backwards: screen point to parent units, then minus the anchor point,
// which leaves the anchored position.
void RectTransform::setPosition(Vec2 screenPoint) {
    View* parent = view_->parent_;
    if (!parent) return;  // roots are placed by the screen
    const RectTransform& pr = parent->rect_;
    const World& pw = pr.world();
    // A parent scaled to zero maps everything to one point, so there is no position to solve for
    // and the view stays put.
    if (pw.scale.x == 0 || pw.scale.y == 0) return;
    Vec2 inParent{(screenPoint.x - pw.origin.x) / pw.scale.x, (screenPoint.y - pw.origin.y) / pw.scale.y};
    Vec2 psize = pr.size_;
    Vec2 pmin{-pr.pivot_.x * psize.x, -pr.pivot_.y * psize.y};
    Vec2 amin = pmin + scaled(anchorMin_, psize);
    Vec2 amax = pmin + scaled(anchorMax_, psize);
    setAnchoredPosition(inParent - (amin + scaled(amax - amin, pivot_)));
}

void RectTransform::translate(Vec2 screenDelta) { setPosition(position() + screenDelta); }

// The point is measured from the pivot, y up: with origin (540, 960) and scale (2, -2), (10, 5)
// lands on (560, 950).
Vec2 RectTransform::localToScreen(Vec2 local) const {
    const World& w = world();
    return w.origin + scaled(w.scale, local);
}

Vec2 RectTransform::screenToLocal(Vec2 screen) const {
    const World& w = world();
    // A zero scale cannot be inverted; the result is then (0, 0), the same as for a point on the
    // pivot.
    if (w.scale.x == 0 || w.scale.y == 0) return {};
    return {(screen.x - w.origin.x) / w.scale.x, (screen.y - w.origin.y) / w.scale.y};
}

}  // namespace engine
