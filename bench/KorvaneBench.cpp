#include "function/UFunction.h"
#include "window/USearchRun.h"

#include <benchmark/benchmark.h>

namespace {

// GCC 12 miscompiles DoNotOptimize on long double and x87 values; a volatile sink keeps the
// results alive instead.
volatile double g_sink;

void BM_FuncJ(benchmark::State& state) {
    double u = 0.44;
    for (auto _ : state) {
        g_sink = FuncJ(u);
        u += 1e-9;
    }
}
BENCHMARK(BM_FuncJ);

void BM_SearchRunDefaultTexts(benchmark::State& state) {
    const PlainInputTexts inputs("0", "3");
    PlainResultTable table;
    PlainReport report;
    PlainMessageOutput messages;
    FillHeaders(table);
    for (auto _ : state) {
        SearchRun({inputs, table, report, messages});
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SearchRunDefaultTexts);

} // namespace
