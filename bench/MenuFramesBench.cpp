// Per-frame cost of the main menu and of a how-to-play page once open: the frame's updates, a
// layout pass and a raycast at a button, with and without a forced redraw of the unchanged tree.
// A redraw of an unchanged tree must rasterise no text: the run fails when one does.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Introspection.h"
#include "engine/View.h"
#include "platform/FixedClock.h"
#include "platform/MemoryAnalytics.h"
#include "platform/MemoryDevice.h"
#include "platform/MemoryLog.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/MemoryTextResources.h"
#include "platform/Services.h"
#include "platform/Window.h"
#include "screens/menus/MenuScenes.h"
#include "shell/PegoraPersistentLayout.h"

namespace {

// Draws nothing and counts text rasterisations; text measures as half the size per byte.
class CountingRenderer final : public platform::Renderer {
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
    platform::TextureId renderText(std::string_view, float, bool) override {
        ++rasterised;
        return ++next_;
    }
    void releaseTexture(platform::TextureId) override {}
    void setClip(const std::optional<platform::RectF>&) override {}
    bool saveScreenshot(const std::string&) override { return true; }

    long rasterised = 0;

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
    CountingRenderer& counting() { return renderer_; }

private:
    CountingRenderer renderer_;
    StepClock clock_;
};

// Services, engine and the persistent objects for one benchmark run; opens `scene` and lets its
// opening work (delayed calls included) settle.
struct MenuRig {
    platform::MemoryLog log;
    platform::MemoryPreferenceStore store;
    platform::FixedClock clock{platform::LocalDateTime{2026, 3, 10, 9, 30, 0}};
    platform::MemoryDevice device;
    platform::MemoryTextResources resources;
    platform::MemoryEngineAnalytics engineAnalytics;
    platform::MemoryEventAnalytics eventAnalytics;
    platform::Services saved = platform::services();
    NullWindow window;
    std::unique_ptr<engine::Engine> eng;

    explicit MenuRig(const char* scene) {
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
        RegisterMenuScenes(eng->scenes());
        eng->scenes().loadScene(scene);
        for (int i = 0; i < 48; ++i) frame();
    }
    ~MenuRig() {
        eng.reset();
        platform::services() = saved;
    }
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
    const long before = rig.window.counting().rasterised;
    for (auto _ : state) {
        if (redraw) rig.eng->requestRedraw();
        rig.frame();
        rig.eng->layoutNow();
        rig.eng->eventSystem().raycastAll(point, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    const long rasterised = rig.window.counting().rasterised - before;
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
