// The match frame of MatchFramesBench (40 rounds shown, a pin dragged: updates, layout, raycast)
// with real drawing: the headless window's SDL software renderer fills a 1080x1920 image each
// frame. MatchFramesBench draws into a renderer that does nothing, so the two together split the
// engine's own cost from the pixel work a software rasteriser adds (a phone's GPU renderer sits
// far below the latter).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Introspection.h"
#include "engine/View.h"
#include "platform/AssetTextResources.h"
#include "platform/FixedClock.h"
#include "platform/MemoryAnalytics.h"
#include "platform/MemoryDevice.h"
#include "platform/MemoryLog.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/Services.h"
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

std::string assetFolder() { return platform::findAssetFolder().value_or("assets"); }

platform::sdl::SdlRenderer::Config rendererConfig() {
    platform::sdl::SdlRenderer::Config config;
    config.assetDir = assetFolder();  // the build's copy holds fonts/ next to sprites/
    return config;
}

// Services, engine, hub and a match screen showing a 40-round game of EASY board 1 drawn into a
// 1080x1920 software image, with a pin of the available row picked up and held.
struct DrawnMatchRig {
    platform::MemoryLog log;
    platform::MemoryPreferenceStore store;
    platform::FixedClock clock{platform::LocalDateTime{2026, 3, 10, 9, 30, 0}};
    platform::MemoryDevice device;
    platform::AssetTextResources resources{assetFolder()};
    platform::MemoryEngineAnalytics engineAnalytics;
    platform::MemoryEventAnalytics eventAnalytics;
    platform::Services saved = platform::services();
    std::unique_ptr<platform::headless::HeadlessWindow> window;
    std::unique_ptr<engine::Engine> eng;
    MatchSceneManager* screen = nullptr;
    engine::Vec2 finger;

    DrawnMatchRig() {
        auto& s = platform::services();
        s.log = &log;
        s.prefs = &store;
        s.clock = &clock;
        s.device = &device;
        s.resources = &resources;
        s.engineAnalytics = &engineAnalytics;
        s.eventAnalytics = &eventAnalytics;
        window = std::make_unique<platform::headless::HeadlessWindow>(1080, 1920, rendererConfig());
        eng = std::make_unique<engine::Engine>(*window);
        BuildPegoraPersistentObjects();
        RegisterMatchScene(eng->scenes());
        frame();
        PegoraGameManager& hub = *PegoraGameManager::pegoraGame;
        hub.selectedDiff = &PegoraDifficultyType::EASY;
        if (!hub.interMatchManager->startOrResumeMatch(1)) return;
        PegoraCurrentMatch& match = *hub.currentMatch;
        for (int r = 0; r < 39; ++r) {
            PegoraMatchRoundGuess& round = *match.getCurrentRound();
            for (std::size_t i = 0; i < round.guessColor.size(); ++i) {
                round.guessColor[i] = PegoraGuessColorType::values[1 + (r + i) % 8];
                round.guessHint[i] = i < 2 ? &PegoraHintColorType::BLACK : &PegoraHintColorType::WHITE;
            }
            match.StartNewRound();
        }
        hub.SetCurrentScreen(MATCH_SCREEN);
        for (int i = 0; i < 48; ++i) frame();
        engine::View* root = engine::findActiveView("MatchCanvas");
        screen = root ? root->getComponent<MatchSceneManager>() : nullptr;
        if (!screen || screen->AvailablePinList.empty()) return;
        const engine::Rect r = screen->AvailablePinList[0]->rect().screenRect();
        finger = {r.x + r.w / 2, r.y + r.h / 2};
        engine::simulateTouchDown(finger);
        for (int i = 0; i < 12; ++i) frame();
    }
    ~DrawnMatchRig() {
        eng.reset();
        window.reset();
        platform::services() = saved;
    }
    void frame() {
        window->virtualClock().advance(1.0 / 24.0);
        eng->runFrame();
    }
    bool dragging() const { return screen && screen->InputHandler && screen->InputHandler->isDraggingPin; }
    // Moves the finger back and forth between the available row and the open round.
    void moveFinger(long i) {
        const float y = finger.y - static_cast<float>(i % 48) * 12.0f;
        engine::simulateTouchMove({finger.x + static_cast<float>(i % 7) * 3.0f, y});
    }
};

void BM_MatchFrameWith40RoundsAndADragDrawnInSoftware(benchmark::State& state) {
    DrawnMatchRig rig;
    if (!rig.dragging()) {
        state.SkipWithError("the drag did not start");
        return;
    }
    std::vector<engine::RaycastHit> hits;
    hits.reserve(64);
    long i = 0;
    const auto drawsBefore = rig.eng->drawCount();
    for (auto _ : state) {
        rig.moveFinger(i++);
        rig.frame();
        rig.eng->layoutNow();
        rig.eng->eventSystem().raycastAll(rig.finger, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["draws_per_frame"] =
        static_cast<double>(rig.eng->drawCount() - drawsBefore) / static_cast<double>(state.iterations());
    if (!rig.dragging()) state.SkipWithError("the drag ended during the run");
}

BENCHMARK(BM_MatchFrameWith40RoundsAndADragDrawnInSoftware)->Unit(benchmark::kMillisecond);

}  // namespace
