// Screen registration: the persistent hub objects first, then every screen's builder by name.
#include "app/ScreenRegistry.h"

#include "app/TestScene.h"
#include "multiplayer/MultiplayerScenes.h"
#include "multiplayer/PegoraCommManager.h"
#include "screens/match/MatchScene.h"
#include "screens/menus/MenuScenes.h"
#include "screens/menus/SelectBoardScene.h"
#include "shell/PegoraPersistentLayout.h"
#include "shell/PegoraScreenType.h"
#include "tools/board_generator/GeneratorSceneManager.h"

std::string setUpScreens(engine::SceneManager& scenes, const AppOptions& options) {
    registerTestScene(scenes);
    RegisterGeneratorScene(scenes);
    if (options.testScreen) return kTestSceneName;
    // The developer screen needs no hub: it only runs the generator and writes board files.
    if (options.generator) return GeneratorSceneManager::SCENE_NAME;
    // The hub makes its server client while the persistent objects are built.
    PegoraCommManager::InstallForHub(options.serverUrl);
    BuildPegoraPersistentObjects(options.legacyDatabaseDir);
    RegisterMenuScenes(scenes);
    RegisterSelectBoardScene(scenes);
    RegisterMatchScene(scenes);
    RegisterMultiplayerScenes(scenes);
    return std::string(PegoraScreenName(MENU_SCREEN));
}
