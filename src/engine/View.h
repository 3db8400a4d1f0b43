// The view tree: named objects with active flags, children in sibling order, a rectangle and
// components; template copying (instantiate) and deferred destruction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/DrawList.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "engine/Ref.h"

namespace engine {

// One node of the tree. A view owns its children and components; parents and references to it
// are non-owning. Root views are owned by the scene manager (the screen's roots, or the surviving
// roots marked with dontDestroyOnLoad). Create views with View::create; delete them with
// destroy(), which takes effect at the end of the frame.
class View final : public Object {
public:
    // Makes a view under a parent (appended as last child), or a root of the screen being built
    // (or of the current screen) when parent is null. Active, named, with a default rectangle.
    static View& create(std::string name, View* parent = nullptr);

    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name);
    // Free text tag (e.g. "UI" on overlay canvases, read by raycast users).
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    // What the view says in words for automation and screen readers (a round's hint spelled out);
    // empty when it says nothing beyond its label. Copied with the view.
    const std::string& description() const { return description_; }
    void setDescription(std::string text) { description_ = std::move(text); }

    // The own active flag.
    bool activeSelf() const { return active_; }
    // Active and every ancestor active.
    bool activeInHierarchy() const;
    // Shows or hides the view and its subtree (onEnable/onDisable follow; layout and redraw queued).
    void setActive(bool active);

    // The parent, or nullptr for a root.
    View* parent() const { return parent_; }
    // Number of children.
    std::size_t childCount() const { return children_.size(); }
    // Child i in sibling order (drawn first = index 0), nullptr when out of range.
    View* child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    // Index among the parent's children (or among the roots of its scene list).
    int siblingIndex() const;
    // Moves to index i among the siblings (clamped).
    void setSiblingIndex(int i);
    // Moves to the first place among the siblings (drawn first, under the others).
    void setAsFirstSibling() { setSiblingIndex(0); }
    // Moves to the last place among the siblings (drawn last, on top).
    void setAsLastSibling();
    // Moves under a new parent (nullptr: a root of the current screen), as last child. With
    // keepScreenPosition the view keeps its pivot's screen position; otherwise it keeps its
    // local layout values.
    void setParent(View* newParent, bool keepScreenPosition = false);
    // Whether this view is `other` or one of its descendants.
    bool isDescendantOf(const View& other) const;

    // First direct child with the name, or nullptr.
    View* findChild(std::string_view name) const;
    // Descendant by a '/'-separated path of names from this view ("Panel/Title"), or nullptr.
    View* find(std::string_view path) const;
    // First descendant (depth first, this view included) with the name, or nullptr.
    View* findInDescendants(std::string_view name, bool includeInactive = true) const;

    // The view's rectangle transform.
    RectTransform& rect() { return rect_; }
    const RectTransform& rect() const { return rect_; }

    // Adds a component constructed from args; the view owns it. Returns it.
    template <class T, class... A>
    T& addComponent(A&&... args);
    // First component of type T (or derived), or nullptr.
    template <class T>
    T* getComponent() const;
    // First component of type T on this view or its descendants (depth first), or nullptr.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    // First component of type T on this view or its ancestors, or nullptr.
    template <class T>
    T* getComponentInParent() const;
    // Appends every component of type T on this view and its descendants (depth first).
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    // Number of components.
    std::size_t componentCount() const { return components_.size(); }
    // Union of the role bits of the components (detail::ComponentRole): lets per-frame passes skip
    // views that have no graphic, mask, group... without looking at their components.
    std::uint16_t componentRoles() const { return componentRoles_; }
    // The component cast to T when it is one: its role bit first, so a component without the bit
    // costs no dynamic_cast, and none at all for a role's own class. c must not be null.
    template <class T>
    static T* asType(Component* c);
    // Component i, nullptr when out of range.
    Component* component(std::size_t i) const { return i < components_.size() ? components_[i].get() : nullptr; }

    // Deletes the view with its subtree at the end of the frame (onDestroy of every component
    // first). Until then it stays in the tree; destroying twice is harmless.
    void destroy();
    // Whether destroy() was called on it or an ancestor.
    bool isDestroyPending() const;
    // Whether it survives screen changes (it or its root was marked with dontDestroyOnLoad).
    bool survivesSceneChange() const;

    // Path from the root: names joined by '/', each followed by [k] when a sibling shares its name
    // (k = index among the siblings of the same name).
    std::string path() const;

private:
    friend class RectTransform;
    friend class Component;
    friend class SceneManager;
    friend class Engine;
    friend class EventSystem;
    friend View& instantiate(const View& templ, View* parent);
    explicit View(std::string name);

    void attachComponent(std::unique_ptr<Component> c, std::vector<RefSlot*> slots);
    // Brings a component's awake/onEnable/onDisable/start queueing in line with its state.
    void refreshComponent(Component& c);
    // Marks the layout group of this view (if any) dirty.
    void markLayoutDirty();
    // Recomputes componentRoles_ after a component left.
    void refreshRoles();

