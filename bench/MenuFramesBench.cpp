// Per-frame cost of the main menu and of a how-to-play page once open: the frame's updates, a
// layout pass and a raycast at a button, with and without a forced redraw of the unchanged tree.
// A redraw of an unchanged tree must rasterise no text: the run fails when one does.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchSupport.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Introspection.h"
#include "engine/View.h"
#include "platform/MemoryTextResources.h"
#include "screens/menus/MenuScenes.h"
#include "shell/PegoraPersistentLayout.h"

namespace {

// Services, engine and the persistent objects for one benchmark run; opens `scene` and lets its
// opening work (delayed calls included) settle.
struct MenuRig {
    bench::MemoryServices<platform::MemoryTextResources> services;
    bench::NullWindow window;
    std::unique_ptr<engine::Engine> eng;

    explicit MenuRig(const char* scene) {
        eng = std::make_unique<engine::Engine>(window);
        BuildPegoraPersistentObjects();
        RegisterMenuScenes(eng->scenes());
        eng->scenes().loadScene(scene);
        for (int i = 0; i < 48; ++i) frame();
    }
    ~MenuRig() { eng.reset(); }
    void frame() {
        window.step();
        eng->runFrame();
    }
    // Screen centre of an active view (where a finger would press it).
    engine::Vec2 centreOf(const char* name) {
        const engine::View* v = engine::findActiveView(name);
        if (v == nullptr) return {540, 960};
        const engine::Rect r = v->rect().screenRect();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
};

void runFrames(benchmark::State& state, const char* scene, const char* button, bool redraw) {
    MenuRig rig(scene);
    const engine::Vec2 point = rig.centreOf(button);
    std::vector<engine::RaycastHit> hits;
    hits.reserve(32);
    const long before = rig.window.nullRenderer().rasterised;
    for (auto _ : state) {
        if (redraw) rig.eng->requestRedraw();
        rig.frame();
        rig.eng->layoutNow();
        rig.eng->eventSystem().raycastAll(point, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    const long rasterised = rig.window.nullRenderer().rasterised - before;
    state.counters["text_rasterised"] = static_cast<double>(rasterised);
    if (hits.empty()) state.SkipWithError("the raycast found nothing under the button");
    if (rasterised != 0) state.SkipWithError("a frame of an unchanged tree rasterised text");
}

void BM_MainMenuFrame(benchmark::State& state) { runFrames(state, "MenuScene", "EasyBtn", false); }
void BM_MainMenuFrameRedrawn(benchmark::State& state) { runFrames(state, "MenuScene", "EasyBtn", true); }
void BM_HowToPlayPageFrame(benchmark::State& state) { runFrames(state, "HowToPlay", "NextPageBtn", false); }
void BM_HowToPlayPageFrameRedrawn(benchmark::State& state) { runFrames(state, "HowToPlay", "NextPageBtn", true); }

BENCHMARK(BM_MainMenuFrame);
BENCHMARK(BM_MainMenuFrameRedrawn);
BENCHMARK(BM_HowToPlayPageFrame);
BENCHMARK(BM_HowToPlayPageFrameRedrawn);

}  // namespace
