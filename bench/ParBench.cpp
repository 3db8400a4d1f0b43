// Time to compute the par of all 800 shipped boards on one core (target: within 10 minutes), per level.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/AssetTextResources.h"
#include "platform/Services.h"
#include "rules/PegoraDifficultyType.h"
#include "rules/PegoraStaticBoardRawData.h"
#include "rules/solver/PegoraBoardPars.h"


namespace {

std::vector<std::shared_ptr<const PegoraStaticBoardRawData>> ShippedBoards(const PegoraDifficultyType& diff) {
    std::vector<std::shared_ptr<const PegoraStaticBoardRawData>> boards;
    const int count = PegoraStaticBoardRawData::GetBoardCountByDiff(diff);
    for (int id = 1; id <= count; ++id) boards.push_back(PegoraStaticBoardRawData::ReadRegularBoardDataLineWithKey(id, diff));
    return boards;
}

// One level's 200 pars from a cold solver (as `pegora par` computes them). The "pars_per_s" counter
// and the wall time of the four runs add up to the whole catalogue; the 10-minute target is 600 s.
void BM_LevelPars(benchmark::State& state) {
    const PegoraDifficultyType& diff = *PegoraDifficultyType::values[std::size_t(state.range(0))];
    platform::AssetTextResources resources(PEGORA_SOURCE_ASSET_DIR);
    platform::Services saved = platform::services();
    platform::services().resources = &resources;
    PegoraStaticBoardRawData::ClearBoardDataCache();
    const auto boards = ShippedBoards(diff);
    int most = 0;
    for (auto _ : state) {
        const std::vector<int> pars = PegoraComputeBoardPars(boards);
        for (const int par : pars) most = std::max(most, par);
        benchmark::DoNotOptimize(pars.data());
    }
    state.SetLabel(std::string(diff.diffCode));
    state.counters["boards"] = double(boards.size());
    state.counters["most_rounds"] = most;
    state.counters["pars_per_s"] = benchmark::Counter(double(boards.size()), benchmark::Counter::kIsIterationInvariantRate);
    PegoraStaticBoardRawData::ClearBoardDataCache();
    platform::services() = saved;
}
BENCHMARK(BM_LevelPars)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
