// The two calculations from the boxes' texts to the result caption, per call.
#include "calc/Calculator.h"

#include <benchmark/benchmark.h>

namespace {

// Times each calculation whole, with fixed texts as input, and hands the caption to DoNotOptimize
// so the work is not dropped.
void BM_Bmi(benchmark::State &state, bmi::calc::Units units, const char *weight,
            const char *height) {
    for (auto _ : state) {
        auto result = bmi::calc::calculateBmi(weight, height, units, ".");
        benchmark::DoNotOptimize(result.caption.data());
    }
}

void BM_Thr(benchmark::State &state) {
    for (auto _ : state) {
        auto result = bmi::calc::calculateThr("35");
        benchmark::DoNotOptimize(result.caption.data());
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_Bmi, imperial, bmi::calc::Units::Imperial, "180", "70");
// About the same body as the imperial case: 70 inches are 177.8 cm, and 180 pounds about 81.6 kg.
BENCHMARK_CAPTURE(BM_Bmi, metric, bmi::calc::Units::Metric, "81.6", "177.8");
BENCHMARK(BM_Thr);
