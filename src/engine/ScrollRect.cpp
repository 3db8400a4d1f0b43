// Scroll areas moved by drags (with optional inertia), clamped to their viewport; scrollbars.
#include "engine/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "engine/View.h"

namespace engine {

// ---- scrollbar ----

void Scrollbar::setValue(float v) {
    // Compares after clamping, so setValue(2) on a bar already at 1 raises nothing.
    float old = value_;
    setValueWithoutNotify(v);
    if (value_ != old) onValueChanged_.invoke(value_);
}

void Scrollbar::setValueWithoutNotify(float v) {
    // NaN and both infinities become 0; a NaN let through would never equal value_ and would count
    // as a change on each call.
    v = std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f);
    if (v == value_) return;
    value_ = v;
    placeHandle();
    requestRedraw();
}

void Scrollbar::setSize(float s) {
    // A non-finite size falls back to 1, a handle that fills the track.
    s = std::clamp(std::isfinite(s) ? s : 1.0f, 0.0f, 1.0f);
    if (s == size_) return;
    size_ = s;
    placeHandle();
}

void Scrollbar::setDirection(ScrollbarDirection d) {
    direction_ = d;
    placeHandle();
}

void Scrollbar::setHandle(View* v) {
    handle_ = v;
    placeHandle();
}

// Turns value and size into an anchor span on the track. The handle's start travels over 1 -
// size_, so it never leaves the track: with size 0.2 and BottomToTop, value 1 gives anchors 0.8 to
// 1 and value 0 gives 0 to 0.2. TopToBottom and RightToLeft mirror this.
void Scrollbar::placeHandle() {
    View* h = handle_.get();
    if (!h) return;
    float start = 0;
    switch (direction_) {
        case ScrollbarDirection::BottomToTop: case ScrollbarDirection::LeftToRight: start = value_ * (1 - size_); break;
        case ScrollbarDirection::TopToBottom: case ScrollbarDirection::RightToLeft: start = (1 - value_) * (1 - size_); break;
    }
    bool verticalBar = direction_ == ScrollbarDirection::BottomToTop || direction_ == ScrollbarDirection::TopToBottom;
    RectTransform& rt = h->rect();
    if (verticalBar) rt.setAnchors({0, start}, {1, start + size_});
    else rt.setAnchors({start, 0}, {start + size_, 1});
    // With no size delta and no offset the handle covers exactly its anchor span, whatever its
    // pivot.
    rt.setSizeDelta({0, 0});
    rt.setAnchoredPosition({0, 0});
}

// Picks the value that centres the handle on the pointer. For a vertical track at y 100, 200
// pixels high, with size 0.2, the handle is 40 and the free travel 160; a pointer at y 200 gives
// (200 - 100 - 20) / 160 = 0.5.
void Scrollbar::valueFromPoint(Vec2 p) {
    if (!isInteractable()) return;
    Rect track = view().rect().screenRect();
    bool verticalBar = direction_ == ScrollbarDirection::BottomToTop || direction_ == ScrollbarDirection::TopToBottom;
    float length = verticalBar ? track.h : track.w;
    float handleLen = length * size_;
    float free = length - handleLen;
    // A handle as long as the track has no travel, and dividing by it would be meaningless; the
    // negated test also rejects NaN.
    if (!(free > 0)) return;
    // Fraction from the top (vertical) or the left (horizontal) of the handle's centre.
    float along = verticalBar ? (p.y - track.y - handleLen * 0.5f) : (p.x - track.x - handleLen * 0.5f);
    float f = std::clamp(along / free, 0.0f, 1.0f);
    switch (direction_) {
        // The fraction grows downwards or to the right, so directions whose value grows the other
        // way take its complement.
        case ScrollbarDirection::BottomToTop: case ScrollbarDirection::RightToLeft: setValue(1 - f); break;
        default: setValue(f); break;
    }
}

void Scrollbar::onPointerDown(const PointerEvent& e) {
    Selectable::onPointerDown(e);
    valueFromPoint(e.position);
}

void Scrollbar::onBeginDrag(const PointerEvent& e) { valueFromPoint(e.position); }

void Scrollbar::onDrag(const PointerEvent& e) { valueFromPoint(e.position); }

// ---- scroll area ----

