// The match screen's touch reader: first touch → tap, drag and drop records for the match screen.
#include "screens/match/MatchInputHandler.h"

#include "engine/Time.h"
#include "engine/View.h"
#include "screens/match/AvailablePinControl.h"
#include "screens/match/MatchRoundControl.h"
#include "screens/match/RoundPinControl.h"

void MatchInputHandler::update() {
    UpdateCheckTouches();
    if (isDraggingPin) {
        DragPosition = mTouchCurrentScreenPos;
        UpdateDragObjectIfNeeded();
    }
}

MatchGesture MatchInputHandler::PeekGesture() const {
    MatchGesture g;
    // A running drag comes first, then a drop waiting, then a tap; the order the screen acts in.
    if (isDraggingPin) {
        g.kind = dragReported_ ? MatchGesture::Kind::DragMove : MatchGesture::Kind::DragStart;
        g.pin = StartedTouchObject.get();
        g.target = DragDestinyObjObject.get();
        g.position = DragPosition;
    } else if (isPendingDraggingAction) {
        g.kind = MatchGesture::Kind::Drop;
        g.pin = StartedTouchObject.get();
        g.target = FinishedTouchObject.get();
        g.tapOnRelease = dropIsTap_;
    } else if (SimpleTouchObject) {
        g.kind = MatchGesture::Kind::Tap;
        g.pin = SimpleTouchObject.get();
        g.time = SimpleTouchTime;
    }
    return g;
}

MatchGesture MatchInputHandler::ReadGesture() {
    MatchGesture g = PeekGesture();
    if (g.dragging()) dragReported_ = true;
    return g;
}

void MatchInputHandler::CleanTouchObjects() {
    StartedTouchObject = nullptr;
    FinishedTouchObject = nullptr;
    SimpleTouchObject = nullptr;
    isPendingDraggingAction = false;
    dropIsTap_ = false;
}

bool MatchInputHandler::GetFirstTouch(engine::Touch& out) const {
    if (engine::Input::touchCount() <= 0) return false;
    out = engine::Input::getTouch(0);
    return true;
}

void MatchInputHandler::UpdateCheckTouches() {
    engine::Touch t;
    if (!GetFirstTouch(t)) {
        // A frame without touches drops whatever the match screen has not taken; a running drag
        // keeps its flag (its touch ended with a drop, or it is resolved by the next touch's end).
        CleanTouchObjects();
        touchHeld_ = false;
        return;
    }
    mTouchCurrentScreenPos = t.position;
    if (t.phase != engine::TouchPhase::Began && touchHeld_ && t.fingerId == trackedFinger_ && !movedPastThreshold_) {
        const engine::Vec2 moved = t.position - pressPosition_;
        const float threshold = engine::EventSystem::current().dragThreshold();
        movedPastThreshold_ = moved.x * moved.x + moved.y * moved.y > threshold * threshold;
    }
    switch (t.phase) {
        case engine::TouchPhase::Began:
            ++touchSerial_;
            trackedFinger_ = t.fingerId;
            touchHeld_ = true;
            pressPosition_ = t.position;
            movedPastThreshold_ = false;
            dropIsTap_ = false;
            startTouchOverObject = engine::EventSystem::current().isPointerOverView(t.fingerId);
            HandleStartedTouch();
            break;
        case engine::TouchPhase::Ended:
            // The end of a finger whose beginning was not followed (a second finger that became
            // the first when the first lifted) is ignored.
            if (!touchHeld_ || t.fingerId != trackedFinger_) break;
            touchHeld_ = false;
            HandleFinishedTouch(t.fingerId);
            break;
        case engine::TouchPhase::Canceled:
            // The system took the finger away: a running drag ends without a place to land, so the
            // pin goes back instead of hovering until the next touch.
            if (!touchHeld_ || t.fingerId != trackedFinger_) break;
            touchHeld_ = false;
            if (isDraggingPin) dropWithoutDestination();
            break;
        case engine::TouchPhase::Moved:
        case engine::TouchPhase::Stationary:
            break;
    }
}

void MatchInputHandler::HandleStartedTouch() {
    // A new touch starts from nothing: a pin recorded by an earlier touch must not carry over.
    StartedTouchObject = nullptr;
    if (isOverInterface(mTouchCurrentScreenPos)) {
        const auto& hits = hitsAt(mTouchCurrentScreenPos);
        for (std::size_t i = 0; i < hits.size(); ++i) {
            if (isBlocking(hits[i])) {
                StartedTouchObject = nullptr;
                return;  // covered by an overlay: no tap, no drag for this touch
            }
            engine::View* pin = PinOf(hits[i].view);
            if (pin && (i == 0 || !StartedTouchObject)) {
                StartedTouchObject = pin;
                startTouchTime = engine::Time::time();
            }
        }
    }
    const std::uint64_t serial = touchSerial_;
    invoke(
        [this, serial] {
            // Only for the touch it was scheduled for, and only while that finger is still down.
            if (serial == touchSerial_ && touchHeld_) HandleDraggedTouch();
        },
        DRAG_CHECK_DELAY);
}

