// Cost of one preference write (and read) in the SQLite store at each synchronous level.
//
// Writes go to a store in ./pref-bench-<pid> (the current folder, so the disk is the one the build
// lives on rather than a RAM-backed /tmp); run from a folder on the disk you want to measure.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/SqlitePreferenceStore.h"

namespace {

using platform::SqlitePreferenceStore;

struct BenchFolder {
    std::filesystem::path path = std::filesystem::current_path() / ("pref-bench-" + std::to_string(::getpid()));
    BenchFolder() { std::filesystem::create_directories(path); }
    ~BenchFolder() { std::filesystem::remove_all(path); }
};

void writeInts(benchmark::State& state, SqlitePreferenceStore::Synchronous level) {
    BenchFolder folder;
    SqlitePreferenceStore store((folder.path / SqlitePreferenceStore::kFileName).string(), level);
    std::int32_t i = 0;
    for (auto _ : state) store.setInt("MATCHCOUNT", ++i);
    if (!store.lastWriteOk()) state.SkipWithError("write failed");
}

void BM_SetIntFull(benchmark::State& state) { writeInts(state, SqlitePreferenceStore::Synchronous::Full); }
void BM_SetIntNormal(benchmark::State& state) { writeInts(state, SqlitePreferenceStore::Synchronous::Normal); }

void BM_SetStringRoundFull(benchmark::State& state) {
    BenchFolder folder;
    SqlitePreferenceStore store((folder.path / SqlitePreferenceStore::kFileName).string());
    const std::string rounds(60, 'A');  // a stored board with several rounds
    for (auto _ : state) store.setString("SAVE_EASY_12", rounds);
}

void BM_GetInt(benchmark::State& state) {
    BenchFolder folder;
    SqlitePreferenceStore store((folder.path / SqlitePreferenceStore::kFileName).string());
    for (int k = 0; k < 500; ++k) store.setInt("KEY" + std::to_string(k), k);
    for (auto _ : state) benchmark::DoNotOptimize(store.getInt("KEY250", 0));
}

BENCHMARK(BM_SetIntFull)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_SetIntNormal)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_SetStringRoundFull)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_GetInt)->Unit(benchmark::kMicrosecond);

}  // namespace