void ScrollRect::setContent(View* v) {
    content_ = v;
    // -1 lies outside 0..1, so the next update sees a changed position, syncs the scrollbar and
    // raises onValueChanged even if the new content sits where the old one did.
    lastPosition_ = -1;
}

View* ScrollRect::viewport() const {
    if (View* v = viewport_.get()) return v;
    return &view();
}

void ScrollRect::setViewport(View* v) { viewport_ = v; }

void ScrollRect::setVertical(bool on) {
    vertical_ = on;
    if (!on) velocity_.y = 0;
}

void ScrollRect::setHorizontal(bool on) {
    horizontal_ = on;
    if (!on) velocity_.x = 0;
}

void ScrollRect::setInertia(bool on) {
    inertia_ = on;
    if (!on) velocity_ = {};
}

void ScrollRect::setVerticalScrollbar(Scrollbar* s) {
    scrollbar_ = s;
    // With content present, syncScrollbar overwrites this at once and the bar takes on the area's
    // position. Without content the -1 stays, and the first update that has content and no drag
    // moves it to the bar's value.
    lastScrollbarValue_ = -1;
    syncScrollbar();
}

float ScrollRect::overflowY() const {
    View* c = content_.get();
    if (!c) return 0;
    return std::max(0.0f, c->rect().screenRect().h - viewport()->rect().screenRect().h);
}

// Positive when the content's top is above the viewport's: viewport at y 100 and content at y -50
// gives 150. Moving the content down the screen lowers it.
float ScrollRect::scrolledY() const {
    View* c = content_.get();
    if (!c) return 0;
    return viewport()->rect().screenRect().y - c->rect().screenRect().y;
}

float ScrollRect::overflowX() const {
    View* c = content_.get();
    if (!c) return 0;
    return std::max(0.0f, c->rect().screenRect().w - viewport()->rect().screenRect().w);
}

float ScrollRect::scrolledX() const {
    View* c = content_.get();
    if (!c) return 0;
    return viewport()->rect().screenRect().x - c->rect().screenRect().x;
}

float ScrollRect::verticalNormalizedPosition() const {
    float ov = overflowY();
    // Less than half a pixel of overflow counts as fitting, which also keeps the division below
    // away from zero.
    if (ov < 0.5f) return 1;
    return std::clamp(1 - scrolledY() / ov, 0.0f, 1.0f);
}

void ScrollRect::setVerticalNormalizedPosition(float v) {
    if (!content_) return;
    v = std::clamp(std::isfinite(v) ? v : 1.0f, 0.0f, 1.0f);
    float desired = (1 - v) * overflowY();
    // The difference is a screen offset with y down. With overflow 400 and v 0.25 the target is
    // 300; from a scrolled distance of 100 the offset is -200, which moves the content up.
    moveContent({0, scrolledY() - desired});
    syncScrollbar();
}

float ScrollRect::horizontalNormalizedPosition() const {
    float ov = overflowX();
    if (ov < 0.5f) return 0;
    return std::clamp(scrolledX() / ov, 0.0f, 1.0f);
}

void ScrollRect::setHorizontalNormalizedPosition(float v) {
    if (!content_) return;
    v = std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f);
    float desired = v * overflowX();
    // No scrollbar sync is needed, as the linked bar follows only the vertical position.
    moveContent({scrolledX() - desired, 0});
}

void ScrollRect::moveContent(Vec2 d) {
    View* c = content_.get();
    if (!c || (d.x == 0 && d.y == 0)) return;
    c->rect().translate(d);
}

// Brings the content back to the nearest edge along the axes that scroll. With overflow 400, a
// scrolled distance of -30 shifts it up by 30 and one of 430 shifts it down by 30. Hitting an edge
// also ends the glide on that axis.
void ScrollRect::clampContent() {
    Vec2 fix{};
    if (vertical_) {
        float s = scrolledY(), ov = overflowY();
        if (s < 0) fix.y = s;
        else if (s > ov) fix.y = s - ov;
        if (fix.y != 0) velocity_.y = 0;
    }
    if (horizontal_) {
        float s = scrolledX(), ov = overflowX();
        if (s < 0) fix.x = s;
        else if (s > ov) fix.x = s - ov;
        if (fix.x != 0) velocity_.x = 0;
    }
    moveContent(fix);
}

