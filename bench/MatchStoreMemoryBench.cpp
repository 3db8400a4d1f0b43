// The in-memory match store with many waiting players: the longest hold of its lock by the
// once-a-second housekeeping while places expire, and the cost of a public join beside long queues.
//
// Waiting players sit in private queues (one code each) and, for the join runs, as rematch joins
// for opponents who never come back. Time is injected, so a run sees a steady stream of expiries.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "server/MemoryStore.h"
#include "server/RuleBook.h"

namespace {

using pegora_server::MatchSeed;
using pegora_server::MatchSettings;
using pegora_server::MemoryStore;

MatchSeed Seed() {
    static std::mt19937_64 random(1);
    return pegora_server::rulebook::DrawSeed(random);
}

struct Fixture {
    std::int64_t now = 1'000'000;
    std::unique_ptr<MemoryStore> store;
    Fixture() {
        MatchSettings s;  // the defaults: 30 s wait expiry, 300 s finished-match keep time
        store = std::make_unique<MemoryStore>(s, [this] { return now; });
    }
    // `count` players each waiting alone in a queue of his own, joined evenly over the last 30 s,
    // so about a thirtieth of them expire each second from now on.
    void AddPrivateWaiters(int count) {
        const std::int64_t start = now;
        for (int i = 0; i < count; ++i) {
            now = start - 30'000 + static_cast<std::int64_t>(i) * 30'000 / count;
            store->Join("w" + std::to_string(i), 100'000 + i, false, Seed());
        }
        now = start;
    }
    // `count` players waiting in the public queue for a rematch their opponent never accepts.
    void AddRematchWaiters(int count) {
        for (int i = 0; i < count; ++i) {
            const std::string a = "ra" + std::to_string(i), b = "rb" + std::to_string(i);
            store->Join(a, 2'000'000 + i, false, Seed());
            store->Join(b, 2'000'000 + i, false, Seed());
            store->Exit(b);
            store->Join(a, 0, true, Seed());
        }
    }
};

// The whole work of one housekeeping call (longest and median; made of lock holds of about 1 ms
// each), as the waiting players' places expire (a thirtieth a second) over 20 simulated seconds.
void BM_HousekeepingStallWhilePlacesExpire(benchmark::State& state) {
    const int waiting = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Fixture f;
        f.AddPrivateWaiters(waiting);
        state.ResumeTiming();
        std::vector<double> calls;
        for (int second = 0; second < 20; ++second) {
            f.now += 1000;
            const auto start = std::chrono::steady_clock::now();
            f.store->Housekeeping();
            calls.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(calls.begin(), calls.end());
        state.counters["call_max_ms"] = calls.back();
        state.counters["call_p50_ms"] = calls[calls.size() / 2];
        state.counters["waiting_left"] = static_cast<double>(f.store->Stats().playersWaiting);
        // One hold of the lock is what a command may wait for; its CPU time leaves out the moments
        // the thread was not running on a busy machine.
        const auto holds = f.store->Holds();
        state.counters["hold_max_ms"] = holds.longestWallUs / 1000;
        state.counters["hold_max_cpu_ms"] = holds.longestCpuUs / 1000;
        state.counters["holds"] = static_cast<double>(holds.holds);
    }
}
BENCHMARK(BM_HousekeepingStallWhilePlacesExpire)->Arg(100'000)->Arg(300'000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The longest wait of a check for the store's lock while housekeeping runs on another thread.
void BM_CheckWaitDuringHousekeeping(benchmark::State& state) {
    const int waiting = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Fixture f;
        f.AddPrivateWaiters(waiting);
        f.store->Join("p1", 0, false, Seed());
        f.store->Join("p2", 0, false, Seed());
        state.ResumeTiming();
        double worst = 0;
        std::vector<double> waits;
        for (int second = 0; second < 10; ++second) {
            f.now += 1000;
            std::atomic<bool> done{false};
            std::thread housekeeping([&] {
                f.store->Housekeeping();
                done = true;
            });
            while (!done) {
                const auto start = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(f.store->Check("p1", Seed()));
                const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                waits.push_back(ms);
                worst = std::max(worst, ms);
            }
            housekeeping.join();
        }
        std::sort(waits.begin(), waits.end());
        state.counters["check_max_ms"] = worst;
        state.counters["check_p999_ms"] = waits[waits.size() * 999 / 1000];
        state.counters["checks"] = static_cast<double>(waits.size());
    }
}
BENCHMARK(BM_CheckWaitDuringHousekeeping)->Arg(100'000)->Arg(300'000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Two fresh players join the public queue and are paired, beside `range(0)` rematch waiters in
// that queue and `range(1)` players waiting in private queues.
void BM_PublicJoinPair(benchmark::State& state) {
    Fixture f;
    f.AddRematchWaiters(static_cast<int>(state.range(0)));
    f.AddPrivateWaiters(static_cast<int>(state.range(1)));
    std::int64_t n = 0;
    for (auto _ : state) {
        const std::string a = "j" + std::to_string(n++), b = "j" + std::to_string(n++);
        benchmark::DoNotOptimize(f.store->Join(a, 0, false, Seed()));
        benchmark::DoNotOptimize(f.store->Join(b, 0, false, Seed()));
    }
}
BENCHMARK(BM_PublicJoinPair)->Args({0, 0})->Args({20'000, 0})->Args({20'000, 300'000})->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// One poll of a player in a running match (the command that dominates traffic).
void BM_CheckOfARunningMatch(benchmark::State& state) {
    Fixture f;
    f.store->Join("p1", 0, false, Seed());
    f.store->Join("p2", 0, false, Seed());
    f.store->Check("p1", Seed());
    const MatchSeed seed = Seed();
    for (auto _ : state) benchmark::DoNotOptimize(f.store->Check("p1", seed));
}
BENCHMARK(BM_CheckOfARunningMatch);

}  // namespace
