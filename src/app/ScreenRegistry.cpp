// Screen registration: the persistent hub objects first, then every screen's builder by name.
#include "app/ScreenRegistry.h"

#include "app/TestScene.h"
#include "platform/Services.h"
#include "screens/menus/MenuScenes.h"
#include "shell/PegoraPersistentLayout.h"
#include "shell/PegoraScreenType.h"

std::string setUpScreens(engine::SceneManager& scenes, const AppOptions& options) {
    registerTestScene(scenes);
    if (options.testScreen) return kTestSceneName;
    BuildPegoraPersistentObjects();
    RegisterMenuScenes(scenes);
    if (options.generator) platform::log().info("The board generator screen is not available in this build yet");
    return std::string(PegoraScreenName(MENU_SCREEN));
}
