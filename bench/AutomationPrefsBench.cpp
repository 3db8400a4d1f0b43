// Cost of the automation "prefs" answer against the number of stored keys: the time per key must
// stay flat from 1,000 to 200,000 keys (linear), where listing by key lookup grew with the square.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "app/Automation.h"
#include "app/TestScene.h"
#include "engine/Engine.h"
#include "platform/MemoryLog.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/Services.h"
#include "platform/headless/HeadlessWindow.h"

namespace {

void prefsAnswer(benchmark::State& state) {
    platform::MemoryLog log;
    platform::MemoryPreferenceStore prefs;
    const platform::Services saved = platform::services();
    platform::services().log = &log;
    platform::services().prefs = &prefs;
    for (int i = 0; i < int(state.range(0)); ++i) {
        char key[48];
        std::snprintf(key, sizeof key, "CURRENT_BOARD_EASY%d_%d", i / 16, i % 16);
        prefs.setString(key, "ABCD");
    }
    platform::sdl::SdlRenderer::Config config;
    config.assetDir = PEGORA_SOURCE_ASSET_DIR;
    platform::headless::HeadlessWindow window(64, 64, config);
    engine::Engine eng(window);
    registerTestScene(eng.scenes());
    eng.scenes().loadScene(kTestSceneName);
    AutomationContext c;
    c.engine = &eng;
    c.window = &window;
    c.prefs = &prefs;
    Automation automation(c);
    for (auto _ : state) benchmark::DoNotOptimize(automation.handle(R"({"cmd":"prefs"})"));
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    platform::services() = saved;
}
BENCHMARK(prefsAnswer)->RangeMultiplier(10)->Range(1000, 100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
