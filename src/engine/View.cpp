// The view tree: creation, activation, sibling order, reparenting, lookup, paths, copying.
#include "engine/View.h"

#include <algorithm>
#include <string>
#include <typeinfo>

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Graphic.h"
#include "engine/LayoutGroup.h"
#include "engine/Selectable.h"
#include "engine/Scene.h"
#include "platform/Services.h"

namespace engine {

// Builds and edits a tree of views in which a parent's vector, or a root list of the scene
// manager, owns each node. Structural edits go through a common tail: ownership and parent_
// change, cached draw reaches up to the root are dropped, the engine is told and layout marked
// dirty. Lifecycle callbacks run from refreshComponent, which compares a component's flags with
// the view's effective active state. While the engine holds awakes it only queues, and instantiate
// relies on this to finish and retarget a whole copy before its components wake. Many paths
// tolerate a null Engine::current() by skipping the notification.
void detail::setCloner(Component& c, ComponentCloner cloner) { c.cloner_ = cloner; }

// Tests by dynamic_cast, so a derived class gets its base's bit and one component can carry
// several: a Graphic that is also a PointerHandler gets both. View::asType trusts the result: a
// missing bit yields null without a cast, and a role's own class is reached by static_cast. A role
// without a test here would never be found.
std::uint16_t detail::classifyComponent(const Component& c) {
    std::uint16_t roles = 0;
    if (dynamic_cast<const Graphic*>(&c)) roles |= roleGraphic;
    if (dynamic_cast<const Canvas*>(&c)) roles |= roleCanvas;
    if (dynamic_cast<const CanvasGroup*>(&c)) roles |= roleCanvasGroup;
    if (dynamic_cast<const RectMask*>(&c)) roles |= roleRectMask;
    if (dynamic_cast<const LayoutGroup*>(&c)) roles |= roleLayoutGroup;
    if (dynamic_cast<const LayoutElement*>(&c)) roles |= roleLayoutElement;
    if (dynamic_cast<const ContentSizeFitter*>(&c)) roles |= roleContentSizeFitter;
    if (dynamic_cast<const Selectable*>(&c)) roles |= roleSelectable;
    if (dynamic_cast<const PointerHandler*>(&c)) roles |= rolePointerHandler;
    if (dynamic_cast<const DragHandler*>(&c)) roles |= roleDragHandler;
    if (dynamic_cast<const ScrollHandler*>(&c)) roles |= roleScrollHandler;
    return roles;
}

View::View(std::string name) : name_(std::move(name)), rect_(*this) {}

View::~View() {
    detail::releaseAnchor(*this);
    // Children and components go with the vectors; their anchors are cleared by tearDown or by
    // their own destructors.
}

View& View::create(std::string name, View* parent) {
    Engine& e = Engine::instance();
    // Uses new directly because the constructor is private, out of reach of std::make_unique.
    std::unique_ptr<View> made(new View(std::move(name)));
    // Taken before the pointer is moved away; the heap object keeps its address, so the reference
    // stays valid for the return.
    View& v = *made;
    if (parent) {
        made->parent_ = parent;
        parent->children_.push_back(std::move(made));
        parent->childListChanged();
    } else {
        e.scenes().adoptRoot(std::move(made));
    }
    e.requestRedraw();
    return v;
}

void View::setName(std::string name) { name_ = std::move(name); }

bool View::activeInHierarchy() const {
    for (const View* v = this; v; v = v->parent_)
        if (!v->active_) return false;
    return true;
}

void View::setActive(bool active) {
    if (active_ == active) return;
    // Must be read before the flag flips. Under an inactive ancestor both readings are false, so
    // the flag changes but no component callback runs.
    bool before = activeInHierarchy();
    active_ = active;
    invalidateDrawReach();
    if (Engine* e = Engine::current()) e->noteTreeChanged();
    bool after = activeInHierarchy();
    if (before != after) onActiveChanged(after);
    // Runs even when the effective state did not change, since the parent's layout group has to be
    // marked dirty for the flag itself.
    if (parent_) parent_->childListChanged();
    if (Engine* e = Engine::current()) e->requestRedraw();
}

void View::onActiveChanged(bool nowActive) {
    // Index loops: callbacks may add components or children.
    for (std::size_t i = 0; i < components_.size(); ++i) refreshComponent(*components_[i]);
    // A child whose own flag is off was inactive before and stays so, hence its whole subtree is
    // skipped.
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->active_) children_[i]->onActiveChanged(nowActive);
}

