// A small screen that exercises the engine (shapes, text, a button, an input field, a sound) and
// stands in as the first screen while the game's screens are not registered.
#pragma once

#include <string>

namespace engine {
class SceneManager;
}

// Name under which the test screen is registered.
inline constexpr const char* kTestSceneName = "EngineTestScene";

// Registers the test screen. Its views: "Background", "Title", "TapBtn" (a button whose label
// "TapLabel" counts taps and which plays the clip "btnpress"), "NameField" (an input field),
// "Pins" with a row of coloured ellipses.
void registerTestScene(engine::SceneManager& scenes);
