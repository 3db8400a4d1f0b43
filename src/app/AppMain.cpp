// The game's start-up wiring: which backend, which services, which first screen.
#include "app/AppMain.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "app/Automation.h"
#include "app/PlatformPump.h"
#include "app/ServiceSetup.h"
#include "app/ScreenRegistry.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "multiplayer/PegoraCommManager.h"
#include "platform/EnvDevice.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/headless/RecordingAudio.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlDevice.h"
#include "platform/sdl/SdlWindow.h"

namespace {

// The app's identifier: the store's package name, the desktop entry's and icon's name
// (com.pegora.game.desktop) and the window's class that ties the window to that entry.
constexpr const char* kPackageIdentifier = "com.pegora.game";

// Taken during static initialisation, just before main(): the start of the start-up probe.
const auto kProgramStart = std::chrono::steady_clock::now();

// With no language option the device passes through unwrapped. Only the headless branch uses this;
// the SDL device takes the same option through its settings.
std::unique_ptr<platform::Device> withLanguage(std::unique_ptr<platform::Device> device, const AppOptions& o) {
    if (o.language.empty()) return device;
    return std::make_unique<LanguageOverrideDevice>(std::move(device), o.language);
}

// Shared by both backends. `recording` and `headless` are null for the SDL window, and the
// Automation constructor throws on a null window, so asking for automation there ends in runApp's
// catch with exit code 1.
int runEngine(platform::Window& window, const AppOptions& options, AppServices& services,
              platform::headless::RecordingAudio* recording, platform::headless::HeadlessWindow* headless) {
    engine::Engine engine(window);
    // Gives the recorder the engine's clock, so sound times are in game time and can be compared
    // with what "advance" answers.
    if (recording) recording->setTimeSource([] { return engine::Time::timeAsDouble(); });
    installPlatformPump(&window);
    // Registers the screens and returns the name of the one to load, so it has to run before
    // loadScene.
    const std::string first = setUpScreens(engine.scenes(), options);
    engine.scenes().loadScene(first);
    if (options.automation) {
        // The context holds plain pointers and copied paths. What it points to belongs to this
        // function or its caller and outlives the Automation object.
        AutomationContext context;
        context.engine = &engine;
        context.window = headless;
        context.audio = recording;
        context.prefs = platform::services().prefs;
        context.engineAnalyticsPath = services.engineAnalyticsPath();
        context.eventAnalyticsPath = services.eventAnalyticsPath();
        Automation automation(context);
        // Replaces engine.run(): frames now come from the commands read on stdin, and the startup
        // probe below is not reached.
        return automation.run(std::cin, std::cout);
    }
    // The probe stops at the first drawn frame, at a quit request or after 1000 frames, so a game
    // that never draws cannot hang it.
    if (options.startupProbe) {
        // Frames until the first one is drawn; the first screen is built at the end of frame one.
        for (int i = 0; i < 1000 && engine.drawCount() == 0 && !engine.quitRequested(); ++i) engine.runFrame();
        // Both clock readings are taken before printing and before the screenshot, so neither adds
        // to the measured time.
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProgramStart).count();
        // The monotonic time lets a benchmark measure start-up from launch and exit to the end.
        const double mono = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        std::printf("first frame drawn after %.1f ms (monotonic %.6f s)\n", ms, mono);
        std::fflush(stdout);
        // The timing line is printed even when nothing was drawn; the exit code tells the two
        // cases apart.
        if (engine.drawCount() == 0) return 1;
        if (!options.screenshotPath.empty() && !window.renderer().saveScreenshot(options.screenshotPath)) return 1;
        return 0;
    }
    engine.run();
    return 0;
}

}  // namespace

int runApp(const AppOptions& options) {
    try {
        // Declared before either window, so it is destroyed after it. Whatever it holds that
        // depends on the window must therefore be released by hand before the window goes.
        AppServices services(options);
        services.setHttp(std::make_unique<platform::CurlHttpClient>());
        platform::log().info("Match server URL: " +
                             (options.serverUrl.empty() ? std::string(PegoraCommManager::HTTP_URL_BRISKO_PEGORA)
                                                        : options.serverUrl));

        platform::sdl::SdlRenderer::Config rendererConfig;
        rendererConfig.assetDir = services.assetDir();

        if (options.headless) {
            platform::headless::HeadlessWindow window(options.width, options.height, rendererConfig);
            platform::EnvDeviceSettings settings;
            settings.screenWidth = options.width;
            settings.screenHeight = options.height;
            settings.packageIdentifier = kPackageIdentifier;
            // Three layers: the environment device inside, the language override around it when
            // one was asked for, and the URL device outermost.
            services.setDevice(std::make_unique<HeadlessUrlDevice>(
                withLanguage(std::make_unique<platform::EnvDevice>(settings), options)));
            auto audio = std::make_unique<platform::headless::RecordingAudio>();
            // Taken before the move below empties `audio`; services owns the recorder from then
            // on.
            auto* recording = audio.get();
            services.setAudio(std::move(audio));
            const int code = runEngine(window, options, services, recording, &window);
            // Only after runEngine has returned, because the engine run and the automation use the
            // recorder through the plain pointer.
            services.setAudio(nullptr);
            return code;
        }

        platform::sdl::SdlWindowOptions windowOptions;
        windowOptions.width = options.width;
        windowOptions.height = options.height;
        windowOptions.renderer = rendererConfig;
        windowOptions.windowClass = kPackageIdentifier;  // the desktop entry's name
        windowOptions.iconPath = services.assetDir() + "/sprites/APP_ICON.png";
        std::string error;
        auto window = platform::sdl::SdlWindow::open(windowOptions, error);
        // A window that cannot be opened is an expected failure, reported with a hint and exit
        // code 1 rather than thrown.
        if (!window) {
            platform::log().error("Cannot open the game window: " + error + " (try --headless)");
            return 1;
        }
        platform::sdl::SdlDeviceSettings deviceSettings;
        deviceSettings.packageIdentifier = kPackageIdentifier;
        deviceSettings.languageOverride = options.language;
        services.setDevice(std::make_unique<platform::sdl::SdlDevice>(window->sdlWindow(), deviceSettings));
        services.setAudio(std::make_unique<platform::sdl::SdlAudio>(services.assetDir() + "/sounds"));
        const int code = runEngine(*window, options, services, nullptr, nullptr);
        // `window` is destroyed when this block returns, before services. The device was built on
        // its SDL window handle, so audio and device are let go while the window still exists.
        services.setAudio(nullptr);
        services.setDevice(nullptr);
        return code;
    } catch (const std::exception& e) {
        // Catches failures of the set-up and also exceptions that leave the running game, so the
        // message can appear after the first screen was shown.
        platform::log().error(std::string("Cannot start: ") + e.what());
        return 1;
    }
}