void View::refreshComponent(Component& c) {
    Engine* e = Engine::current();
    if (!e) return;
    // While awakes are held no callback may run, not even onDisable; the component is only queued.
    if (e->holdingAwakes()) {
        e->queueAwake(c);
        return;
    }
    if (!activeInHierarchy()) {
        // enabledCalled_ pairs the callbacks: a component that never got onEnable gets no
        // onDisable, and repeated refreshes call nothing twice.
        if (c.enabledCalled_) {
            c.enabledCalled_ = false;
            c.onDisable();
        }
        return;
    }
    if (!c.awoken_) {
        // Set before the call, so a refresh triggered from inside awake does not run awake a
        // second time.
        c.awoken_ = true;
        c.awake();
    }
    // Evaluated afresh because awake may have disabled the component, deactivated the view or
    // moved the component off it.
    bool want = c.enabled_ && activeInHierarchy() && c.view_ == this;
    if (want && !c.enabledCalled_) {
        c.enabledCalled_ = true;
        c.onEnable();
        if (!c.started_) e->queueStart(c);
    } else if (!want && c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.onDisable();
    }
}

// Returns the vector that owns this view, so index code treats children and roots alike. Null only
// for a root without a current engine.
std::vector<std::unique_ptr<View>>* View::siblingList() const {
    if (parent_) return &parent_->children_;
    Engine* e = Engine::current();
    return e ? &e->scenes().listOf(*this) : nullptr;
}

int View::siblingIndex() const {
    auto* list = siblingList();
    if (!list) return 0;
    for (std::size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == this) return static_cast<int>(i);
    return 0;
}

void View::setSiblingIndex(int target) {
    auto* list = siblingList();
    // The empty check also guards the clamp below, whose upper bound would otherwise be -1, under
    // its lower bound.
    if (!list || list->empty()) return;
    int from = siblingIndex();
    // With three siblings, a target of 9 becomes 2 and -1 becomes 0.
    int to = std::clamp(target, 0, static_cast<int>(list->size()) - 1);
    if (from == to) return;
    // Ownership is taken out first; erasing the slot while it still held the pointer would delete
    // this view.
    auto moved = std::move((*list)[static_cast<std::size_t>(from)]);
    list->erase(list->begin() + from);
    // The index counts after the removal, so the view ends exactly at it: moving A to 2 in A, B,
    // C, D leaves B, C, D, then gives B, C, A, D.
    list->insert(list->begin() + to, std::move(moved));
    // Told here directly because a root has no parent whose childListChanged would do it.
    if (Engine* e = Engine::current()) e->noteTreeChanged();
    if (parent_) parent_->childListChanged();
    if (Engine* e = Engine::current()) e->requestRedraw();
}

void View::setAsLastSibling() {
    auto* list = siblingList();
    if (list) setSiblingIndex(static_cast<int>(list->size()) - 1);
}

bool View::isDescendantOf(const View& other) const {
    for (const View* v = this; v; v = v->parent_)
        if (v == &other) return true;
    return false;
}

void View::setParent(View* newParent, bool keepScreenPosition) {
    // Same parent means only a move to last place; a root given null again keeps its place.
    if (newParent == parent_) {
        if (newParent) setAsLastSibling();
        return;
    }
    // isDescendantOf counts the view itself, so this also refuses a view as its own parent. A
    // cycle would make the upward parent walks endless.
    if (newParent && newParent->isDescendantOf(*this)) {
        platform::log().error("engine: setParent would make '" + name_ + "' its own descendant; ignored");
        return;
    }
    Engine& e = Engine::instance();
    // Read while the old parent still applies; the same local values may give another position
    // under the new one.
    Vec2 screenPos = keepScreenPosition ? rect_.position() : Vec2{};
    bool before = activeInHierarchy();
    View* oldParent = parent_;
    std::unique_ptr<View> self;
    if (oldParent) {
        auto& list = oldParent->children_;
        auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
        // Relies on the invariant that a view with parent_ set is in that parent's children_. From
        // here until the insertion below, self is the sole owner.
        self = std::move(*it);
        list.erase(it);
    } else {
        self = e.scenes().releaseRoot(*this);
    }
    // Survival is read from the root alone, so the mark is dropped on every move, including one
    // that makes the view a root.
    persistentRoot_ = false;
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(std::move(self));
    else e.scenes().adoptRoot(std::move(self));
    rect_.invalidate();
    if (oldParent) oldParent->childListChanged();
    if (newParent) newParent->childListChanged();
    bool after = activeInHierarchy();
    if (before != after) onActiveChanged(after);
    // Comes last, so it also overrides movement caused by the activation callbacks.
    if (keepScreenPosition) rect_.setPosition(screenPos);
    e.requestRedraw();
}

