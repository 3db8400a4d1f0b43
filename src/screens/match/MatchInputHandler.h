// The match screen's touch reader: turns the first touch into taps, drags and drops on pins.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class View;
}  // namespace engine

// What the touch reader saw, handed to the match screen once per frame (MatchInputHandler::ReadGesture).
// The views are valid for the frame they are read in (views are destroyed at the end of a frame).
struct MatchGesture {
    enum class Kind {
        None,       // nothing for the board (also a touch held shorter than a drag, or on no pin)
        Tap,        // a short touch that began and ended on the same pin
        DragStart,  // the first frame a drag is reported
        DragMove,   // a drag goes on
        Drop,       // a drag has ended; where the finger ended is `target`
    };
    Kind kind = Kind::None;
    // Tap: the tapped pin. Drags and Drop: the pin the touch began on (null once it was consumed).
    engine::View* pin = nullptr;
    // DragStart/DragMove: the hole of the open round under the finger. Drop: the pin or hole the
    // finger ended on (the hole at its horizontal position over the open row's band), or null.
    engine::View* target = nullptr;
    // Drags: the finger position, screen pixels.
    engine::Vec2 position{};
    // Tap: game time at which it was recognised.
    float time = 0.0f;
    // Drop: the finger was lifted over the pin it picked up without ever moving past the drag
    // threshold, so the drop is that pin's tap (a slow click): the pin goes where a tap sends it.
    bool tapOnRelease = false;

    bool dragging() const { return kind == Kind::DragStart || kind == Kind::DragMove; }
};

// A component of the match screen (the controller's InputHandler layout reference). Every frame
// it reads the first touch and records what it saw; the match screen takes it as one MatchGesture
// per frame (ReadGesture), acts on it (MatchPinMoves) and consumes a tap or drop with
// CleanTouchObjects. It changes no pin and no model.
//
// A pin is a view carrying an AvailablePinControl, or a RoundPinControl whose IsCurrentRoundPin()
// holds; a hit on a child of such a view (its hole or pin image) counts as the pin itself. An
// element whose nearest canvas is tagged "UI" blocks the point: one such element anywhere under
// the point makes it count as covered, even below a pin. A tap is a touch that begins and ends on
// the same pin within SIMPLE_CLICK_TIME, or, whatever its length, without the finger ever moving
// past the event system's drag threshold from where it went down; a touch held on a non-empty pin
// for SIMPLE_CLICK_TIME + 0.03 s becomes a drag, moved or not (lifted still on its pin, that drag
// ends as a tap: MatchGesture::tapOnRelease). Further fingers are ignored.
class MatchInputHandler : public engine::Component {
public:
    // Longest touch, in seconds, that counts as a tap.
    static constexpr float SIMPLE_CLICK_TIME = 0.2f;
    // Delay after the touch begins at which a held pin becomes a drag.
    static constexpr float DRAG_CHECK_DELAY = SIMPLE_CLICK_TIME + 0.03f;
    // Tag of overlay canvases whose elements shield the board.
    static constexpr const char* BLOCKING_CANVAS_TAG = "UI";

    // This frame's gesture, for the match screen to act on. A tap or drop stays reported until
    // CleanTouchObjects consumes it or a frame without any touch drops it; a drag is reported
    // every frame while it runs (DragStart the first time this is asked).
    MatchGesture ReadGesture();
    // The same gesture without marking a drag as reported (for tests and tools that look on).
    MatchGesture PeekGesture() const;
    // A drag runs (the finger is down holding a pin).
    bool IsDraggingPin() const { return isDraggingPin; }

    // Clears the three touch objects and the pending drop; called by the match screen once it has
    // handled a tap or a drop.
    void CleanTouchObjects();
    // Reads the first touch of this frame and runs the begin/end steps.
    void UpdateCheckTouches();
    // The first touch of this frame, or false when there is none.
    bool GetFirstTouch(engine::Touch& out) const;
    void HandleStartedTouch();
    // The delayed drag check of the touch that began most recently.
    void HandleDraggedTouch();
    void HandleFinishedTouch(std::int64_t fingerId);
    // While dragging: the hole of the open round under the finger.
    void UpdateDragObjectIfNeeded();

    // Whether a view is a pin in the sense above (the view carrying the control), or nullptr.
    static engine::View* PinOf(engine::View* hit);
    // Whether a view is, or lies within, a hole of the open round; that hole's view, or nullptr.
    static engine::View* CurrentRoundHoleOf(engine::View* hit);
    // Whether a pin shows nothing to pick up (an empty available pin or an empty hole).
    static bool IsEmptyPin(engine::View* pin);

protected:
    void update() override;

private:
    // Position of the present touch, screen pixels.
    engine::Vec2 mTouchCurrentScreenPos{};
    // The pin under the finger when the touch began.
    engine::Ref<engine::View> StartedTouchObject;
    // The pin under the finger when the touch ended (for a drop: the hole it ended on).
    engine::Ref<engine::View> FinishedTouchObject;
    // The pin of a recognised tap, until the match screen handles it.
    engine::Ref<engine::View> SimpleTouchObject;
    // The touch began over an interface element.
    bool startTouchOverObject = false;
    // Game time at which StartedTouchObject was taken.
    float startTouchTime = 0.0f;
    // Game time at which the tap was recognised.
    float SimpleTouchTime = 0.0f;
    // A drag runs.
    bool isDraggingPin = false;
    // A drag has ended and its drop waits for the match screen.
    bool isPendingDraggingAction = false;
    // Finger position during a drag, screen pixels.
    engine::Vec2 DragPosition{};
    // The hole of the open round under the finger during a drag.
    engine::Ref<engine::View> DragDestinyObjObject;

    // The drag now running was already reported as DragStart.
    bool dragReported_ = false;
    // Where the followed touch went down, and whether it has since moved past the drag threshold.
    engine::Vec2 pressPosition_{};
    bool movedPastThreshold_ = false;
    // The pending drop ended on its own pin without the finger moving: it acts as a tap.
    bool dropIsTap_ = false;
    // Raycast at a point into the reused hit list.
    const std::vector<engine::RaycastHit>& hitsAt(engine::Vec2 screenPoint);
    static bool isBlocking(const engine::RaycastHit& hit);
    // Whether the point counts as over the interface (an element under it, or the touch began so).
    bool isOverInterface(engine::Vec2 screenPoint) const;
    // A touch that ends during a drag without a place to land: drop with no destination.
    void dropWithoutDestination();

    std::vector<engine::RaycastHit> hits_;
    // Increases with every touch that begins, so a drag check scheduled for an earlier touch
    // does nothing for a later one.
    std::uint64_t touchSerial_ = 0;
    // The finger of the touch followed now; only its end counts.
    std::int64_t trackedFinger_ = 0;
    // The followed touch is down (began and has not ended or been cancelled).
    bool touchHeld_ = false;
};