void ScrollRect::syncScrollbar() {
    Scrollbar* bar = scrollbar_.get();
    if (!bar || !content_) return;
    float vpH = viewport()->rect().screenRect().h;
    float cH = content_->rect().screenRect().h;
    bar->setSize(cH > 0 ? std::min(1.0f, vpH / cH) : 1.0f);
    // Set without notifying, so following the content does not raise the bar's own event. The
    // value is then recorded, so that update does not take it for a change from outside.
    bar->setValueWithoutNotify(verticalNormalizedPosition());
    lastScrollbarValue_ = bar->value();
}

void ScrollRect::onBeginDrag(const PointerEvent& e) {
    if (!content_) return;
    dragging_ = true;
    // Touching a gliding list stops it, and the new drag builds its velocity from zero.
    velocity_ = {};
    lastDragPoint_ = e.position;
}

void ScrollRect::onDrag(const PointerEvent& e) {
    if (!dragging_) return;
    Vec2 d = e.position - lastDragPoint_;
    lastDragPoint_ = e.position;
    Vec2 move{horizontal_ ? d.x : 0.0f, vertical_ ? d.y : 0.0f};
    moveContent(move);
    clampContent();
    float dt = Time::deltaTime();
    // Averages the old velocity with this move's to smooth uneven pointer steps: 300 before and 10
    // pixels in 0.02 s (500) give 400. A zero frame time leaves it alone.
    if (dt > 0) velocity_ = velocity_ * 0.5f + (move / dt) * 0.5f;
    syncScrollbar();
}

// The velocity is kept on purpose, as update glides on from it.
void ScrollRect::onEndDrag(const PointerEvent&) { dragging_ = false; }

void ScrollRect::onScroll(const ScrollEvent& e) {
    if (!content_ || dragging_) return;
    const Vec2 scale = view().rect().screenScale();
    // Wheel away from the user (y > 0) brings the top into view: the content moves down the
    // screen. Wheel right (x > 0) brings the right side in: the content moves left.
    Vec2 move{horizontal_ ? -e.delta.x * scrollSensitivity_ * scale.x : 0.0f,
              vertical_ ? e.delta.y * scrollSensitivity_ * scale.y : 0.0f};
    if (move.x == 0 && move.y == 0) return;
    // A wheel step replaces a running glide, so the two do not add up.
    velocity_ = {};
    moveContent(move);
    clampContent();
    syncScrollbar();
}

void ScrollRect::update() {
    if (!content_) return;
    // The frame time is read only while gliding: a list at rest does not keep the loop awake.
    if (!dragging_ && inertia_ && (std::fabs(velocity_.x) > 1 || std::fabs(velocity_.y) > 1)) {
        const float dt = Time::deltaTime();
        if (dt > 0) {
            if (!vertical_) velocity_.y = 0;
            if (!horizontal_) velocity_.x = 0;
            moveContent(velocity_ * dt);
            // Raising the rate to the frame time makes the slowdown independent of frame rate: at
            // 0.135, a speed of 1000 drops to 135 after one second however many frames that took.
            velocity_ = velocity_ * std::pow(decelerationRate_, dt);
            clampContent();
            if (std::fabs(velocity_.x) <= 1 && std::fabs(velocity_.y) <= 1) velocity_ = {};
        }
    } else if (!dragging_) {
        velocity_ = {};
    }
    // A scrollbar value set from outside (code or its own drag) moves the content.
    if (Scrollbar* bar = scrollbar_.get()) {
        // Ignored during a drag, where the finger decides and onDrag writes the bar's value.
        if (bar->value() != lastScrollbarValue_ && !dragging_) {
            float v = bar->value();
            float desired = (1 - v) * overflowY();
            moveContent({0, scrolledY() - desired});
            lastScrollbarValue_ = v;
        }
    }
    float pos = verticalNormalizedPosition();
    // Comparing once per update catches a change from a drag, the wheel, a glide, the bar or a
    // resized content alike, with at most one event per update. The bar is synced first, so
    // listeners see it up to date.
    if (pos != lastPosition_) {
        lastPosition_ = pos;
        syncScrollbar();
        onValueChanged_.invoke(Vec2{horizontalNormalizedPosition(), pos});
    }
}

}  // namespace engine
