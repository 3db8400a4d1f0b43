// Canvas scaling from a reference resolution, canvas groups and their inherited effects.
#include "engine/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Selectable.h"
#include "engine/View.h"

namespace engine {

namespace {
// Works out how many pixels a canvas unit takes and how the canvas groups above a view affect it.
// Setters that change the scale drop equal values, then go through rescale, which climbs to the
// topmost view, invalidates its rectangle and asks for a redraw and a new layout. The scale itself
// is not stored: scaleFactor() computes it on each call. The group queries also walk from a view
// up to its root each time, so nothing cached has to be kept in step.
void rescale(Canvas& c) {
    View* root = &c.view();
    while (root->parent()) root = root->parent();
    root->rect().invalidate();
    c.requestRedraw();
    if (Engine* e = Engine::current()) e->requestLayout();
}
}  // namespace

void Canvas::setScaleMode(CanvasScaleMode m) {
    if (scaleMode_ == m) return;
    scaleMode_ = m;
    rescale(*this);
}

void Canvas::setReferenceResolution(Vec2 r) {
    if (referenceResolution_ == r) return;
    referenceResolution_ = r;
    rescale(*this);
}

void Canvas::setMatchWidthOrHeight(float m) {
    m = std::clamp(m, 0.0f, 1.0f);
    if (match_ == m) return;
    match_ = m;
    rescale(*this);
}

void Canvas::setScreenMatchMode(CanvasScreenMatchMode m) {
    if (screenMatch_ == m) return;
    screenMatch_ = m;
    rescale(*this);
}

void Canvas::setConstantScaleFactor(float f) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // factors.
    if (!(f > 0) || constantScale_ == f) return;
    constantScale_ = f;
    rescale(*this);
}

void Canvas::setSortingOrder(int order) {
    if (sortingOrder_ == order) return;
    sortingOrder_ = order;
    requestRedraw();
}

float Canvas::scaleFactor() const {
    if (!isRootCanvas()) {
        // A canvas under a plain root view finds itself as the outermost one; the root != this
        // test then gives 1 instead of recursing forever.
        Canvas* root = rootOf(view());
        return root && root != this ? root->scaleFactor() : 1.0f;
    }
    if (scaleMode_ == CanvasScaleMode::ConstantPixelSize) return constantScale_;
    Engine* e = Engine::current();
    // Without an engine the reference size stands in for the screen, so both ratios are 1.
    Vec2 screen = e ? e->screenSize() : referenceResolution_;
    if (!(referenceResolution_.x > 0) || !(referenceResolution_.y > 0) || !(screen.x > 0) || !(screen.y > 0))
        return 1.0f;
    const float ratioW = screen.x / referenceResolution_.x;
    const float ratioH = screen.y / referenceResolution_.y;
    switch (screenMatch_) {
        case CanvasScreenMatchMode::Expand: return std::min(ratioW, ratioH);
        case CanvasScreenMatchMode::Shrink: return std::max(ratioW, ratioH);
        case CanvasScreenMatchMode::MatchWidthOrHeight: break;
    }
    // Mixing logarithms gives a geometric mean: with reference 1080×1920, screen 2160×1920 and
    // match 0.5, the logs are 1 and 0 and the result is 2^0.5, about 1.41, not 1.5. The check
    // above keeps both ratios positive, as log2 needs.
    const float logW = std::log2(ratioW);
    const float logH = std::log2(ratioH);
    return std::exp2(logW + (logH - logW) * match_);
}

bool Canvas::isRootCanvas() const { return view().parent() == nullptr; }

Canvas* Canvas::of(const View& view) { return view.getComponentInParent<Canvas>(); }

Canvas* Canvas::rootOf(const View& view) {
    Canvas* found = nullptr;
    // The walk does not stop at the first canvas; each later find replaces the earlier one, which
    // leaves the outermost.
    for (const View* v = &view; v; v = v->parent())
        if (Canvas* c = v->getComponent<Canvas>()) found = c;
    return found;
}

// ---- canvas groups ----

void CanvasGroup::setAlpha(float a) {
    a = std::clamp(a, 0.0f, 1.0f);
    if (alpha_ == a) return;
    alpha_ = a;
    requestRedraw();
}

void CanvasGroup::setInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    std::vector<Selectable*> below;
    view().getComponentsInChildren<Selectable>(below, true);
    for (Selectable* s : below) s->refreshState(true);
}

void CanvasGroup::setBlocksRaycasts(bool on) { blocksRaycasts_ = on; }

float CanvasGroup::effectiveAlpha(const View& view) {
    float a = 1;
    // Visits every component rather than one group per view, so two groups on the same view both
    // count: 0.5 and 0.5 give 0.25.
    for (const View* v = &view; v; v = v->parent())
        for (std::size_t i = 0; i < v->componentCount(); ++i)
            if (auto* g = View::asType<CanvasGroup>(v->component(i))) a *= g->alpha();
    return a;
}

bool CanvasGroup::allowsInteraction(const View& view) {
    for (const View* v = &view; v; v = v->parent())
        for (std::size_t i = 0; i < v->componentCount(); ++i)
            if (auto* g = View::asType<CanvasGroup>(v->component(i)); g && !g->interactable()) return false;
    return true;
}

bool CanvasGroup::allowsRaycasts(const View& view) {
    for (const View* v = &view; v; v = v->parent())
        for (std::size_t i = 0; i < v->componentCount(); ++i)
            if (auto* g = View::asType<CanvasGroup>(v->component(i)); g && !g->blocksRaycasts()) return false;
    return true;
}

}  // namespace engine
