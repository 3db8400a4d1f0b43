// Screens loaded by name from a registry of layout builders; objects that survive screen changes.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class View;
class Component;

// Builds one screen: creates its root views (View::create with no parent), their components and
// wires the controllers' layout references, the way a scene file would. awake() of the components
// it adds runs after it returns.
using SceneBuilder = std::function<void()>;

// Owns the root views: the current screen's and the surviving ones. Loading a screen happens at the
// end of the frame: the current screen's roots are destroyed (surviving roots stay), then the
// builder runs and the name becomes active.
class SceneManager {
public:
    SceneManager();
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Registers (or replaces) the builder of a screen name.
    void registerScene(std::string name, SceneBuilder builder);
    // Whether a builder is registered under the name.
    bool hasScene(std::string_view name) const;
    // Asks for the screen to be loaded at the end of the frame (the last request of a frame wins).
    // An unknown name is logged as an error and changes nothing.
    void loadScene(std::string_view name);
    // Name of the screen on show ("" before the first load).
    const std::string& activeSceneName() const { return activeName_; }
    // Whether a load waits for the end of the frame.
    bool loadPending() const { return !pendingName_.empty(); }
    // Whether a builder is running now.
    bool building() const { return building_; }

    // Marks a view's root to survive screen changes (a non-root view is first made a root).
    void dontDestroyOnLoad(View& view);

    // The current screen's roots, in order.
    const std::vector<std::unique_ptr<View>>& sceneRoots() const { return sceneRoots_; }
    // The surviving roots, in order.
    const std::vector<std::unique_ptr<View>>& persistentRoots() const { return persistentRoots_; }

    // Engine-internal: performs a pending load; returns true when one was done.
    bool applyPendingLoad();
    // Engine-internal: deletes every root (at shutdown).
    void clearAll();

private:
    friend class View;
    friend class Engine;
    friend View& instantiate(const View& templ, View* parent);
    std::vector<std::unique_ptr<View>>& listOf(const View& root);
    void adoptRoot(std::unique_ptr<View> root);
    std::unique_ptr<View> releaseRoot(View& root);

    std::unordered_map<std::string, SceneBuilder> builders_;
    std::vector<std::unique_ptr<View>> sceneRoots_;
    std::vector<std::unique_ptr<View>> persistentRoots_;
    std::string activeName_;
    std::string pendingName_;
    bool building_ = false;
};

// Shortcuts to the running engine's scene manager.
// Loads a screen by name at the end of the frame.
void loadScene(std::string_view name);
// Name of the active screen.
const std::string& activeSceneName();
// Marks a view's root to survive screen changes.
void dontDestroyOnLoad(View& view);

}  // namespace engine
