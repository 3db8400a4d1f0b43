// Raycasts in reverse draw order and the routing of presses, clicks, drags and typed text.
#include "engine/EventSystem.h"

#include <cmath>

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/InputField.h"
#include "engine/View.h"

namespace engine {

namespace {
// Each frame, process turns touches into Press records: a Began touch raycasts and stores what it
// hit, later samples move that press, and an ended or cancelled one finishes and removes it. A
// raycast walks the view trees from the topmost root down, so the front hit takes the pointer, and
// the handler is then searched for upwards from that view. The routing methods share scratch_ as
// their hit buffer, so its contents last only until the next raycast into it. Focus can change
// during the touches, which is why typed text is handed out last.
const std::string emptyTag;

int rootOrder(const View& root) {
    const Canvas* c = root.getComponent<Canvas>();
    return c ? c->sortingOrder() : 0;
}

bool blocksNoRaycasts(const View& v) {
    // The role bits dismiss a view without looking through its components.
    if (!(v.componentRoles() & detail::roleCanvasGroup)) return false;
    for (std::size_t i = 0; i < v.componentCount(); ++i)
        if (auto* g = View::asType<CanvasGroup>(v.component(i)); g && !g->blocksRaycasts()) return true;
    return false;
}

bool hasMask(const View& v) {
    if (!(v.componentRoles() & detail::roleRectMask)) return false;
    for (std::size_t i = 0; i < v.componentCount(); ++i)
        if (auto* m = View::asType<RectMask>(v.component(i)); m && m->enabled()) return true;
    return false;
}

// Nearest enabled component of interface H on the view or its ancestors.
template <class H>
Component* nearestHandler(View* v) {
    // The search starts at the view itself. A disabled handler is passed over, so an enabled one
    // on an ancestor can still take the event.
    for (; v; v = v->parent()) {
        if (!(v->componentRoles() & H::componentRole)) continue;
        for (std::size_t i = 0; i < v->componentCount(); ++i) {
            Component* c = v->component(i);
            if (c->enabled() && View::asType<H>(c)) return c;
        }
    }
    return nullptr;
}
}  // namespace

// The result is a reference, so the case without a canvas needs a string that outlives the call.
const std::string& RaycastHit::canvasTag() const { return canvas ? canvas->view().tag() : emptyTag; }

EventSystem& EventSystem::current() { return Engine::instance().eventSystem(); }

void EventSystem::collect(const View& v, Vec2 p, std::vector<RaycastHit>& out) const {
    // Nothing under a mask that clips the point away can be hit: the subtree is not walked, so
    // rows scrolled out of a list cost a raycast nothing.
    if (!v.activeSelf() || blocksNoRaycasts(v)) return;
    // A subtree whose every raycast target lies elsewhere (its reach from the last draw pass,
    // still valid) is not walked: rows scrolled away or far from the finger cost a raycast nothing.
    if (v.drawReachValid_) {
        const PixelRect& r = v.drawReach_;
        if (!(p.x >= static_cast<float>(r.x0) && p.x <= static_cast<float>(r.x1) && p.y >= static_cast<float>(r.y0) &&
              p.y <= static_cast<float>(r.y1)))
            return;
    }
    const bool childrenClipped = hasMask(v) && !rectContains(v.rect().screenRect(), p);
    // Children are drawn after (over) their parent, later siblings over earlier ones.
    if (!childrenClipped)
        for (std::size_t i = v.childCount(); i-- > 0;) collect(*v.child(i), p, out);
    if (!(v.componentRoles() & detail::roleGraphic)) return;
    for (std::size_t i = v.componentCount(); i-- > 0;) {
        auto* g = View::asType<Graphic>(v.component(i));
        if (!g || !g->enabled() || !g->raycastTarget() || !g->hitTest(p)) continue;
        out.push_back(RaycastHit{const_cast<View*>(&v), g, Canvas::of(v)});
    }
}

void EventSystem::raycastAll(Vec2 screenPoint, std::vector<RaycastHit>& out) const {
    out.clear();
    Engine* e = Engine::current();
    if (!e) return;
    rootsScratch_.clear();
    for (auto& r : e->scenes().sceneRoots()) rootsScratch_.push_back(r.get());
    for (auto& r : e->scenes().persistentRoots()) rootsScratch_.push_back(r.get());
    // Stable insertion sort by sorting order (draw order); hits are gathered from the top.
    for (std::size_t i = 1; i < rootsScratch_.size(); ++i) {
        const View* v = rootsScratch_[i];
        std::size_t j = i;
        while (j > 0 && rootOrder(*rootsScratch_[j - 1]) > rootOrder(*v)) {
            rootsScratch_[j] = rootsScratch_[j - 1];
            --j;
        }
        rootsScratch_[j] = v;
    }
    for (std::size_t i = rootsScratch_.size(); i-- > 0;) collect(*rootsScratch_[i], screenPoint, out);
}

bool EventSystem::isPointerOverAny(Vec2 screenPoint) const {
    raycastAll(screenPoint, scratch_);
    return !scratch_.empty();
}

bool EventSystem::isPointerOverView(std::int64_t fingerId) const {
    const Touch* t = Input::touchById(fingerId);
    return t && isPointerOverAny(t->position);
}

InputField* EventSystem::focusedField() const { return dynamic_cast<InputField*>(focused_.get()); }

void EventSystem::setFocusedField(InputField* field) {
    InputField* old = focusedField();
    if (old == field) return;
    // The new focus is stored before either callback, so focusedField() already returns the new
    // field inside focusLost and focusGained.
    focused_ = field;
    if (old) old->focusLost();
    if (field) field->focusGained();
    if (Engine* e = Engine::current()) e->window().setTextInputActive(field != nullptr);
}

void EventSystem::process(const InputState& input) {
    for (const Touch& t : input.touches()) {
        Press* press = nullptr;
        for (Press& p : presses_)
            if (p.fingerId == t.fingerId) press = &p;
        if (t.phase == TouchPhase::Began) {
            if (!press) onDown(t);
        } else if (press) {
            // An ending touch is moved first, so a drag receives its last movement before
            // onEndDrag.
            onMove(*press, t);
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
                onUp(*press, t);
                std::int64_t id = t.fingerId;
                for (std::size_t i = 0; i < presses_.size(); ++i)
                    if (presses_[i].fingerId == id) {
                        presses_.erase(presses_.begin() + static_cast<std::ptrdiff_t>(i));
                        break;
                    }
            }
        }
    }
    for (const platform::WheelEvent& w : input.wheels()) {
        const Vec2 at{w.x, w.y};
        raycastAll(at, scratch_);
        // The nearest scroll area above the topmost element under the pointer; elements that
        // catch the pointer but do not scroll (a button in a list) pass the turn on to their area.
        View* top = scratch_.empty() ? nullptr : scratch_.front().view;
        if (auto* h = dynamic_cast<ScrollHandler*>(top ? nearestHandler<ScrollHandler>(top) : nullptr))
            h->onScroll(ScrollEvent{at, {w.dx, w.dy}});
    }
    if (InputField* f = focusedField()) {
        // Text and Backspace go to the field before Enter drops the focus, so characters typed in
        // the same frame as Enter are not lost.
        if (!input.text().empty()) f->handleText(input.text());
        if (input.keyDown(platform::Key::Backspace)) f->handleBackspace();
        if (input.keyDown(platform::Key::Enter)) setFocusedField(nullptr);
    }
}