View* View::findChild(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

// Takes the first match at each step without backtracking: if the first "Panel" has no "Title", a
// second "Panel" is not tried. An empty path returns this view, and "Panel/" gives the same result
// as "Panel".
View* View::find(std::string_view path) const {
    const View* v = this;
    while (v && !path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        v = v->findChild(part);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<View*>(v);
}

View* View::findInDescendants(std::string_view name, bool includeInactive) const {
    // Checks own flags on the way down, so inactive ancestors of the starting view do not matter.
    if (!includeInactive && !active_) return nullptr;
    if (name_ == name) return const_cast<View*>(this);
    for (const auto& c : children_)
        if (View* f = c->findInDescendants(name, includeInactive)) return f;
    return nullptr;
}

void View::destroy() {
    if (Engine* e = Engine::current()) e->queueDestroy(*this);
}

bool View::isDestroyPending() const {
    for (const View* v = this; v; v = v->parent_)
        if (v->destroyPending_) return true;
    return false;
}

bool View::survivesSceneChange() const {
    const View* v = this;
    while (v->parent_) v = v->parent_;
    return v->persistentRoot_;
}

namespace {
// Appends "name" or "name[k]" for a view among its siblings.
void appendPathPart(std::string& out, const View& v, const std::vector<const View*>& siblings) {
    int sameName = 0, index = 0;
    for (const View* s : siblings) {
        if (s->name() != v.name()) continue;
        // The index is the number of same-named siblings seen before this one: for Row, Gap, Row
        // the parts are Row[0], Gap and Row[1].
        if (s == &v) index = sameName;
        ++sameName;
    }
    out += v.name();
    if (sameName > 1) out += "[" + std::to_string(index) + "]";
}
}  // namespace

std::string View::path() const {
    std::vector<const View*> chain;
    for (const View* v = this; v; v = v->parent_) chain.push_back(v);
    std::string out;
    std::vector<const View*> siblings;
    // The chain was collected from the view upwards, so it is read backwards to start at the root.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const View* v = *it;
        siblings.clear();
        if (v->parent_) {
            for (const auto& c : v->parent_->children_) siblings.push_back(c.get());
        } else if (Engine* e = Engine::current()) {
            // Roots of the screen and surviving roots form one name space.
            for (const auto& r : e->scenes().sceneRoots()) siblings.push_back(r.get());
            for (const auto& r : e->scenes().persistentRoots()) siblings.push_back(r.get());
        }
        if (!out.empty()) out += '/';
        appendPathPart(out, *v, siblings);
    }
    return out;
}

void View::attachComponent(std::unique_ptr<Component> c, std::vector<RefSlot*> slots) {
    Component& comp = *c;
    // Set before refreshComponent, which enables a component only if its view_ is this view.
    comp.view_ = this;
    for (RefSlot* s : slots) s->owner_ = &comp;
    comp.slots_ = std::move(slots);
    comp.roles_ = detail::classifyComponent(comp);
    componentRoles_ |= comp.roles_;
    components_.push_back(std::move(c));
    invalidateDrawReach();
    if (parent_) parent_->markLayoutDirty();
    if (Engine* e = Engine::current()) e->noteTreeChanged();
    // Follows the bookkeeping, so awake and onEnable already find the component through
    // getComponent, which depends on the role bits.
    refreshComponent(comp);
    if (Engine* e = Engine::current()) e->requestRedraw();
}

void View::markLayoutDirty() {
    if (!(componentRoles_ & detail::roleLayoutGroup)) return;
    for (auto& c : components_)
        if (auto* g = asType<LayoutGroup>(c.get())) g->markDirty();
}

void View::refreshRoles() {
    // Rebuilt from zero because a bit cannot simply be cleared when a component leaves: another
    // one may carry the same role.
    componentRoles_ = 0;
    for (auto& c : components_) componentRoles_ |= c->roles_;
}

void View::invalidateDrawReach() {
    // Up to the root every time: a subtree skipped by the draw pass may hold valid reaches below
    // an invalid one, so stopping at the first invalid ancestor is not safe. Depth is small.
    for (View* v = this; v; v = v->parent_) v->drawReachValid_ = false;
}

void View::childListChanged() {
    invalidateDrawReach();
    markLayoutDirty();
    if (Engine* e = Engine::current()) {
        e->noteTreeChanged();
        e->requestRedraw();
    }
}

void destroy(View* view) {
    if (view) view->destroy();
}

// ---- instantiate ----

std::unique_ptr<View> View::cloneTree(const View& src, View* parent, RemapTable& table,
                                      std::vector<Component*>& made) {
    // The copy's persistentRoot_ and destroyPending_ keep their defaults, so neither mark passes
    // from the template.
    std::unique_ptr<View> v(new View(src.name_));
    v->tag_ = src.tag_;
    v->description_ = src.description_;
    v->active_ = src.active_;
    v->parent_ = parent;
    RectTransform& r = v->rect_;
    r.anchorMin_ = src.rect_.anchorMin_;
    r.anchorMax_ = src.rect_.anchorMax_;
    r.pivot_ = src.rect_.pivot_;
    r.anchoredPosition_ = src.rect_.anchoredPosition_;
    r.sizeDelta_ = src.rect_.sizeDelta_;
    r.localScale_ = src.rect_.localScale_;
    table[&src] = v.get();
    for (const auto& sc : src.components_) {
        detail::ClonedComponent cloned;
        if (sc->cloner_) cloned = sc->cloner_(*sc);
        // Covers both a missing cloner, as for types without a copy constructor, and a cloner that
        // returned nothing. The copy then has fewer components, which shifts later indices.
        if (!cloned.component) {
            const Component& uncopyable = *sc;
            platform::log().error(std::string("engine: component ") + typeid(uncopyable).name() + " of view '" +
                                  src.name_ + "' is not copyable; left out of the copy");
            continue;
        }
        Component& c = *cloned.component;
        c.view_ = v.get();
        c.cloner_ = sc->cloner_;
        c.roles_ = sc->roles_;  // same dynamic type as the source
        v->componentRoles_ |= c.roles_;
        for (RefSlot* s : cloned.slots) s->owner_ = &c;
        c.slots_ = std::move(cloned.slots);
        // Views and components share one table, so references to either kind can be retargeted.
        table[sc.get()] = &c;
        made.push_back(&c);
        v->components_.push_back(std::move(cloned.component));
    }
    for (const auto& child : src.children_) v->children_.push_back(cloneTree(*child, v.get(), table, made));
    return v;
}

// A separate pass after the full copy, because a component may refer to a view or component copied
// later than itself.
void View::remapCopies(const std::vector<Component*>& made, const RemapTable& table) {
    for (Component* c : made)
        for (RefSlot* s : c->slots_) s->remap(table);
}

View& instantiate(const View& templ, View* parent) {
    Engine& e = Engine::instance();
    // Held until the copy is linked in and queued, so no awake sees a half-built tree or a
    // reference still pointing into the template.
    e.holdAwakes();
    RemapTable table;
    std::vector<Component*> made;
    std::unique_ptr<View> copy = View::cloneTree(templ, parent, table, made);
    View::remapCopies(made, table);
    View& result = *copy;
    if (parent) {
        // Inserted only after cloning: if parent lies inside the template, an earlier insertion
        // would grow a child list cloneTree is still walking.
        parent->children_.push_back(std::move(copy));
        parent->childListChanged();
    } else {
        e.scenes().adoptRoot(std::move(copy));
    }
    // The order is the one cloneTree recorded: a view's components before those of its children.
    for (Component* c : made) e.queueAwake(*c);
    e.requestRedraw();
    e.releaseAwakes();
    return result;
}

}  // namespace engine
