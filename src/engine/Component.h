// Base of behaviour attached to a view: lifecycle callbacks, delayed calls, deferred removal.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/Object.h"
#include "engine/Ref.h"

namespace engine {

class View;
class RectTransform;
class Component;
class Engine;

namespace detail {
// A component copy made by instantiate, with the reference slots its copy constructor made.
struct ClonedComponent {
    std::unique_ptr<Component> component;
    std::vector<RefSlot*> slots;
};
using ComponentCloner = ClonedComponent (*)(const Component&);
// Sets the cloner field of a fresh component (engine-internal).
void setCloner(Component& c, ComponentCloner cloner);
}  // namespace detail

// Behaviour of a view. Subclass it, override the callbacks you need and add it with
// view.addComponent<T>(args...). The view owns it; other code keeps Ref<T>s to it.
// Callbacks, in order: awake() once when the component first is active in the hierarchy (for a
// screen built by a layout builder: after the whole builder ran, so layout references are wired);
// onEnable()/onDisable() when it becomes active-and-enabled or stops being so; start() once,
// before its first update(); update() every frame while active and enabled; onDestroy() once,
// just before it is deleted. Copying (instantiate) uses the subclass's copy constructor: keep
// components copyable (value fields, Ref/RefList/Event fields) to use them in templates.
class Component : public Object {
public:
    ~Component() override;

    // The view this component belongs to.
    View& view() const { return *view_; }
    // The view's rectangle transform.
    RectTransform& rectTransform() const;

    // The component's own enabled flag.
    bool enabled() const { return enabled_; }
    // Enables or disables updates (and onEnable/onDisable).
    void setEnabled(bool enabled);
    // Enabled and its view active in the hierarchy.
    bool isActiveAndEnabled() const;

    // First component of type T on the same view, or nullptr.
    template <class T>
    T* getComponent() const;

    // Calls fn after `seconds` of game time (0 or less: after this frame's updates). The call is
    // dropped when this component is destroyed (also with its view or screen).
    void invoke(std::function<void()> fn, float seconds);
    // Calls this->method() after `seconds` of game time; `this` must be a C.
    template <class C>
    void invoke(void (C::*method)(), float seconds) {
        static_assert(std::is_base_of_v<Component, C>, "invoke needs a method of a component");
        C* self = dynamic_cast<C*>(this);
        if (!self) {
            reportBadInvoke();
            return;
        }
        invoke([self, method] { (self->*method)(); }, seconds);
    }
    // Drops every delayed call of this component that has not run yet.
    void cancelInvokes();
    // Whether any delayed call of this component is waiting.
    bool isInvoking() const;

    // Removes and deletes this component at the end of the frame (its view stays).
    void destroy();

    // Asks the engine to redraw at the end of this frame (for visual changes made by subclasses).
    void requestRedraw() const;

protected:
    Component();
    // A copy belongs to no view until instantiate attaches it; nothing of the source's state as a
    // member of the tree (view, started, scheduled calls) is copied.
    Component(const Component& other);

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void onDestroy() {}
    // Called when the view's rectangle may have changed (it is marked for recomputation), for
    // components that cache something derived from it.
    virtual void onRectChanged() {}

private:
    friend class View;
    friend class Engine;
    friend class RefSlot;
    friend class RectTransform;
    friend class detail::SlotCollector;
    friend void detail::setCloner(Component& c, detail::ComponentCloner cloner);
    void reportBadInvoke() const;

    View* view_ = nullptr;
    std::vector<RefSlot*> slots_;  // reference fields of this component, for retargeting copies
    detail::ComponentCloner cloner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable ran and onDisable has not
    bool destroyPending_ = false;
};

}  // namespace engine
