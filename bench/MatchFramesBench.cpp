// Per-frame cost of the match screen with 40 rounds shown and a pin being dragged: the frame's
// updates (controller, touch reader, rows), a layout pass and a raycast under the finger; and the
// allocations of a simulated 10-minute session of such frames (24 per second), which must not
// grow the heap. Target: a frame under 1% of the 24 fps budget (0.42 ms).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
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
#include "platform/Window.h"
#include "rules/PegoraCurrentMatch.h"
#include "rules/PegoraInterMatchManager.h"
#include "screens/match/MatchInputHandler.h"
#include "screens/match/MatchPinMoves.h"
#include "screens/match/MatchScene.h"
#include "screens/match/MatchSceneManager.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraPersistentLayout.h"
#include "shell/PegoraScreenType.h"

// ---- Allocation counting: every operator new of the process goes through here ----
namespace {
std::atomic<long> g_allocs{0};
std::atomic<long> g_liveBytes{0};
}  // namespace

// The replacement pairs malloc with free; GCC's check cannot see that new and delete below are that
// pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    g_liveBytes.fetch_add(static_cast<long>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    g_liveBytes.fetch_sub(static_cast<long>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
#pragma GCC diagnostic pop

namespace {

// Draws nothing; text measures as half the size per byte.
class NullRenderer final : public platform::Renderer {
public:
    int outputWidth() const override { return 1080; }
    int outputHeight() const override { return 1920; }
    void beginFrame(platform::Color) override {}
    void endFrame() override {}
    void fillRoundedRect(const platform::RectF&, float, platform::Color) override {}
    void strokeRoundedRect(const platform::RectF&, float, float, platform::Color) override {}
    void fillEllipse(const platform::RectF&, platform::Color) override {}
    platform::TextureId loadSprite(std::string_view) override { return 1; }
    platform::TextureSize textureSize(platform::TextureId) const override { return {256, 256}; }
    void drawTexture(platform::TextureId, const platform::RectF&, platform::Color, float) override {}
    platform::FontMetrics fontMetrics(float px) override { return {px * 0.8f, px * 0.2f, px * 1.2f}; }
    float measureText(std::string_view s, float px, bool) override { return 0.5f * px * static_cast<float>(s.size()); }
    platform::TextureId renderText(std::string_view, float, bool) override { return ++next_; }
    void releaseTexture(platform::TextureId) override {}
    void setClip(const std::optional<platform::RectF>&) override {}
    bool saveScreenshot(const std::string&) override { return true; }

private:
    platform::TextureId next_ = 1;
};

class StepClock final : public platform::FrameClock {
public:
    double nowSeconds() const override { return now_; }
    void sleepFor(double s) override { now_ += s; }

private:
    double now_ = 0;
};

class NullWindow final : public platform::Window {
public:
    void pollEvents(std::vector<platform::InputEvent>&) override {}
    platform::Renderer& renderer() override { return renderer_; }
    platform::FrameClock& clock() override { return clock_; }
    void setTextInputActive(bool) override {}
    void step() { clock_.sleepFor(1.0 / 24.0); }

private:
    NullRenderer renderer_;
    StepClock clock_;
};

// Services, engine, hub and a match screen showing a 40-round game of EASY board 1, with a pin of
// the available row picked up and held (the drag runs).
struct MatchRig {
    platform::MemoryLog log;
    platform::MemoryPreferenceStore store;
    platform::FixedClock clock{platform::LocalDateTime{2026, 3, 10, 9, 30, 0}};
    platform::MemoryDevice device;
    platform::AssetTextResources resources{platform::findAssetFolder().value_or("assets")};
    platform::MemoryEngineAnalytics engineAnalytics;
    platform::MemoryEventAnalytics eventAnalytics;
    platform::Services saved = platform::services();
    NullWindow window;
    std::unique_ptr<engine::Engine> eng;
    MatchSceneManager* screen = nullptr;
    engine::Vec2 finger;

    MatchRig() {
        auto& s = platform::services();
        s.log = &log;
        s.prefs = &store;
        s.clock = &clock;
        s.device = &device;
        s.resources = &resources;
        s.engineAnalytics = &engineAnalytics;
        s.eventAnalytics = &eventAnalytics;
        eng = std::make_unique<engine::Engine>(window);
        BuildPegoraPersistentObjects();
        RegisterMatchScene(eng->scenes());
        frame();
        PegoraGameManager& hub = *PegoraGameManager::pegoraGame;
        hub.selectedDiff = &PegoraDifficultyType::EASY;
        if (!hub.interMatchManager->startOrResumeMatch(1)) return;
        // 39 finished rounds (hints filled in) and the open one.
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
    ~MatchRig() {
        eng.reset();
        platform::services() = saved;
    }
    void frame() {
        window.step();
        eng->runFrame();
    }
    bool dragging() const { return screen && screen->InputHandler && screen->InputHandler->isDraggingPin; }
    // Moves the finger back and forth between the available row and the open round.
    void moveFinger(long i) {
        const float y = finger.y - static_cast<float>(i % 48) * 12.0f;
        engine::simulateTouchMove({finger.x + static_cast<float>(i % 7) * 3.0f, y});
    }
};

void BM_MatchFrameWith40RoundsAndADrag(benchmark::State& state) {
    MatchRig rig;
    if (!rig.dragging()) {
        state.SkipWithError("the drag did not start");
        return;
    }
    std::vector<engine::RaycastHit> hits;
    hits.reserve(64);
    long i = 0;
    const long allocsBefore = g_allocs.load();
    for (auto _ : state) {
        rig.moveFinger(i++);
        rig.frame();
        rig.eng->layoutNow();
        rig.eng->eventSystem().raycastAll(rig.finger, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocs.load() - allocsBefore) / static_cast<double>(state.iterations());
    state.counters["rows"] = static_cast<double>(rig.screen->RoundList.size());
    if (!rig.dragging()) state.SkipWithError("the drag ended during the run");
}

// Ten minutes at 24 fps with the drag held; reports the allocations and the heap growth of the
// second five minutes (after warm-up), and fails when the heap grew.
void BM_MatchTenMinuteSessionMemory(benchmark::State& state) {
    for (auto _ : state) {
        MatchRig rig;
        if (!rig.dragging()) {
            state.SkipWithError("the drag did not start");
            return;
        }
        constexpr long kHalf = 5 * 60 * 24;
        long i = 0;
        for (; i < kHalf; ++i) {
            rig.moveFinger(i);
            rig.frame();
        }
        const long allocs = g_allocs.load();
        const long live = g_liveBytes.load();
        for (; i < 2 * kHalf; ++i) {
            rig.moveFinger(i);
            rig.frame();
        }
        const long grown = g_liveBytes.load() - live;
        state.counters["allocs_per_frame"] = static_cast<double>(g_allocs.load() - allocs) / kHalf;
        state.counters["heap_growth_bytes"] = static_cast<double>(grown);
        if (grown > 0) state.SkipWithError("the heap grew during the session");
    }
}

BENCHMARK(BM_MatchFrameWith40RoundsAndADrag);
BENCHMARK(BM_MatchTenMinuteSessionMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
