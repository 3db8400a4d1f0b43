// Layout builders of the multiplayer lobby and the joining screen, and their registration by name.
#pragma once

namespace engine {
class SceneManager;
}

// Builds "MultiplayerScene": header with back button, title and sound switch, the online record,
// the mode's explanation, the private-code block that opens under its check box, and the play
// button; run by MultiplayerSceneManager.
void BuildMultiplayerScene();
// Builds "JoiningMatchScene": the waiting message, a row of pin holes that light up one by one,
// and the cancel button; run by JoingMatchSceneManager.
void BuildJoiningMatchScene();
// Registers both builders under their screen names.
void RegisterMultiplayerScenes(engine::SceneManager& scenes);
