// The game's start-up in a browser page: the data folder from IndexedDB, then the services, the
// canvas window, the engine and the browser-driven loop, all owned for the life of the page.
#include "app/AppMain.h"

#include <emscripten.h>

#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Automation.h"
#include "app/BrowserLoop.h"
#include "app/PlatformPump.h"
#include "app/ScreenRegistry.h"
#include "app/ServiceSetup.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "platform/Services.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlDevice.h"
#include "platform/web/SyncedPreferenceStore.h"
#include "platform/web/WebDataFolder.h"
#include "platform/web/WebDevice.h"
#include "platform/web/WebEventAnalytics.h"
#include "platform/web/WebHttpClient.h"
#include "platform/web/WebWindow.h"

namespace {

constexpr const char* kPackageIdentifier = "com.pegora.game";
// Where the page keeps its data folder (IndexedDB) and finds the packaged assets (the data file).
constexpr const char* kDataFolder = "/data";
constexpr const char* kAssetFolder = "/assets";

// Everything the game needs for the life of the page. Start-up returns to the browser before the
// first frame, so nothing of the game may live on a start-up function's stack.
struct WebGame {
    AppOptions options;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<platform::web::SyncedPreferenceStore> prefs;
    std::unique_ptr<platform::web::WebEventAnalytics> eventAnalytics;
    std::unique_ptr<platform::web::WebWindow> window;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<BrowserLoop> loop;
    bool firstDrawTold = false;
};

WebGame* game = nullptr;

// The match server is the page's own origin, so the page needs no cross-origin requests.
std::string sameOriginServerUrl() {
    char origin[1024] = {};
    EM_ASM({ stringToUTF8(location.origin, $0, $1); }, origin, sizeof origin);
    return std::string(origin) + "/drovikapi/PegoraAPI";
}

// The page's CSS size in pixels: the window's size before the canvas style takes over.
void viewportSize(int& width, int& height) {
    width = EM_ASM_INT({ return window.innerWidth; });
    height = EM_ASM_INT({ return window.innerHeight; });
}

void startGame(bool loaded) {
    WebGame& g = *game;
    try {
        if (!loaded) platform::log().error("Data folder not read from IndexedDB; this run keeps its data in memory");
        g.services = std::make_unique<AppServices>(g.options);
        auto& s = platform::services();
        g.prefs = std::make_unique<platform::web::SyncedPreferenceStore>(*s.prefs);
        s.prefs = g.prefs.get();
        g.eventAnalytics =
            std::make_unique<platform::web::WebEventAnalytics>(*s.eventAnalytics, g.services->eventAnalyticsPath());
        s.eventAnalytics = g.eventAnalytics.get();
        g.services->setHttp(std::make_unique<platform::web::WebHttpClient>());
        platform::log().info("Match server URL: " + g.options.serverUrl);

        platform::sdl::SdlWindowOptions windowOptions;
        viewportSize(windowOptions.width, windowOptions.height);
        windowOptions.renderer.assetDir = g.services->assetDir();
        std::string error;
        g.window = platform::web::WebWindow::open(windowOptions, error);
        if (!g.window) throw std::runtime_error("cannot open the canvas: " + error);
        platform::sdl::SdlDeviceSettings deviceSettings;
        deviceSettings.packageIdentifier = kPackageIdentifier;
        deviceSettings.languageOverride = g.options.language;
        g.services->setDevice(std::make_unique<platform::web::WebDevice>(std::make_unique<platform::sdl::SdlDevice>(
            g.window->sdlWindow().sdlWindow(), deviceSettings)));
        g.services->setAudio(std::make_unique<platform::sdl::SdlAudio>(g.services->assetDir() + "/sounds"));

        g.engine = std::make_unique<engine::Engine>(*g.window);
        installPlatformPump();
        const std::string first = setUpScreens(g.engine->scenes(), g.options);
        g.engine->scenes().loadScene(first);
        g.loop = std::make_unique<BrowserLoop>(*g.engine);
        g.loop->start();
    } catch (const std::exception& e) {
        platform::log().error(std::string("Cannot start: ") + e.what());
        EM_ASM({ if (Module.pegoraFailed) Module.pegoraFailed(); });
    }
}

}  // namespace

// What the page tells its tests and benchmarks.
extern "C" {
// Frames run and drawn so far, for the page's tests and benchmarks.
EMSCRIPTEN_KEEPALIVE double pegora_web_frames() { return game && game->loop ? double(game->loop->frames()) : 0; }
EMSCRIPTEN_KEEPALIVE double pegora_web_draws() { return game && game->engine ? double(game->engine->drawCount()) : 0; }
// The active screen's name ("" before the first); the text stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* pegora_web_screen() {
    static std::string name;
    name = game && game->engine ? game->engine->scenes().activeSceneName() : std::string();
    return name.c_str();
}
// The views active in the hierarchy as JSON, as the automation's "tree" command lists them, with
// rectangles in canvas pixels; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* pegora_web_tree() {
    static std::string tree;
    tree = game && game->engine ? describeActiveViews().dump() : std::string("[]");
    return tree.c_str();
}
// Writes done of the data folder to IndexedDB, started and finished.
EMSCRIPTEN_KEEPALIVE int pegora_web_syncs_started() { return platform::web::dataSyncsStarted(); }
EMSCRIPTEN_KEEPALIVE int pegora_web_syncs_finished() { return platform::web::dataSyncsFinished(); }
}

int runApp(const AppOptions& options) {
    game = new WebGame();  // lives as long as the page
    game->options = options;
    game->options.dataDir = kDataFolder;
    if (game->options.assetDir.empty()) game->options.assetDir = kAssetFolder;
    if (game->options.serverUrl.empty()) game->options.serverUrl = sameOriginServerUrl();
    platform::web::mountDataFolder(kDataFolder, startGame);
    return 0;  // the page keeps running: the browser calls the game from now on
}
