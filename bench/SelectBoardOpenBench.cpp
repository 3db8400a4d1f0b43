// Opening the board selection screen on the last page of 200 boards: the load frame (layout
// builder, opening steps, tiles filled from the progress records), the first update, the layout
// pass and a raycast. Drawing is left out (a renderer that draws nothing). Target: within 0.42 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/View.h"
#include "persistence/PegoraPrefsManager.h"
#include "persistence/PegoraSaveGameManager.h"
#include "platform/FixedClock.h"
#include "platform/MemoryAnalytics.h"
#include "platform/MemoryDevice.h"
#include "platform/MemoryLog.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/MemoryTextResources.h"
#include "platform/Services.h"
#include "platform/Window.h"
#include "rules/PegoraDifficultyType.h"
#include "rules/PegoraStaticBoardRawData.h"
#include "screens/menus/SelectBoardScene.h"
#include "screens/menus/SelectBoardSceneManager.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraPersistentLayout.h"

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
    void step() { clock_.sleepFor(1.0 / 60.0); }

private:
    NullRenderer renderer_;
    StepClock clock_;
};

void BM_OpenSelectBoardOnLastPageOf200(benchmark::State& state) {
    platform::MemoryLog log;
    platform::MemoryPreferenceStore store;
    platform::FixedClock clock{platform::LocalDateTime{2026, 3, 10, 9, 30, 0}};
    platform::MemoryDevice device;
    platform::MemoryTextResources resources;
    platform::MemoryEngineAnalytics engineAnalytics;
    const platform::Services saved = platform::services();
    auto& s = platform::services();
    s.log = &log;
    s.prefs = &store;
    s.clock = &clock;
    s.device = &device;
    s.resources = &resources;
    s.engineAnalytics = &engineAnalytics;
    std::string catalogue;
    for (int id = 1; id <= 200; ++id) catalogue += std::to_string(id) + ";MEDIUM;4;" + std::to_string(id % 7) + ";ABCA\n";
    resources.set("MEDIUMBOARDDATA", catalogue);
    PegoraStaticBoardRawData::ClearBoardDataCache();

    {
        NullWindow window;
        engine::Engine eng(window);
        RegisterSelectBoardScene(eng.scenes());
        eng.scenes().registerScene("MenuScene", [] {});
        BuildPegoraPersistentObjects();
        eng.runFrame();
        PegoraGameManager& hub = *PegoraGameManager::pegoraGame;
        hub.selectedDiff = &PegoraDifficultyType::MEDIUM;
        const PegoraDifficultyType& diff = PegoraDifficultyType::MEDIUM;
        hub.prefsManager->SetSelectionBoardNumber(diff, 200);
        // Some progress on the last page: finished boards with best values, one in progress.
        for (int id : {193, 195, 198}) {
            hub.saveGameManager->SetBoardAsFinished(diff, id);
            hub.saveGameManager->UpdateBestBoardTimeInSecIfNeeded(diff, id, 90 + id);
            hub.saveGameManager->UpdateBestBoardScoreRoundsIfNeeded(diff, id, 5);
        }
        hub.saveGameManager->SetCurrentBoardTimeInSec(diff, 197, 30);
        hub.ClearPendingBoardList();

        std::vector<engine::RaycastHit> hits;
        int tiles = 0;
        for (auto _ : state) {
            state.PauseTiming();
            eng.scenes().loadScene("MenuScene");
            window.step();
            eng.runFrame();
            state.ResumeTiming();

            eng.scenes().loadScene("SelectBoardScene");
            window.step();
            eng.runFrame();  // the load: builder, opening steps, tiles, layout
            window.step();
            eng.runFrame();  // the screen's first update (resolution check, re-measure), layout
            eng.eventSystem().raycastAll({540, 900}, hits);
            benchmark::DoNotOptimize(hits.data());

            state.PauseTiming();
            for (const auto& root : eng.scenes().sceneRoots())
                if (auto* screen = root->getComponentInChildren<SelectBoardSceneManager>())
                    tiles = static_cast<int>(screen->Toasts.size());
            state.ResumeTiming();
        }
        state.counters["tiles"] = tiles;
    }
    PegoraStaticBoardRawData::ClearBoardDataCache();
    platform::services() = saved;
}
BENCHMARK(BM_OpenSelectBoardOnLastPageOf200)->Unit(benchmark::kMicrosecond);

}  // namespace
