// Cost of the per-frame clock text, first-letter capitalisation and text lookups.
#include <benchmark/benchmark.h>

#include "rules/PegoraRoundFinishableType.h"
#include "shell/PegoraTranslationManager.h"
#include "shell/PegoraUtil.h"

namespace {

// The match clock is formatted every frame; this should stay a few tens of nanoseconds (one small
// string, no parsing).
void BM_FormatTime(benchmark::State& state) {
    int t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PegoraUtil::formatTime(t));
        t = (t + 37) % 90000;
    }
}
BENCHMARK(BM_FormatTime);

void BM_UpperCaseFirstAccented(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(PegoraUtil::UpperCaseFirst("difícil"));
}
BENCHMARK(BM_UpperCaseFirstAccented);

// A constant text: a comparison and a view, no allocation.
void BM_ConstantText(benchmark::State& state) {
    const PegoraTranslationManager texts(nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(texts.GetHowToPlayPg2Text());
}
BENCHMARK(BM_ConstantText);

// A composed text: one new string per call.
void BM_FinishMessage(benchmark::State& state) {
    const PegoraTranslationManager texts(nullptr);
    for (auto _ : state) {
        benchmark::DoNotOptimize(texts.GetFinishBtnMessage(&PegoraRoundFinishableType::NOT_FINISHABLE_GUESS_NOT_SET));
    }
}
BENCHMARK(BM_FinishMessage);

}  // namespace
