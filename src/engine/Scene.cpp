// Screen registry and switching; the root lists of the current screen and of surviving objects.
#include "engine/Scene.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/View.h"
#include "platform/Services.h"

namespace engine {

namespace {
// Root lists changed: the engine collects its update list again.
void rootsChanged() {
    // Does nothing when no engine is current, a case clearAll also allows for.
    if (Engine* e = Engine::current()) e->noteTreeChanged();
}
}  // namespace

SceneManager::SceneManager() = default;

SceneManager::~SceneManager() = default;

void SceneManager::registerScene(std::string name, SceneBuilder builder) {
    builders_[std::move(name)] = std::move(builder);
}

bool SceneManager::hasScene(std::string_view name) const {
    return builders_.find(std::string(name)) != builders_.end();
}

void SceneManager::loadScene(std::string_view name) {
    if (!hasScene(name)) {
        platform::log().error("engine: no screen named '" + std::string(name) + "'; load ignored");
        return;
    }
    pendingName_ = std::string(name);
}

// The flag on the view decides which list is searched, so it must match the list that holds the
// view. Code that moves a root between lists takes it out first and changes the flag afterwards.
std::vector<std::unique_ptr<View>>& SceneManager::listOf(const View& root) {
    return root.persistentRoot_ ? persistentRoots_ : sceneRoots_;
}

void SceneManager::adoptRoot(std::unique_ptr<View> root) {
    root->parent_ = nullptr;
    root->persistentRoot_ = false;
    // The rectangle was computed against the former parent, so the cached values of the whole
    // subtree have to go.
    root->rect_.invalidate();
    sceneRoots_.push_back(std::move(root));
    rootsChanged();
}

std::unique_ptr<View> SceneManager::releaseRoot(View& root) {
    auto& list = listOf(root);
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &root; });
    // A view in neither root list, such as one that still has a parent, yields nullptr and leaves
    // ownership as it was.
    if (it == list.end()) return nullptr;
    std::unique_ptr<View> out = std::move(*it);
    list.erase(it);
    rootsChanged();
    return out;
}

void SceneManager::dontDestroyOnLoad(View& view) {
    if (view.parent()) view.setParent(nullptr, true);
    if (view.persistentRoot_) return;
    std::unique_ptr<View> owned = releaseRoot(view);
    if (!owned) return;
    // Set only after releaseRoot: with the flag already true, listOf would search persistentRoots_
    // and miss the view.
    owned->persistentRoot_ = true;
    persistentRoots_.push_back(std::move(owned));
    rootsChanged();
}

bool SceneManager::applyPendingLoad() {
    if (pendingName_.empty()) return false;
    std::string name = std::move(pendingName_);
    // Emptied before the builder runs, so a loadScene call made by the builder is kept as a new
    // request for a later applyPendingLoad.
    pendingName_.clear();
    auto it = builders_.find(name);
    if (it == builders_.end()) return false;
    Engine& e = Engine::instance();
    // Tear the whole screen down before deleting anything, so onDestroy callbacks still see a
    // consistent tree; then delete it.
    for (auto& root : sceneRoots_) e.tearDown(*root);
    // The roots are moved to a local list first, so code running in their destructors finds
    // sceneRoots_ empty and not half cleared.
    std::vector<std::unique_ptr<View>> old = std::move(sceneRoots_);
    sceneRoots_.clear();
    old.clear();
    rootsChanged();
    // Set before the builder runs, so activeSceneName() already gives the new name inside it.
    activeName_ = name;
    SceneBuilder builder = it->second;  // a builder may re-register screens
    e.holdAwakes();
    building_ = true;
    builder();
    building_ = false;
    e.releaseAwakes();
    e.requestRedraw();
    e.requestLayout();
    return true;
}

// Both lists are torn down before either is deleted, so a callback in one can still reach views of
// the other. With no engine the teardown is skipped and the views are just deleted.
void SceneManager::clearAll() {
    Engine* e = Engine::current();
    if (e) {
        for (auto& root : sceneRoots_) e->tearDown(*root);
        for (auto& root : persistentRoots_) e->tearDown(*root);
    }
    sceneRoots_.clear();
    persistentRoots_.clear();
    rootsChanged();
}

void loadScene(std::string_view name) { Engine::instance().scenes().loadScene(name); }

const std::string& activeSceneName() { return Engine::instance().scenes().activeSceneName(); }

void dontDestroyOnLoad(View& view) { Engine::instance().scenes().dontDestroyOnLoad(view); }

}  // namespace engine
