// Layout builder of the match screen ("MatchScene") and its registration by name.
#pragma once

namespace engine {
class SceneManager;
}

// Builds "MatchScene" at the 1080x1920 reference: top menu (exit, header, help), the clock and the
// covered solution row, the scrolling list of round rows, the available pins and the finish
// button, the end panel, and the four templates (round row, available pin, solution pin, moving
// pin). Wires every layout reference of MatchSceneManager, whose set-up runs after the builder.
// Called by the scene manager while it loads the screen; needs the hub's persistent objects.
void BuildMatchScene();
// Registers the builder under the match screen's name ("MatchScene").
void RegisterMatchScene(engine::SceneManager& scenes);
