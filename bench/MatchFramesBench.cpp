// Per-frame cost of the match screen with 40 rounds (and with 200) and a pin being dragged: the frame's
// updates (controller, touch reader, rows), a layout pass and a raycast under the finger; and the
// allocations of a simulated 10-minute session of such frames (24 per second), which must not
// grow the heap. Target: a frame under 1% of the 24 fps budget (0.42 ms), and 200 rounds within
// 1.5x of 40 (rows scrolled out of sight cost nothing).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Introspection.h"
#include "engine/View.h"
#include "platform/AssetTextResources.h"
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

// Services, engine, hub and a match screen showing a game of EASY board 1 with the given number of
// rounds, with a pin of the available row picked up and held (the drag runs).
struct MatchRig {
    bench::MemoryServices<platform::AssetTextResources> services{bench::assetFolder()};
    bench::NullWindow window;
    std::unique_ptr<engine::Engine> eng;
    MatchSceneManager* screen = nullptr;
    engine::Vec2 finger;

    explicit MatchRig(int rounds = 40) {
        eng = std::make_unique<engine::Engine>(window);
        BuildPegoraPersistentObjects();
        RegisterMatchScene(eng->scenes());
        frame();
        screen = bench::openMatchHoldingAPin([this] { frame(); }, finger, rounds);
    }
    ~MatchRig() { eng.reset(); }
    void frame() {
        window.step();
        eng->runFrame();
    }
    bool dragging() const { return screen && screen->InputHandler && screen->InputHandler->IsDraggingPin(); }
    void moveFinger(long i) { bench::moveHeldFinger(finger, i); }
};

// Arg: the rounds on the board.
void BM_MatchFrameWithRoundsAndADrag(benchmark::State& state) {
    MatchRig rig(static_cast<int>(state.range(0)));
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
    state.counters["rows"] = static_cast<double>(rig.screen->BoardViews().RoundList.size());
    state.counters["drawing_calls"] = static_cast<double>(rig.eng->recorder().ops().size());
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

BENCHMARK(BM_MatchFrameWithRoundsAndADrag)->Arg(40)->Arg(200);
BENCHMARK(BM_MatchTenMinuteSessionMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
