// Engine frame costs: update + layout + raycast of a few hundred views, and redraws of an unchanged
// tree (which must rasterise no text).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/LayoutGroup.h"
#include "engine/Time.h"
#include "engine/View.h"
#include "platform/Window.h"

namespace {

// A renderer that draws nothing and counts text rasterisation.
class NullRenderer : public platform::Renderer {
public:
    long renderTextCalls = 0;
    platform::TextureId next = 1;
    int outputWidth() const override { return 1080; }
    int outputHeight() const override { return 1920; }
    void beginFrame(platform::Color) override {}
    void endFrame() override {}
    void fillRoundedRect(const platform::RectF&, float, platform::Color) override {}
    void strokeRoundedRect(const platform::RectF&, float, float, platform::Color) override {}
    void fillEllipse(const platform::RectF&, platform::Color) override {}
    platform::TextureId loadSprite(std::string_view) override { return 1; }
    platform::TextureSize textureSize(platform::TextureId) const override { return {64, 64}; }
    void drawTexture(platform::TextureId, const platform::RectF&, platform::Color, float) override {}
    platform::FontMetrics fontMetrics(float px) override { return {px * 0.8f, px * 0.2f, px * 1.2f}; }
    float measureText(std::string_view s, float px, bool) override { return 0.5f * px * static_cast<float>(s.size()); }
    platform::TextureId renderText(std::string_view, float, bool) override {
        ++renderTextCalls;
        return ++next;
    }
    void releaseTexture(platform::TextureId) override {}
    void setClip(const std::optional<platform::RectF>&) override {}
    bool saveScreenshot(const std::string&) override { return true; }
};

class VirtualClock : public platform::FrameClock {
public:
    double now = 0;
    double nowSeconds() const override { return now; }
    void sleepFor(double s) override { now += s; }
};

class NullWindow : public platform::Window {
public:
    NullRenderer r;
    VirtualClock c;
    void pollEvents(std::vector<platform::InputEvent>&) override {}
    platform::Renderer& renderer() override { return r; }
    platform::FrameClock& clock() override { return c; }
    void setTextInputActive(bool) override {}
};

// A component with a small per-frame step, like the screens' animated views.
class Spinner : public engine::Component {
public:
    float angle = 0;

protected:
    void update() override { angle += engine::Time::deltaTime(); }
};

// 60 tiles in a grid, each a view with an image, a button, a spinner and two labelled children:
// 301 views.
engine::View& buildTree() {
    using namespace engine;
    View& canvas = View::create("Canvas");
    canvas.addComponent<Canvas>();
    View& grid = View::create("Grid", &canvas);
    grid.rect().stretch(40, 40, 40, 200);
    auto& layout = grid.addComponent<GridLayoutGroup>();
    layout.setCellSize({150, 150});
    layout.setSpacing({10, 10});
    for (int i = 0; i < 60; ++i) {
        View& tile = View::create("Tile", &grid);
        tile.addComponent<Image>().setCornerRadius(12);
        tile.addComponent<Button>();
        tile.addComponent<Spinner>();
        for (int k = 0; k < 2; ++k) {
            View& text = View::create(k == 0 ? "Number" : "Time", &tile);
            text.rect().stretch(0, k == 0 ? 75.0f : 0.0f, 0, k == 0 ? 0.0f : 75.0f);
            auto& label = text.addComponent<Label>();
            label.setText(k == 0 ? std::to_string(i + 1) : "<color=#ffcc00>01:23</color>");
            label.setRaycastTarget(false);
        }
    }
    return grid;
}

void BM_FrameUpdateLayoutRaycast(benchmark::State& state) {
    NullWindow window;
    engine::Engine e(window);
    engine::View& grid = buildTree();
    e.runFrame();
    std::vector<engine::RaycastHit> hits;
    float w = 150;
    for (auto _ : state) {
        window.c.now += 1.0 / 60.0;
        w = w == 150 ? 151 : 150;  // a real layout change every frame
        grid.getComponent<engine::GridLayoutGroup>()->setCellSize({w, 150});
        e.runFrame();
        e.eventSystem().raycastAll({500, 700}, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["views"] = 301;
}
BENCHMARK(BM_FrameUpdateLayoutRaycast);

void BM_RedrawUnchangedTreeRasterisesNoText(benchmark::State& state) {
    NullWindow window;
    engine::Engine e(window);
    buildTree();
    e.runFrame();
    long before = window.r.renderTextCalls;
    for (auto _ : state) {
        window.c.now += 1.0 / 60.0;
        e.requestRedraw();  // draw every frame although nothing changed
        e.runFrame();
    }
    state.counters["renderText_per_frame"] =
        benchmark::Counter(static_cast<double>(window.r.renderTextCalls - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RedrawUnchangedTreeRasterisesNoText);

void BM_IdleFrame(benchmark::State& state) {
    NullWindow window;
    engine::Engine e(window);
    buildTree();
    e.runFrame();
    for (auto _ : state) {
        window.c.now += 1.0 / 60.0;
        e.runFrame();
    }
}
BENCHMARK(BM_IdleFrame);

}  // namespace
