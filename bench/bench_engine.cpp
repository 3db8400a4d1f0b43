// Engine frame costs: update + layout + raycast of a few hundred views, and redraws of an unchanged
// tree (which must rasterise no text).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchSupport.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/LayoutGroup.h"
#include "engine/Time.h"
#include "engine/View.h"

namespace {

// Frames of 1/60 s; sprites report 64 pixels square.
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kSpriteSize = 64;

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
    bench::NullWindow window(kFrameSeconds, kSpriteSize);
    engine::Engine e(window);
    engine::View& grid = buildTree();
    e.runFrame();
    std::vector<engine::RaycastHit> hits;
    float w = 150;
    for (auto _ : state) {
        window.step();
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
    bench::NullWindow window(kFrameSeconds, kSpriteSize);
    engine::Engine e(window);
    buildTree();
    e.runFrame();
    long before = window.nullRenderer().rasterised;
    for (auto _ : state) {
        window.step();
        e.requestRedraw();  // draw every frame although nothing changed
        e.runFrame();
    }
    state.counters["renderText_per_frame"] =
        benchmark::Counter(static_cast<double>(window.nullRenderer().rasterised - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RedrawUnchangedTreeRasterisesNoText);

void BM_IdleFrame(benchmark::State& state) {
    bench::NullWindow window(kFrameSeconds, kSpriteSize);
    engine::Engine e(window);
    buildTree();
    e.runFrame();
    for (auto _ : state) {
        window.step();
        e.runFrame();
    }
}
BENCHMARK(BM_IdleFrame);

}  // namespace
