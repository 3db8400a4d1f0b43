// The match frame of MatchFramesBench (40 rounds shown, a pin dragged: updates, layout, raycast)
// with real drawing: the headless window's SDL software renderer fills a 1080x1920 image each
// frame. MatchFramesBench draws into a renderer that does nothing, so the two together split the
// engine's own cost from the pixel work a software rasteriser adds (a phone's GPU renderer sits
// far below the latter).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Introspection.h"
#include "engine/View.h"
#include "platform/AssetTextResources.h"
#include "platform/headless/HeadlessWindow.h"
#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraInterMatchManager.h"
#include "screens/match/MatchInputHandler.h"
#include "screens/match/MatchPinMoves.h"
#include "screens/match/MatchScene.h"
#include "screens/match/MatchSceneManager.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraPersistentLayout.h"
#include "shell/PegoraScreenType.h"

namespace {

platform::sdl::SdlRenderer::Config rendererConfig() {
    platform::sdl::SdlRenderer::Config config;
    config.assetDir = bench::assetFolder();  // the build's copy holds fonts/ next to sprites/
    return config;
}

// Services, engine, hub and a match screen showing a game of EASY board 1 with the given number of
// rounds drawn into a 1080x1920 software image, with a pin of the available row picked up and held.
struct DrawnMatchRig {
    bench::MemoryServices<platform::AssetTextResources> services{bench::assetFolder()};
    std::unique_ptr<platform::headless::HeadlessWindow> window;
    std::unique_ptr<engine::Engine> eng;
    MatchSceneManager* screen = nullptr;
    engine::Vec2 finger;

    explicit DrawnMatchRig(int rounds) {
        window = std::make_unique<platform::headless::HeadlessWindow>(1080, 1920, rendererConfig());
        eng = std::make_unique<engine::Engine>(*window);
        BuildPegoraPersistentObjects();
        RegisterMatchScene(eng->scenes());
        frame();
        screen = bench::openMatchHoldingAPin([this] { frame(); }, finger, rounds);
    }
    ~DrawnMatchRig() {
        eng.reset();
        window.reset();
    }
    void frame() {
        window->virtualClock().advance(1.0 / 24.0);
        eng->runFrame();
    }
    bool dragging() const { return screen && screen->InputHandler && screen->InputHandler->IsDraggingPin(); }
    void moveFinger(long i) { bench::moveHeldFinger(finger, i); }
};

// Args: partial (1: frames redraw only their changed regions, the default; 0: every frame drawn
// whole), then the rounds on the board.
void BM_MatchFrameWithRoundsAndADragDrawnInSoftware(benchmark::State& state) {
    DrawnMatchRig rig(static_cast<int>(state.range(1)));
    rig.eng->setPartialRedraw(state.range(0) != 0);
    if (!rig.dragging()) {
        state.SkipWithError("the drag did not start");
        return;
    }
    std::vector<engine::RaycastHit> hits;
    hits.reserve(64);
    long i = 0;
    const auto drawsBefore = rig.eng->drawCount();
    double pixels = 0;
    for (auto _ : state) {
        rig.moveFinger(i++);
        rig.frame();
        pixels += static_cast<double>(rig.eng->lastDrawnPixels());
        rig.eng->layoutNow();
        rig.eng->eventSystem().raycastAll(rig.finger, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["draws_per_frame"] =
        static_cast<double>(rig.eng->drawCount() - drawsBefore) / static_cast<double>(state.iterations());
    state.counters["redrawn_share"] = pixels / static_cast<double>(state.iterations()) / (1080.0 * 1920.0);
    if (!rig.dragging()) state.SkipWithError("the drag ended during the run");
}

BENCHMARK(BM_MatchFrameWithRoundsAndADragDrawnInSoftware)
    ->Args({1, 40})
    ->Args({1, 200})
    ->Args({0, 40})
    ->Args({0, 200})
    ->Unit(benchmark::kMillisecond);

}  // namespace
