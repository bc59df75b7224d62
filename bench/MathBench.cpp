/*
 * Times formatting one fixed float, with DoNotOptimize keeping the unused result alive.
 */
#include <benchmark/benchmark.h>

#include "math/Mathf.h"

static void BM_FormatFloat(benchmark::State& state) {
    float v = 33.333333f;
    for (auto _ : state) benchmark::DoNotOptimize(engine::Mathf::FormatFloat(v));
}
BENCHMARK(BM_FormatFloat);
