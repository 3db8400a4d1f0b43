// Raycasts over the drawn interface and the routing of pointer (touch) events to handlers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class View;
class Graphic;
class Canvas;
class InputField;

// One element under a screen point.
struct RaycastHit {
    View* view = nullptr;        // the view whose graphic was hit
    Graphic* graphic = nullptr;  // the graphic hit
    Canvas* canvas = nullptr;    // nearest canvas enclosing the view (nullptr if none)
    // Tag of the canvas's view ("" when no canvas).
    const std::string& canvasTag() const;
};

// A pointer (finger) event delivered to handlers.
struct PointerEvent {
    std::int64_t fingerId = 0;
    Vec2 position;       // screen pixels now
    Vec2 delta;          // movement since the last event of this finger
    Vec2 pressPosition;  // where the finger went down
};

// Implemented by components that react to presses and clicks. The event goes to the nearest
// handler on the hit view or its ancestors (a touch on a button's label reaches the button).
class PointerHandler {
public:
    static constexpr std::uint16_t componentRole = detail::rolePointerHandler;  // see detail::ComponentRole
    virtual ~PointerHandler() = default;
    // The finger went down on this handler.
    virtual void onPointerDown(const PointerEvent&) {}
    // The finger that went down here went up (anywhere).
    virtual void onPointerUp(const PointerEvent&) {}
    // The finger went up over the handler it went down on, without a drag taking over.
    virtual void onPointerClick(const PointerEvent&) {}
};

// Implemented by components that follow a finger (scroll areas, scrollbars). A drag starts when a
// pressed finger moves more than dragThreshold pixels; it goes to the nearest drag handler above
// the pressed view and cancels the pending click.
class DragHandler {
public:
    static constexpr std::uint16_t componentRole = detail::roleDragHandler;  // see detail::ComponentRole
    virtual ~DragHandler() = default;
    virtual void onBeginDrag(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onEndDrag(const PointerEvent&) {}
};

// A wheel turn delivered to a scroll handler.
struct ScrollEvent {
    Vec2 position;  // screen pixels of the pointer
    Vec2 delta;     // wheel notches; y > 0 towards the top of the content, x > 0 to the right
};

// Implemented by components that scroll with the mouse wheel (scroll areas). A wheel turn goes to
// the nearest scroll handler above the topmost element under the pointer.
class ScrollHandler {
public:
    static constexpr std::uint16_t componentRole = detail::roleScrollHandler;  // see detail::ComponentRole
    virtual ~ScrollHandler() = default;
    virtual void onScroll(const ScrollEvent&) {}
};

// Hit-testing and event routing for the running engine.
// Raycast targets: active graphics with raycastTarget, inside their screen rectangle and every
// enclosing RectMask, not under a CanvasGroup that blocks no raycasts. Order: topmost first (the
// reverse of draw order: later root canvases and later siblings first).
class EventSystem {
public:
    // The running engine's event system (programmer error without an engine).
    static EventSystem& current();

    // Fills out (cleared first) with the elements under a screen point, topmost first. Reuses the
    // vector's storage: a caller keeping one vector allocates nothing per call once it has grown.
    void raycastAll(Vec2 screenPoint, std::vector<RaycastHit>& out) const;
    // Whether any element is under the point.
    bool isPointerOverAny(Vec2 screenPoint) const;
    // Whether the finger (a touch of this frame) is over any element.
    bool isPointerOverView(std::int64_t fingerId) const;

    // Pixels a pressed finger must move before a drag starts (default 10).
    float dragThreshold() const { return dragThreshold_; }
    void setDragThreshold(float px) { dragThreshold_ = px; }

    // The input field that receives typed text, or nullptr.
    InputField* focusedField() const;
    // Gives focus to a field (nullptr: none); the previous one ends editing.
    void setFocusedField(InputField* field);

    // Engine-internal: routes this frame's touches and wheel turns to handlers.
    void process(const InputState& input);

private:
    struct Press {
        std::int64_t fingerId = 0;
        Vec2 pressPosition;
        Vec2 lastPosition;
        Ref<Component> pressHandler;  // PointerHandler component that got the down
        Ref<Component> dragHandler;   // DragHandler component, once dragging
        Ref<View> pressView;          // topmost view hit at the press
        bool dragging = false;
        bool clickEligible = true;
    };
    void collect(const View& v, Vec2 p, std::vector<RaycastHit>& out) const;
    void onDown(const Touch& t);
    void onMove(Press& press, const Touch& t);
    void onUp(Press& press, const Touch& t);

    std::vector<Press> presses_;
    mutable std::vector<RaycastHit> scratch_;
    mutable std::vector<const View*> rootsScratch_;
    Ref<Component> focused_;
    float dragThreshold_ = 10;
};

}  // namespace engine
