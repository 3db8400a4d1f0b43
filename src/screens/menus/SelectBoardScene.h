// Layout builder of the board selection screen and its registration by name.
#pragma once

namespace engine {
class SceneManager;
}

// Builds "SelectBoardScene" (1080x1920 canvas units): header with the back button, the difficulty's
// name and the sound switch; the two-line legend; the tile area with its hidden tile template;
// page buttons, page caption and the hint hand; run by SelectBoardSceneManager. Called by the
// scene manager while it loads.
void BuildSelectBoardScene();
// Registers the builder under the screen's name ("SelectBoardScene").
void RegisterSelectBoardScene(engine::SceneManager& scenes);
