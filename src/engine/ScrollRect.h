// Scroll areas dragged by the finger, and scrollbars (value 1.0 is the top).
#pragma once

#include "engine/Event.h"
#include "engine/EventSystem.h"
#include "engine/Ref.h"
#include "engine/Selectable.h"

namespace engine {

class Scrollbar;

// Direction in which a scrollbar's value grows.
enum class ScrollbarDirection { BottomToTop, TopToBottom, LeftToRight, RightToLeft };

// A scrollbar: value 0..1 and handle size 0..1 (fraction of the track). With BottomToTop (the
// default) value 1.0 puts the handle at the top, which shows the top of the scrolled content.
// Dragging on it moves the value; the handle view (optional) is placed by anchors.
class Scrollbar : public Selectable, public DragHandler {
public:
    float value() const { return value_; }
    // Sets the value (clamped to 0..1); raises onValueChanged when it changed.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float size() const { return size_; }
    void setSize(float s);
    ScrollbarDirection direction() const { return direction_; }
    void setDirection(ScrollbarDirection d);
    // The handle view, a child of the track, placed by the value and size.
    View* handle() const { return handle_.get(); }
    void setHandle(View* v);
    // Raised with the new value.
    Event<float>& onValueChanged() { return onValueChanged_; }

    void onBeginDrag(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onPointerDown(const PointerEvent& e) override;

private:
    void placeHandle();
    void valueFromPoint(Vec2 screenPoint);
    float value_ = 1;
    float size_ = 0.2f;
    ScrollbarDirection direction_ = ScrollbarDirection::BottomToTop;
    Ref<View> handle_;
    Event<float> onValueChanged_;
};

// A scroll area: a content view moved inside a viewport (the view itself unless set; give it a
// RectMask to clip) by finger drags and mouse-wheel turns over it, clamped so the content never
// leaves the viewport's edges.
// Vertical and horizontal scrolling can be switched off at any time (a drag then does not move
// that axis). verticalNormalizedPosition 1 shows the top of the content, 0 the bottom; a linked
// vertical scrollbar follows it and drives it.
class ScrollRect : public Component, public DragHandler, public ScrollHandler {
public:
    View* content() const { return content_.get(); }
    void setContent(View* v);
    View* viewport() const;
    void setViewport(View* v);
    bool vertical() const { return vertical_; }
    void setVertical(bool on);
    bool horizontal() const { return horizontal_; }
    void setHorizontal(bool on);
    // Keep moving after the finger lets go, slowing down (default true).
    bool inertia() const { return inertia_; }
    void setInertia(bool on);
    // Fraction of velocity left after one second (default 0.135).
    float decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(float r) { decelerationRate_ = r; }
    Scrollbar* verticalScrollbar() const { return scrollbar_.get(); }
    void setVerticalScrollbar(Scrollbar* s);

    // 1 = top of the content visible, 0 = bottom; 1 when the content fits.
    float verticalNormalizedPosition() const;
    void setVerticalNormalizedPosition(float v);
    // 0 = left edge visible, 1 = right edge; 0 when the content fits.
    float horizontalNormalizedPosition() const;
    void setHorizontalNormalizedPosition(float v);
    // Distance one wheel notch scrolls, in the scroll area's own units (default 120).
    float scrollSensitivity() const { return scrollSensitivity_; }
    void setScrollSensitivity(float units) { scrollSensitivity_ = units; }
    // Stops inertia movement.
    void stopMovement() { velocity_ = Vec2{}; }
    // Whether a finger drags the content now.
    bool isDragging() const { return dragging_; }
    // Raised with (horizontal, vertical) normalized positions when the content moved.
    Event<Vec2>& onValueChanged() { return onValueChanged_; }

    void onBeginDrag(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onEndDrag(const PointerEvent& e) override;
    // A wheel turn over the area scrolls it (only along the axes that scroll), unless a finger
    // drags it.
    void onScroll(const ScrollEvent& e) override;

protected:
    void update() override;

private:
    // Content overflow in screen pixels along y (content height − viewport height, ≥ 0), and how
    // far the content's top is above the viewport's top.
    float overflowY() const;
    float scrolledY() const;
    float overflowX() const;
    float scrolledX() const;
    void moveContent(Vec2 screenDelta);
    void clampContent();
    void syncScrollbar();

    Ref<View> content_;
    Ref<View> viewport_;
    Ref<Scrollbar> scrollbar_;
    Event<Vec2> onValueChanged_;
    Vec2 velocity_;
    Vec2 lastDragPoint_;
    float lastScrollbarValue_ = -1;
    float lastPosition_ = -1;
    float decelerationRate_ = 0.135f;
    float scrollSensitivity_ = 120;
    bool vertical_ = true;
    bool horizontal_ = false;
    bool inertia_ = true;
    bool dragging_ = false;
};

}  // namespace engine
