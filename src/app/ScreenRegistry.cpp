// Screen registration: the persistent hub objects first, then every screen's builder by name.
#include "app/ScreenRegistry.h"

#include <iterator>

#include "app/TestScene.h"
#include "engine/Scene.h"
#include "multiplayer/MultiplayerScenes.h"
#include "multiplayer/PegoraCommManager.h"
#include "multiplayer/PegoraTwoPlayerMatchMode.h"
#include "screens/match/MatchScene.h"
#include "screens/menus/FreePlayScene.h"
#include "screens/menus/MenuScenes.h"
#include "screens/menus/SelectBoardScene.h"
#include "screens/menus/StatisticsScene.h"
#include "shell/PegoraPersistentLayout.h"
#include "shell/PegoraScreenType.h"
#include "tools/board_generator/GeneratorSceneManager.h"

namespace {

// The layout builder of each screen of PEGORA_SCREENS, registered under the screen's scene name.
struct ScreenBuilder {
    PegoraScreenType type;
    void (*build)();
};
constexpr ScreenBuilder kScreenBuilders[] = {
    {MENU_SCREEN, &BuildMenuScene},
    {SELECTBOARD_SCREEN, &BuildSelectBoardScene},
    {MATCH_SCREEN, &BuildMatchScene},
    {HOW_TO_PLAY, &BuildHowToPlayScene},
    {MULTIPLAYER_SCREEN, &BuildMultiplayerScene},
    {JOINING_MATCH, &BuildJoiningMatchScene},
    {STATISTICS_SCREEN, &BuildStatisticsScene},
    {FREEPLAY_SCREEN, &BuildFreePlayScene},
};
static_assert([] {
    if (std::size(kScreenBuilders) != PEGORA_SCREENS.size()) return false;
    for (std::size_t i = 0; i < PEGORA_SCREENS.size(); ++i)
        if (kScreenBuilders[i].type != PEGORA_SCREENS[i].type) return false;
    return true;
}(), "one builder per screen, in the screen table's order");

}  // namespace

std::string setUpScreens(engine::SceneManager& scenes, const AppOptions& options) {
    registerTestScene(scenes);
    RegisterGeneratorScene(scenes);
    if (options.testScreen) return kTestSceneName;
    // The developer screen needs no hub: it only runs the generator and writes board files.
    if (options.generator) return GeneratorSceneManager::SCENE_NAME;
    // The hub makes its server client while the persistent objects are built.
    PegoraCommManager::InstallForHub(options.serverUrl);
    PegoraTwoPlayerMatchMode::InstallTwoPlayerMatchMode();
    BuildPegoraPersistentObjects(options.legacyDatabaseDir);
    for (const ScreenBuilder& screen : kScreenBuilders)
        scenes.registerScene(std::string(PegoraScreenName(screen.type)), screen.build);
    return std::string(PegoraScreenName(MENU_SCREEN));
}
