// Codes-left helper on INSANE's boards (8 holes, 10 colours and an empty hole: the largest spaces):
// what the main thread spends per frame asking for and polling the count (it must never wait for the
// worker), and how long the worker takes to have the count ready, by rounds finished.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/AssetTextResources.h"
#include "platform/Services.h"
#include "rules/PegoraDifficultyType.h"
#include "rules/PegoraStaticBoardRawData.h"
#include "rules/solver/PegoraCodesLeftCounter.h"
#include "rules/solver/PegoraParSolver.h"

namespace {

using Clock = std::chrono::steady_clock;

// The rounds the reference solver plays on an INSANE board, cut after `rounds` of them.
std::vector<PegoraMatchCodes> InsaneHistories(int rounds, int boards) {
    platform::AssetTextResources resources(PEGORA_SOURCE_ASSET_DIR);
    platform::Services saved = platform::services();
    platform::services().resources = &resources;
    PegoraStaticBoardRawData::ClearBoardDataCache();
    std::vector<PegoraMatchCodes> histories;
    const PegoraCodeRules rules = PegoraCodeRules::ForLevel(PegoraDifficultyType::INSANE, 8);
    PegoraParSolver solver(rules);
    for (int id = 1; id <= boards; ++id) {
        const auto board = PegoraStaticBoardRawData::ReadRegularBoardDataLineWithKey(id, PegoraDifficultyType::INSANE);
        const PegoraCode secret = PegoraBoardCode(*board);
        std::vector<PegoraCode> guesses;
        solver.SolveRounds(secret, guesses);
        PegoraMatchCodes codes{rules, {}};
        for (int r = 0; r < rounds && r + 1 < int(guesses.size()); ++r) {
            codes.rounds.push_back({guesses[std::size_t(r)], PegoraComputeHint(rules, guesses[std::size_t(r)], secret)});
        }
        histories.push_back(codes);
    }
    PegoraStaticBoardRawData::ClearBoardDataCache();
    platform::services() = saved;
    return histories;
}

// One request per board, then a poll every frame (1 ms apart here, far tighter than 24 or 60 per
// second) until the count is in. Counters: the longest main-thread calls (Request, Poll), and the
// time until the count was ready (about 50 ms plus the estimate when the exact count gives up).
void BM_InsaneCodesLeft(benchmark::State& state) {
    const int rounds = int(state.range(0));
    const std::vector<PegoraMatchCodes> histories = InsaneHistories(rounds, 20);
    PegoraCodesLeftCounter counter;
    double longestRequestUs = 0;
    double longestPollUs = 0;
    double longestReadyMs = 0;
    double totalReadyMs = 0;
    int counted = 0;
    int estimates = 0;
    for (auto _ : state) {
        for (const PegoraMatchCodes& codes : histories) {
            const auto asked = Clock::now();
            counter.Request(codes);
            longestRequestUs = std::max(longestRequestUs, std::chrono::duration<double, std::micro>(Clock::now() - asked).count());
            while (true) {
                const auto before = Clock::now();
                const auto result = counter.Poll();
                const auto after = Clock::now();
                longestPollUs = std::max(longestPollUs, std::chrono::duration<double, std::micro>(after - before).count());
                if (result) {
                    const double ready = std::chrono::duration<double, std::milli>(after - asked).count();
                    longestReadyMs = std::max(longestReadyMs, ready);
                    totalReadyMs += ready;
                    ++counted;
                    estimates += result->count.exact ? 0 : 1;
                    benchmark::DoNotOptimize(result->count.count);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }
    state.counters["longest_request_us"] = longestRequestUs;  // the first one also starts the thread
    state.counters["longest_poll_us"] = longestPollUs;
    state.counters["longest_until_ready_ms"] = longestReadyMs;
    state.counters["mean_until_ready_ms"] = counted ? totalReadyMs / counted : 0;
    state.counters["estimated_share"] = counted ? double(estimates) / counted : 0;
}
BENCHMARK(BM_InsaneCodesLeft)->DenseRange(0, 6)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Leaving the match screen while the worker counts or estimates: how long the screen's teardown
// waits for the worker to stop (the count and the estimate look at the cancel flag every 4096 steps).
void BM_InsaneStopWhileCounting(benchmark::State& state) {
    const std::vector<PegoraMatchCodes> histories = InsaneHistories(1, 3);
    double longestMs = 0;
    for (auto _ : state) {
        for (const PegoraMatchCodes& codes : histories) {
            for (const int afterMs : {10, 60}) {  // during the exact count, during the estimate
                auto counter = std::make_unique<PegoraCodesLeftCounter>();
                counter->Request(codes);
                std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
                const auto before = Clock::now();
                counter.reset();
                longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(Clock::now() - before).count());
            }
        }
    }
    state.counters["longest_stop_ms"] = longestMs;
}
BENCHMARK(BM_InsaneStopWhileCounting)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The contradiction check runs on the main thread whenever the open guess changes.
void BM_InsaneContradictionCheck(benchmark::State& state) {
    const std::vector<PegoraMatchCodes> histories = InsaneHistories(6, 5);
    std::mt19937_64 random(1);
    for (auto _ : state) {
        for (const PegoraMatchCodes& codes : histories) {
            const PegoraConsistentCodes consistent(codes.rules, codes.rounds);
            benchmark::DoNotOptimize(consistent.IsConsistent(PegoraRandomCode(codes.rules, random)));
        }
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(histories.size()));
}
BENCHMARK(BM_InsaneContradictionCheck);

}  // namespace
