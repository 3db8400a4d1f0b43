// Enumeration of the active tree for automation, lookups by name or path, simulated touches.
#include "engine/Introspection.h"

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/View.h"

namespace engine {

namespace {
// Visits a view before its children, in child order. An inactive view cuts off its whole subtree,
// and a true from visit unwinds every level at once, so true means "stop", not "found nothing more
// here".
template <class F>
bool walkActive(const View& v, F& visit) {
    if (!v.activeSelf()) return false;
    if (visit(v)) return true;
    for (std::size_t i = 0; i < v.childCount(); ++i)
        if (walkActive(*v.child(i), visit)) return true;
    return false;
}

// Scene roots come before persistent ones, so a search that stops in a scene never reaches the
// persistent roots. Without a running engine nothing is visited.
template <class F>
void walkAll(F& visit) {
    Engine* e = Engine::current();
    if (!e) return;
    for (auto& r : e->scenes().sceneRoots())
        if (walkActive(*r, visit)) return;
    for (auto& r : e->scenes().persistentRoots())
        if (walkActive(*r, visit)) return;
}
}  // namespace

void collectActiveViews(std::vector<ViewInfo>& out) {
    out.clear();
    auto visit = [&](const View& v) {
        ViewInfo info;
        info.view = const_cast<View*>(&v);
        info.path = v.path();
        info.name = v.name();
        info.screenRect = v.rect().screenRect();
        float groups = CanvasGroup::effectiveAlpha(v);
        info.alpha = groups;
        if (auto* label = v.getComponent<Label>()) info.text = label->text();
        if (!v.description().empty()) info.description = v.description();
        if (auto* image = v.getComponent<Image>(); image && !image->sprite().empty()) info.sprite = image->sprite();
        // Replaces the group-only alpha set above: colour alpha 0.5, tint alpha 0.5 and groups 0.8
        // give 0.2. A view without a graphic keeps 0.8.
        if (auto* g = v.getComponent<Graphic>()) info.alpha = g->color().a * g->tint().a * groups;
        info.isButton = v.getComponent<Button>() != nullptr;
        if (auto* s = v.getComponent<Selectable>()) info.interactable = s->isInteractable();
        out.push_back(std::move(info));
        return false;
    };
    walkAll(visit);
}

// With duplicate names the first in walk order wins, a parent before its descendants.
View* findActiveView(std::string_view name) {
    View* found = nullptr;
    auto visit = [&](const View& v) {
        if (v.name() != name) return false;
        found = const_cast<View*>(&v);
        return true;
    };
    walkAll(visit);
    return found;
}

View* findActiveViewByPath(std::string_view path) {
    View* found = nullptr;
    auto visit = [&](const View& v) {
        if (v.path() != path) return false;
        found = const_cast<View*>(&v);
        return true;
    };
    walkAll(visit);
    return found;
}

namespace {
// The sample waits in the input state until the next beginFrame, which takes it after that frame's
// backend events.
void inject(Vec2 p, std::int64_t finger, platform::TouchPhase phase) {
    if (Engine* e = Engine::current()) e->input().inject(platform::TouchEvent{finger, phase, p.x, p.y});
}
}  // namespace

// Both samples can be queued at once: for a finger not yet down, beginFrame reports Began in one
// frame and holds the end back for the next.
void simulateTouch(Vec2 screenPoint, std::int64_t fingerId) {
    inject(screenPoint, fingerId, platform::TouchPhase::Began);
    inject(screenPoint, fingerId, platform::TouchPhase::Ended);
}

void simulateTouchDown(Vec2 screenPoint, std::int64_t fingerId) {
    inject(screenPoint, fingerId, platform::TouchPhase::Began);
}

// Moves queued for the same frame merge: a held touch at x 10 moved to 20 and then 35 shows one
// Moved with delta 25. Moves of a finger that is not down are discarded.
void simulateTouchMove(Vec2 screenPoint, std::int64_t fingerId) {
    inject(screenPoint, fingerId, platform::TouchPhase::Moved);
}

void simulateTouchUp(Vec2 screenPoint, std::int64_t fingerId) {
    inject(screenPoint, fingerId, platform::TouchPhase::Ended);
}

}  // namespace engine