void EventSystem::onDown(const Touch& t) {
    raycastAll(t.position, scratch_);
    Press press;
    press.fingerId = t.fingerId;
    press.pressPosition = press.lastPosition = t.position;
    View* top = scratch_.empty() ? nullptr : scratch_.front().view;
    press.pressView = top;
    Component* handler = top ? nearestHandler<PointerHandler>(top) : nullptr;
    press.pressHandler = handler;
    // A press anywhere but on the focused field ends its editing.
    if (focusedField() && handler != focusedField()) setFocusedField(nullptr);
    // The press is stored even when nothing was hit; the finger's later samples then find a press
    // without handlers and do nothing.
    presses_.push_back(press);
    if (auto* h = dynamic_cast<PointerHandler*>(handler)) {
        PointerEvent e{t.fingerId, t.position, {}, t.position};
        h->onPointerDown(e);
    }
}

void EventSystem::onMove(Press& press, const Touch& t) {
    Vec2 delta = t.position - press.lastPosition;
    if (delta == Vec2{}) return;
    PointerEvent e{t.fingerId, t.position, delta, press.pressPosition};
    if (!press.dragging) {
        Vec2 moved = t.position - press.pressPosition;
        // Distance is measured from the press point, and lastPosition stays put below the
        // threshold, so small steps add up. With a threshold of 10, steps of 6 and 6 the same way
        // start a drag on the second, whose delta is the full 12.
        if (std::hypot(moved.x, moved.y) <= dragThreshold_) return;
        Component* dragger = press.pressView ? nearestHandler<DragHandler>(press.pressView.get()) : nullptr;
        if (!dragger) {
            press.lastPosition = t.position;
            return;
        }
        press.dragging = true;
        // Only a drag that found a handler cancels the click; without one, the finger may wander
        // and still click on return.
        press.clickEligible = false;
        press.dragHandler = dragger;
        e.delta = t.position - press.lastPosition;
        dynamic_cast<DragHandler*>(dragger)->onBeginDrag(e);
    }
    press.lastPosition = t.position;
    // The sample that starts a drag also arrives here, so onBeginDrag is followed at once by
    // onDrag with the same event.
    if (auto* d = dynamic_cast<DragHandler*>(press.dragHandler.get())) d->onDrag(e);
}

void EventSystem::onUp(Press& press, const Touch& t) {
    PointerEvent e{t.fingerId, t.position, t.position - press.lastPosition, press.pressPosition};
    if (press.dragging)
        if (auto* d = dynamic_cast<DragHandler*>(press.dragHandler.get())) d->onEndDrag(e);
    auto* handler = dynamic_cast<PointerHandler*>(press.pressHandler.get());
    if (!handler) return;
    handler->onPointerUp(e);
    // A cancelled touch still gets onPointerUp, so the handler can leave its pressed state, but it
    // never clicks.
    if (t.phase != TouchPhase::Ended || !press.clickEligible) return;
    // Click only when the release is over the same handler that took the press.
    raycastAll(t.position, scratch_);
    View* top = scratch_.empty() ? nullptr : scratch_.front().view;
    Component* upHandler = top ? nearestHandler<PointerHandler>(top) : nullptr;
    // Handlers are compared, not views, so pressing a button's label and releasing on its
    // background still clicks.
    if (upHandler && upHandler == press.pressHandler.get()) handler->onPointerClick(e);
}

}  // namespace engine
