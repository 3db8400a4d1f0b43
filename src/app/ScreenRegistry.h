// Which screens the program registers with the engine, and which one opens first.
#pragma once

#include <string>

#include "app/Options.h"

namespace engine {
class SceneManager;
}

// Builds the objects that live for the whole run (hub, message, sound and texture managers),
// registers every screen, and returns the name of the first screen to load: the main menu, or the
// engine test screen with --test-screen. Needs a running engine.
std::string setUpScreens(engine::SceneManager& scenes, const AppOptions& options);
