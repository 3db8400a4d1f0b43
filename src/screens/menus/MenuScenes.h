// Layout builders of the main menu and how-to-play screens, and their registration by name.
#pragma once

namespace engine {
class SceneManager;
}

// Builds "MenuScene": title with a sample code row, the four difficulty buttons, how-to-play and
// multiplayer buttons, run by MenuSceneManager. Called by the scene manager while it loads.
void BuildMenuScene();
// Builds "HowToPlay": header with the page title and close button, one rule page per row of
// HOW_TO_PLAY_PAGES (the third with an example board drawn with the pin sprites), page buttons and
// one indicator per page, run by HowtoplaySceneManager.
void BuildHowToPlayScene();
// Registers both builders under their screen names ("MenuScene", "HowToPlay").
void RegisterMenuScenes(engine::SceneManager& scenes);
