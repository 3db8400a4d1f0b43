// Opening the board selection screen on the last page of a catalogue of 200 boards (the shipped
// size) and of 20,000: the load frame (layout builder, opening steps, tiles filled from the
// progress records), the first update, the layout pass and a raycast. Drawing is left out (a
// renderer that draws nothing). Target: within 0.42 ms, and the same for either size (a tile finds
// its board through an index, not by reading the catalogue from its start).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchSupport.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/View.h"
#include "persistence/PegoraPrefsManager.h"
#include "persistence/PegoraSaveGameManager.h"
#include "platform/MemoryTextResources.h"
#include "rules/PegoraDifficultyType.h"
#include "rules/PegoraStaticBoardRawData.h"
#include "screens/menus/SelectBoardScene.h"
#include "screens/menus/SelectBoardSceneManager.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraPersistentLayout.h"

namespace {

void BM_OpenSelectBoardOnLastPage(benchmark::State& state) {
    const int boards = static_cast<int>(state.range(0));
    bench::MemoryServices<platform::MemoryTextResources> services;
    platform::services().eventAnalytics = nullptr;  // this run has always had no event sink
    std::string catalogue;
    for (int id = 1; id <= boards; ++id) catalogue += std::to_string(id) + ";MEDIUM;4;" + std::to_string(id % 7) + ";ABCA\n";
    services.resources.set("MEDIUMBOARDDATA", catalogue);
    PegoraStaticBoardRawData::ClearBoardDataCache();

    {
        bench::NullWindow window(1.0 / 60.0);
        engine::Engine eng(window);
        RegisterSelectBoardScene(eng.scenes());
        eng.scenes().registerScene("MenuScene", [] {});
        BuildPegoraPersistentObjects();
        eng.runFrame();
        PegoraGameManager& hub = *PegoraGameManager::pegoraGame;
        hub.SetSelectedDiff(PegoraDifficultyType::MEDIUM);
        const PegoraDifficultyType& diff = PegoraDifficultyType::MEDIUM;
        hub.prefsManager->SetSelectionBoardNumber(diff, boards);
        // Some progress on the last page: finished boards with best values, one in progress.
        for (int id : {boards - 7, boards - 5, boards - 2}) {
            hub.saveGameManager->SetBoardAsFinished(diff, id);
            hub.saveGameManager->UpdateBestBoardTimeInSecIfNeeded(diff, id, 90 + id);
            hub.saveGameManager->UpdateBestBoardScoreRoundsIfNeeded(diff, id, 5);
        }
        hub.saveGameManager->SetCurrentBoardTimeInSec(diff, boards - 3, 30);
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
}
BENCHMARK(BM_OpenSelectBoardOnLastPage)->Arg(200)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
