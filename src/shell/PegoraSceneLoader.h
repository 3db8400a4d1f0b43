// What the hub needs from the engine's scene management: load a screen by name, name the active one.
#pragma once

#include <string>
#include <string_view>

// Implemented by the engine (and by fakes in tests). Main thread only.
class PegoraSceneLoader {
public:
    virtual ~PegoraSceneLoader() = default;
    // Loads the scene of that name, replacing the current one; everything the old scene built dies
    // with it. An unknown or empty name is the loader's to reject (logged, current scene kept).
    virtual void LoadScene(std::string_view name) = 0;
    // The name of the active scene ("" before the first one is loaded).
    virtual std::string ActiveSceneName() const = 0;
};
