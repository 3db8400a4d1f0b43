// Component lifecycle plumbing: enable state, delayed calls and deferred removal.
#include "engine/Component.h"

#include <string>
#include <typeinfo>

#include "engine/Engine.h"
#include "engine/View.h"
#include "platform/Services.h"

namespace engine {

// Keeps a component's enabled flag and passes its delayed calls, removal and redraw requests to
// the engine that is current at that moment. Without an engine, invoke logs an error and drops the
// call, while the other requests do nothing.
Component::Component() = default;

Component::Component(const Component& other)
    : Object(other), enabled_(other.enabled_), updatesPaused_(other.updatesPaused_) {}

Component::~Component() {
    // Slots still listed here live outside this component (its own members unregistered already).
    for (RefSlot* s : slots_) s->owner_ = nullptr;
}

RectTransform& Component::rectTransform() const { return view_->rect(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (Engine* e = Engine::current()) e->noteTreeChanged();
    // The flag must already be changed here, so that isActiveAndEnabled() gives the new answer
    // while the view refreshes this component.
    if (view_) view_->refreshComponent(*this);
    requestRedraw();
}

void Component::pauseUpdates(bool paused) {
    if (updatesPaused_ == paused) return;
    updatesPaused_ = paused;
    if (Engine* e = Engine::current()) e->noteTreeChanged();
}

bool Component::isActiveAndEnabled() const { return enabled_ && view_ && view_->activeInHierarchy(); }

void Component::invoke(std::function<void()> fn, float seconds) {
    if (!fn) return;
    Engine* e = Engine::current();
    if (!e) {
        platform::log().error("engine: invoke without a running engine; call dropped");
        return;
    }
    e->scheduleCall(*this, std::move(fn), seconds);
}

void Component::cancelInvokes() {
    if (Engine* e = Engine::current()) e->cancelCalls(*this);
}

bool Component::isInvoking() const {
    Engine* e = Engine::current();
    return e && e->hasCalls(*this);
}

void Component::destroy() {
    // Only queues the removal, so the component still exists when this returns.
    if (Engine* e = Engine::current()) e->queueDestroy(*this);
}

void Component::requestRedraw() const {
    // What this component draws (or how its view's subtree is drawn) changes: the draw pass must
    // walk the view again rather than skip it on its last reach.
    if (view_) view_->invalidateDrawReach();
    if (Engine* e = Engine::current()) e->requestRedraw();
}

void Component::reportBadInvoke() const {
    platform::log().error(std::string("engine: invoke of a method of another class on ") + typeid(*this).name());
}

}  // namespace engine
