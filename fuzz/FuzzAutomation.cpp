// Fuzz target: automation command lines sent to the whole game (every screen, headless). Each line
// must get one answer, ok or an error, and the game must keep running. Commands that would touch
// the host (screenshots to any path) or wait in real time are left out; long advances are cut.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "app/Automation.h"
#include "app/Options.h"
#include "app/ScreenRegistry.h"
#include "engine/Engine.h"
#include "platform/AssetTextResources.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/headless/RecordingAudio.h"
#include "support/HeadlessGameBoot.h"

namespace {

// The game, built once for the whole run: building it per input would make the fuzzer crawl.
class Game : protected test_support::HeadlessGameServices {
public:
    Game() {
        installServices(&store, &catalogue, &audio);
        window = std::make_unique<platform::headless::HeadlessWindow>(540, 960, test_support::headlessRendererConfig());
        engine = std::make_unique<engine::Engine>(*window);
        audio.setTimeSource([this] { return engine->gameTime(); });
        engine->scenes().loadScene(setUpScreens(engine->scenes(), AppOptions{}));
        AutomationContext c;
        c.engine = engine.get();
        c.window = window.get();
        c.audio = &audio;
        c.prefs = &store;
        automation = std::make_unique<Automation>(c);
        automation->frame();
    }
    void resetLog() { log.clear(); }

    platform::MemoryPreferenceStore store;
    platform::AssetTextResources catalogue{PEGORA_SOURCE_ASSET_DIR};
    platform::headless::RecordingAudio audio;
    std::unique_ptr<platform::headless::HeadlessWindow> window;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<Automation> automation;
};

// The line to send, or "" to leave it out.
std::string tame(std::string_view line) {
    auto cmd = nlohmann::json::parse(line, nullptr, false);
    if (cmd.is_discarded() || !cmd.is_object()) return std::string(line);  // errors are fine to send
    const auto name = cmd.find("cmd");
    if (name != cmd.end() && name->is_string()) {
        const std::string n = name->get<std::string>();
        if (n == "screenshot" || n == "wait" || n == "quit") return "";
        if (n == "advance") {
            const auto s = cmd.find("seconds");
            if (s != cmd.end() && s->is_number() && s->get<double>() > 3.0) (*s) = 3.0;
        }
    }
    return cmd.dump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Game* game = new Game();  // lives for the process; never torn down mid-run
    game->resetLog();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    int lines = 0;
    while (!text.empty() && lines < 32) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string line = tame(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        ++lines;
        if (line.empty()) continue;
        const std::string answer = game->automation->handle(line);
        if (answer.find('\n') != std::string::npos) std::abort();
        if (line.find_first_not_of(" \t\r\n") != std::string::npos) {
            const auto reply = nlohmann::json::parse(answer, nullptr, false);
            if (reply.is_discarded() || !reply.contains("ok")) std::abort();
        }
    }
    return 0;
}