    // Copies a subtree for instantiate, filling the template-to-copy table.
    static std::unique_ptr<View> cloneTree(const View& src, View* parent, RemapTable& table,
                                           std::vector<Component*>& made);
    // Retargets the reference slots of freshly copied components.
    static void remapCopies(const std::vector<Component*>& made, const RemapTable& table);
    void onActiveChanged(bool nowActive);
    void childListChanged();
    // Clears the draw reach of this view and its ancestors (see drawReach_).
    void invalidateDrawReach();
    std::vector<std::unique_ptr<View>>* siblingList() const;

    std::string name_;
    std::string tag_;
    std::string description_;
    View* parent_ = nullptr;
    std::vector<std::unique_ptr<View>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    RectTransform rect_;
    bool active_ = true;
    bool destroyPending_ = false;
    bool persistentRoot_ = false;
    std::uint16_t componentRoles_ = 0;  // OR of the components' roles()
    // Where this view and its subtree drew in the last draw pass that walked them, without clips
    // (output pixels), together with the rectangles of its raycast targets, while drawReachValid_.
    // Any change that can move or alter that drawing (a rectangle, a graphic's state, the child
    // list, active flags, components) clears the flag of the view and of every ancestor; the draw
    // pass then walks the subtree again. A valid reach wholly outside the clip in effect lets the
    // draw pass skip the subtree (nothing of it shows); a raycast skips a subtree whose valid reach
    // misses its point (nothing of it can be hit). A subtree under a fully transparent group is
    // not walked by the draw pass and keeps no valid reach.
    PixelRect drawReach_;
    bool drawReachValid_ = false;
};

// Deep-copies a template view (its subtree, every component by copy constructor) as the last child
// of parent (a root of the current screen when null), keeping the template's local layout values
// and own active flag. References held by the copied components that point into the template's
// subtree are retargeted to the copy; references to anything else are kept. Awake runs on the
// copy's components (when active) after the whole copy is made.
View& instantiate(const View& templ, View* parent);
// Copies the view of a template component and returns the copy's matching component.
template <class T>
T& instantiate(const T& templComponent, View* parent);

// Deletes a view at the end of the frame (see View::destroy). Null is ignored.
void destroy(View* view);

// ---- template definitions ----

namespace detail {
template <class T>
ClonedComponent cloneComponentAs(const Component& source) {
    ClonedComponent out;
    if constexpr (std::is_copy_constructible_v<T>) {
        SlotCollector collector;
        out.component = std::make_unique<T>(static_cast<const T&>(source));
        out.slots = collector.take();
    }
    return out;
}
}  // namespace detail

template <class T, class... A>
T& View::addComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "addComponent needs a Component type");
    std::unique_ptr<T> made;
    std::vector<RefSlot*> slots;
    {
        detail::SlotCollector collector;
        made = std::make_unique<T>(std::forward<A>(args)...);
        slots = collector.take();
    }
    T& result = *made;
    if constexpr (std::is_copy_constructible_v<T>) detail::setCloner(result, &detail::cloneComponentAs<T>);
    attachComponent(std::move(made), std::move(slots));
    return result;
}

template <class T>
T* View::asType(Component* c) {
    constexpr std::uint16_t role = detail::roleOf<T>();
    if constexpr (role != 0) {
        if (!(c->roles() & role)) return nullptr;
        if constexpr (detail::isRoleClass<T>()) return static_cast<T*>(c);
    }
    return dynamic_cast<T*>(c);
}

template <class T>
T* View::getComponent() const {
    constexpr std::uint16_t role = detail::roleOf<T>();
    if constexpr (role != 0)
        if (!(componentRoles_ & role)) return nullptr;
    for (const auto& c : components_)
        if (T* t = asType<T>(c.get())) return t;
    return nullptr;
}

template <class T>
T* View::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (const auto& ch : children_)
        if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* View::getComponentInParent() const {
    for (const View* v = this; v; v = v->parent_)
        if (T* t = v->getComponent<T>()) return t;
    return nullptr;
}

template <class T>
void View::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    constexpr std::uint16_t role = detail::roleOf<T>();
    if (role == 0 || (componentRoles_ & role))
        for (const auto& c : components_)
            if (T* t = asType<T>(c.get())) out.push_back(t);
    for (const auto& ch : children_) ch->getComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* Component::getComponent() const {
    return view_ ? view_->getComponent<T>() : nullptr;
}

template <class T>
T& instantiate(const T& templComponent, View* parent) {
    const View& templ = templComponent.view();
    std::size_t index = 0;
    for (; index < templ.componentCount(); ++index)
        if (templ.component(index) == &templComponent) break;
    View& copy = instantiate(templ, parent);
    T* result = dynamic_cast<T*>(copy.component(index));
    if (!result) detail::failEmptyRef(typeid(T).name());  // the template component is not copyable
    return *result;
}

}  // namespace engine
