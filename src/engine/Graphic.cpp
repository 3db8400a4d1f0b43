// Graphic colour, tint and hit test.
#include "engine/Graphic.h"

#include <algorithm>

#include "engine/View.h"

namespace engine {

// Keeps a graphic's own colour apart from its tint, requests a redraw only when one of them
// changes, and multiplies both when drawing.
void Graphic::setColor(Color c) {
    if (sameColor(c, color_)) return;
    color_ = c;
    requestRedraw();
}

void Graphic::setAlpha(float a) {
    Color c = color_;
    c.a = a;
    setColor(c);
}

void Graphic::setTint(Color c) {
    if (sameColor(c, tint_)) return;
    tint_ = c;
    requestRedraw();
}

void Graphic::setRaycastTarget(bool on) {
    if (raycastTarget_ == on) return;
    raycastTarget_ = on;
    requestRedraw();  // raycasts go by the reach the draw pass gathers, which counts raycast targets
}

bool Graphic::hitTest(Vec2 screenPoint) const { return rectContains(view().rect().screenRect(), screenPoint); }

Color Graphic::finalColor(const DrawContext& ctx) const {
    // Group alpha scales opacity alone: alphas 0.8, 0.5 and 0.5 give 0.2.
    return Color{color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a * ctx.groupAlpha};
}

}  // namespace engine