void MatchInputHandler::HandleDraggedTouch() {
    if (!StartedTouchObject || isDraggingPin) return;
    if (SimpleTouchObject) return;
    if (IsEmptyPin(StartedTouchObject.get())) return;
    isDraggingPin = true;
    dragReported_ = false;
}

void MatchInputHandler::UpdateDragObjectIfNeeded() {
    if (!isOverInterface(mTouchCurrentScreenPos)) {
        DragDestinyObjObject = nullptr;
        return;
    }
    engine::View* found = nullptr;
    for (const engine::RaycastHit& hit : hitsAt(mTouchCurrentScreenPos)) {
        if (isBlocking(hit)) {
            DragDestinyObjObject = nullptr;
            return;
        }
        if (engine::View* hole = CurrentRoundHoleOf(hit.view)) found = hole;
    }
    DragDestinyObjObject = found;
}

void MatchInputHandler::HandleFinishedTouch(std::int64_t /*fingerId*/) {
    FinishedTouchObject = nullptr;
    bool overOpenRow = false;
    engine::Vec2 rowPoint{};
    if (isOverInterface(mTouchCurrentScreenPos)) {
        const auto& hits = hitsAt(mTouchCurrentScreenPos);
        for (std::size_t i = 0; i < hits.size(); ++i) {
            const engine::RaycastHit& hit = hits[i];
            if (isBlocking(hit)) {
                FinishedTouchObject = nullptr;
                if (isDraggingPin) dropWithoutDestination();
                return;
            }
            if (engine::View* pin = PinOf(hit.view)) {
                if (i == 0 || !FinishedTouchObject) FinishedTouchObject = pin;
                continue;
            }
            if (!hit.view) continue;
            auto* row = hit.view->getComponentInParent<MatchRoundControl>();
            if (row && row->IsCurrentRound()) {
                // The band of the open row: the hole at the finger's horizontal position, searched
                // on the row's middle line (independent of where the row's pivot sits).
                const engine::Rect r = row->view().rect().screenRect();
                rowPoint = engine::Vec2{mTouchCurrentScreenPos.x, r.y + r.h * 0.5f};
                overOpenRow = true;
            }
        }
        // A tap: lifted on the pin it began on, quickly, or at any time without having moved past
        // the drag threshold (a slow click). A drag that began meanwhile ends as that tap.
        const bool samePin = StartedTouchObject && StartedTouchObject.get() == FinishedTouchObject.get();
        const bool quick = engine::Time::time() - startTouchTime <= SIMPLE_CLICK_TIME;
        if (samePin && (quick || !movedPastThreshold_)) {
            if (isDraggingPin) {
                dropIsTap_ = true;
            } else {
                SimpleTouchObject = FinishedTouchObject.get();
                SimpleTouchTime = engine::Time::time();
            }
        }
    }
    if (!isDraggingPin) return;
    dragReported_ = false;
    if (!FinishedTouchObject && overOpenRow) {
        engine::View* found = nullptr;
        for (const engine::RaycastHit& hit : hitsAt(rowPoint))
            if (engine::View* hole = CurrentRoundHoleOf(hit.view)) found = hole;
        FinishedTouchObject = found;
    }
    isDraggingPin = false;
    isPendingDraggingAction = true;
}

void MatchInputHandler::dropWithoutDestination() {
    FinishedTouchObject = nullptr;
    dropIsTap_ = false;
    dragReported_ = false;
    isDraggingPin = false;
    isPendingDraggingAction = true;
}

engine::View* MatchInputHandler::PinOf(engine::View* hit) {
    for (engine::View* v = hit; v; v = v->parent()) {
        if (v->getComponent<AvailablePinControl>()) return v;
        if (auto* hole = v->getComponent<RoundPinControl>()) return hole->IsCurrentRoundPin() ? v : nullptr;
    }
    return nullptr;
}

engine::View* MatchInputHandler::CurrentRoundHoleOf(engine::View* hit) {
    for (engine::View* v = hit; v; v = v->parent()) {
        if (v->getComponent<AvailablePinControl>()) return nullptr;
        if (auto* hole = v->getComponent<RoundPinControl>()) return hole->IsCurrentRoundPin() ? v : nullptr;
    }
    return nullptr;
}

bool MatchInputHandler::IsEmptyPin(engine::View* pin) {
    if (!pin) return true;
    if (auto* available = pin->getComponent<AvailablePinControl>()) return available->isEmptyPin();
    if (auto* hole = pin->getComponent<RoundPinControl>()) return hole->isEmptyPin();
    return true;
}

const std::vector<engine::RaycastHit>& MatchInputHandler::hitsAt(engine::Vec2 screenPoint) {
    engine::EventSystem::current().raycastAll(screenPoint, hits_);
    return hits_;
}

bool MatchInputHandler::isBlocking(const engine::RaycastHit& hit) { return hit.canvasTag() == BLOCKING_CANVAS_TAG; }

bool MatchInputHandler::isOverInterface(engine::Vec2 screenPoint) const {
    return startTouchOverObject || engine::EventSystem::current().isPointerOverAny(screenPoint);
}
