// A view's rectangle: anchors, pivot, anchored position, size delta and scale, and its cached
// screen rectangle.
#pragma once

#include "engine/Math.h"

namespace engine {

class View;

// Layout values of one view relative to its parent's rectangle, in the parent's units (canvas
// units under a canvas). Layout space is y-up as layouts are authored: anchor (0,0) is the parent's
// bottom-left corner, (1,1) its top-right; a positive anchored y moves up. Screen space (screenRect,
// position, touches) is pixels from the top-left, y down.
//
// The view's rectangle: size = (anchorMax - anchorMin) × parent size + sizeDelta; the pivot sits at
// anchorMin + (anchorMax - anchorMin) × pivot of the parent's rectangle, plus anchoredPosition.
// Scale multiplies the view and its children around the pivot.
// The screen rectangle is cached and recomputed only after a change of this view or an ancestor
// (a setter that does not change the value does nothing).
class RectTransform {
public:
    explicit RectTransform(View& view) : view_(&view) {}

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    Vec2 localScale() const { return localScale_; }

    void setAnchorMin(Vec2 v);
    void setAnchorMax(Vec2 v);
    // Sets both anchors.
    void setAnchors(Vec2 min, Vec2 max);
    void setPivot(Vec2 v);
    void setAnchoredPosition(Vec2 v);
    void setSizeDelta(Vec2 v);
    void setLocalScale(Vec2 v);

    // Convenience set-up: fixed size at an anchor point (anchorMin = anchorMax = anchor).
    void place(Vec2 anchor, Vec2 pivot, Vec2 anchoredPosition, Vec2 size);
    // Fills the parent with the given insets (left, bottom, right, top) in parent units.
    void stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    // Size of the rectangle in own units (before this view's scale).
    Vec2 size() const;
    // Sets the width, keeping anchors (adjusts sizeDelta.x).
    void setWidth(float w);
    // Sets the height, keeping anchors (adjusts sizeDelta.y).
    void setHeight(float h);
    // Sets both.
    void setSize(Vec2 s);

    // The rectangle in own units relative to the pivot, y up: x,y is the bottom-left corner.
    Rect localRect() const;
    // The rectangle on screen in pixels (top-left origin), scale included. Cached.
    Rect screenRect() const;
    // Pixels per own unit on screen (canvas scale × every scale on the way down).
    Vec2 screenScale() const;
    // The pivot on screen, in pixels.
    Vec2 position() const;
    // Moves the view so its pivot lands on a screen point (adjusts anchoredPosition).
    void setPosition(Vec2 screenPoint);
    // Moves the view by a screen-pixel offset (x right, y down).
    void translate(Vec2 screenDelta);
    // A point of this view's local space (relative to pivot, y up) on screen.
    Vec2 localToScreen(Vec2 local) const;
    // A screen point in this view's local space (relative to pivot, y up).
    Vec2 screenToLocal(Vec2 screen) const;

    // Marks this rectangle and every descendant's as needing recomputation.
    void invalidate();

private:
    friend class View;
    struct World {
        Vec2 origin;  // screen point of the local origin (pivot)
        Vec2 scale;   // screen pixels per local unit; y negative (layout is y-up)
    };
    const World& world() const;
    Vec2 parentSize() const;
    void changed();

    View* view_;
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{};
    Vec2 sizeDelta_{100, 100};
    Vec2 localScale_{1, 1};

    mutable bool cacheValid_ = false;
    mutable World world_{};
    mutable Vec2 size_{};
    mutable Rect screenRect_{};
};

}  // namespace engine
