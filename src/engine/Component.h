// Base of behaviour attached to a view: lifecycle callbacks, delayed calls, deferred removal.
#pragma once

#include <cstdint>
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

// Engine roles a component can play. They are found once, when the component joins a view (one
// dynamic_cast per role then), so the per-frame passes (draw, raycast, layout, updates) test a bit
// instead of casting every component of every view each frame. A class that declares
// `componentRole` (and `ComponentRoleClass`, itself) lets View::getComponent skip views and
// components without the bit.
enum ComponentRole : std::uint16_t {
    roleGraphic = 1u << 0,
    roleCanvas = 1u << 1,
    roleCanvasGroup = 1u << 2,
    roleRectMask = 1u << 3,
    roleLayoutGroup = 1u << 4,
    roleLayoutElement = 1u << 5,
    roleContentSizeFitter = 1u << 6,
    roleSelectable = 1u << 7,
    rolePointerHandler = 1u << 8,
    roleDragHandler = 1u << 9,
    roleScrollHandler = 1u << 10,
};
// The role bits of a component's dynamic type (defined with the role classes; a few casts).
std::uint16_t classifyComponent(const Component& c);
// The role bit T announces (0: none, lookups fall back to dynamic_cast over every component).
template <class T>
constexpr std::uint16_t roleOf() {
    if constexpr (requires { T::componentRole; }) return T::componentRole;
    else return 0;
}
// Whether T is the class that owns its role bit, so a component with the bit is a T and a
// static_cast is enough.
template <class T>
constexpr bool isRoleClass() {
    if constexpr (requires { typename T::ComponentRoleClass; })
        return std::is_same_v<T, typename T::ComponentRoleClass> && std::is_base_of_v<Component, T>;
    else return false;
}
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
    // Role bits of this component's type (see detail::ComponentRole; set when it joins a view).
    std::uint16_t roles() const { return roles_; }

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

    // Whether this component is out of the update pass (see pauseUpdates).
    bool updatesPaused() const { return updatesPaused_; }

protected:
    Component();
    // A copy belongs to no view until instantiate attaches it; nothing of the source's state as a
    // member of the tree (view, started, scheduled calls) is copied.
    Component(const Component& other);

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    // The default marks the component as one without a per-frame step: the engine then leaves it
    // out of the update pass (images, labels and most controls cost nothing per frame).
    virtual void update() { noUpdate_ = true; }
    virtual void onDestroy() {}
    // Called when the view's rectangle may have changed (it is marked for recomputation), for
    // components that cache something derived from it.
    virtual void onRectChanged() {}
    // Takes this component out of the per-frame update pass (true) or puts it back (false, its
    // update runs from the next frame on): for a component whose update has nothing to do until a
    // call of its own starts something, such as an animation, so a board's hundreds of idle rows
    // cost nothing per frame. Each change has the engine gather its update list again (a walk of
    // the tree): pause for long spells, not frame by frame.
    void pauseUpdates(bool paused);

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
    bool noUpdate_ = false;  // update() is the default one (found at its first call)
    bool updatesPaused_ = false;  // out of the update pass until pauseUpdates(false)
    std::uint16_t roles_ = 0;  // detail::ComponentRole bits of the dynamic type
};

}  // namespace engine
