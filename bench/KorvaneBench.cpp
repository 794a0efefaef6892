// SPDX-License-Identifier: GPL-3.0-or-later
#include "function/FuncJCalls.h"
#include "function/UFunction.h"
#include "methods/UGoldenSection.h"
#include "methods/UNewtonMethod.h"
#include "methods/UParabolas.h"
#include "methods/USegmentDivision.h"
#include "platform/FloatingPoint.h"
#include "run/USearchRun.h"

#include <benchmark/benchmark.h>

#include <string>

namespace korvane {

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

using Method = double (*)(std::int32_t&, double, double);

// One method on [a, b]: time per call, and J evaluations and steps per call.
void BM_Method(benchmark::State& state, Method method, double a, double b) {
    platform::ResetFloatingPoint();
    ResetFuncJCalls();
    std::int32_t steps = 0;
    for (auto _ : state) {
        steps = 0;
        g_sink = method(steps, a, b);
    }
    const auto calls = static_cast<double>(state.iterations());
    state.counters["J/call"] = static_cast<double>(FuncJCalls()) / calls;
    state.counters["steps"] = steps;
}

BENCHMARK_CAPTURE(BM_Method, Halving_0_44_3, SegmentDivision, 0.44, 3);
BENCHMARK_CAPTURE(BM_Method, Golden_0_44_3, GoldenSection, 0.44, 3);
BENCHMARK_CAPTURE(BM_Method, Parabolas_0_44_3, Parabolas, 0.44, 3);
BENCHMARK_CAPTURE(BM_Method, Newton_0_44_3, NewtonMethod, 0.44, 3);
BENCHMARK_CAPTURE(BM_Method, Golden_0_44_1e6, GoldenSection, 0.44, 1e6);
BENCHMARK_CAPTURE(BM_Method, Parabolas_0_44_1e6, Parabolas, 0.44, 1e6);
BENCHMARK_CAPTURE(BM_Method, Parabolas_0_44_1e12, Parabolas, 0.44, 1e12);
BENCHMARK_CAPTURE(BM_Method, Parabolas_0_44_1e15, Parabolas, 0.44, 1e15);
BENCHMARK_CAPTURE(BM_Method, Parabolas_walk_714_steps, Parabolas, 0.64968837948164126,
                  1.2993767589632828);
BENCHMARK_CAPTURE(BM_Method, Parabolas_walk_to_the_step_limit, Parabolas, 144276194791376.03,
                  144276194791376.06);
BENCHMARK_CAPTURE(BM_Method, Newton_0_44_1e6, NewtonMethod, 0.44, 1e6);
BENCHMARK_CAPTURE(BM_Method, Newton_0_44_1e12, NewtonMethod, 0.44, 1e12);
BENCHMARK_CAPTURE(BM_Method, Newton_0_44_1e15, NewtonMethod, 0.44, 1e15);
BENCHMARK_CAPTURE(BM_Method, Newton_0_44_4e61, NewtonMethod, 0.44, 4e61);

// The same methods with an observer that only counts what it is told: the cost of watching.
struct CountingObserver : MethodObserver {
    std::int64_t events = 0;
    void Evaluated(Evaluation) override { ++events; }
    void Record(const StepRecord&) override { ++events; }
    void Ended(MethodEnd) override { ++events; }
};

using ObservedMethod = double (*)(std::int32_t&, double, double, MethodObserver&);

void BM_Observed(benchmark::State& state, ObservedMethod method, double a, double b) {
    platform::ResetFloatingPoint();
    CountingObserver observer;
    for (auto _ : state) {
        std::int32_t steps = 0;
        g_sink = method(steps, a, b, observer);
    }
    state.counters["events/call"] =
        static_cast<double>(observer.events) / static_cast<double>(state.iterations());
}

BENCHMARK_CAPTURE(BM_Observed, Halving_0_44_3, SegmentDivision, 0.44, 3);
BENCHMARK_CAPTURE(BM_Observed, Golden_0_44_3, GoldenSection, 0.44, 3);
BENCHMARK_CAPTURE(BM_Observed, Parabolas_0_44_3, Parabolas, 0.44, 3);
BENCHMARK_CAPTURE(BM_Observed, Newton_0_44_3, NewtonMethod, 0.44, 3);
BENCHMARK_CAPTURE(BM_Observed, Parabolas_0_44_1e6, Parabolas, 0.44, 1e6);

// A whole run, as the button makes it, on the texts of the two fields.
void BM_SearchRun(benchmark::State& state, const char* a, const char* b) {
    const PlainInputTexts inputs(a, b);
    PlainResultTable table;
    PlainReport report;
    PlainMessageOutput messages;
    FillHeaders(table);
    ResetFuncJCalls();
    for (auto _ : state) {
        SearchRun({inputs, table, report, messages, ','});
        benchmark::ClobberMemory();
    }
    state.counters["J/run"] =
        static_cast<double>(FuncJCalls()) / static_cast<double>(state.iterations());
}

BENCHMARK_CAPTURE(BM_SearchRun, DefaultTexts, "0", "3");
BENCHMARK_CAPTURE(BM_SearchRun, Million, "0", "1000000");
BENCHMARK_CAPTURE(BM_SearchRun, TenToTheFifteen, "0", "1000000000000000");
BENCHMARK_CAPTURE(BM_SearchRun, NearTheOverflowOfJ, "0", "4,4e61");
BENCHMARK_CAPTURE(BM_SearchRun, ParabolaWalk, "0,64968837948164126", "1,2993767589632828");

} // namespace

} // namespace korvane
