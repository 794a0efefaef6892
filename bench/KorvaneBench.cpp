// SPDX-License-Identifier: GPL-3.0-or-later
// The methods and the search run on the program's own core; what they evaluate is counted in an
// untimed pass of their counted forms, which the program's core holds too.
#include "function/UFunction.h"
#include "methods/UBrent.h"
#include "methods/UFibonacci.h"
#include "methods/UGoldenSection.h"
#include "methods/UNewtonMethod.h"
#include "methods/UParabolas.h"
#include "methods/USegmentDivision.h"
#include "platform/FloatingPoint.h"
#include "run/USearchRun.h"
#include "run/VariantRun.h"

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

// A method's plain form, and its counted form for the untimed pass.
struct Method {
    double (*plain)(std::int32_t&, double, double);
    double (*counted)(std::int32_t&, double, double, platform::FlagsCleared, MethodTally&);
};

constexpr Method kHalving{SegmentDivision, SegmentDivision};
constexpr Method kGolden{GoldenSection, GoldenSection};
constexpr Method kParabolas{Parabolas, Parabolas};
constexpr Method kNewton{NewtonMethod, NewtonMethod};
constexpr Method kFibonacci{FibonacciSearch, FibonacciSearch};
constexpr Method kBrent{BrentSearch, BrentSearch};

// One method on [a, b]: time per call, and J evaluations and steps per call.
void BM_Method(benchmark::State& state, Method method, double a, double b) {
    platform::ResetFloatingPoint();
    std::int32_t steps = 0;
    for (auto _ : state) {
        steps = 0;
        g_sink = method.plain(steps, a, b);
    }
    platform::ResetFloatingPoint();
    MethodTally tally;
    std::int32_t countedSteps = 0;
    method.counted(countedSteps, a, b, platform::FlagsCleared{}, tally);
    state.counters["J/call"] = static_cast<double>(tally.evaluations.j);
    state.counters["steps"] = steps;
}

BENCHMARK_CAPTURE(BM_Method, Halving_0_44_3, kHalving, 0.44, 3);
BENCHMARK_CAPTURE(BM_Method, Golden_0_44_3, kGolden, 0.44, 3);
BENCHMARK_CAPTURE(BM_Method, Parabolas_0_44_3, kParabolas, 0.44, 3);
BENCHMARK_CAPTURE(BM_Method, Newton_0_44_3, kNewton, 0.44, 3);
BENCHMARK_CAPTURE(BM_Method, Fibonacci_0_44_3, kFibonacci, 0.44, 3);
BENCHMARK_CAPTURE(BM_Method, Brent_0_44_3, kBrent, 0.44, 3);
BENCHMARK_CAPTURE(BM_Method, Brent_0_44_1e6, kBrent, 0.44, 1e6);
BENCHMARK_CAPTURE(BM_Method, Brent_0_44_1e12, kBrent, 0.44, 1e12);
BENCHMARK_CAPTURE(BM_Method, Golden_0_44_1e6, kGolden, 0.44, 1e6);
BENCHMARK_CAPTURE(BM_Method, Fibonacci_0_44_1e6, kFibonacci, 0.44, 1e6);
// the longest segment of J's run short of its overflow: N = 306
BENCHMARK_CAPTURE(BM_Method, Fibonacci_0_44_4e61, kFibonacci, 0.44, 4e61);
BENCHMARK_CAPTURE(BM_Method, Parabolas_0_44_1e6, kParabolas, 0.44, 1e6);
BENCHMARK_CAPTURE(BM_Method, Parabolas_0_44_1e12, kParabolas, 0.44, 1e12);
BENCHMARK_CAPTURE(BM_Method, Parabolas_0_44_1e15, kParabolas, 0.44, 1e15);
BENCHMARK_CAPTURE(BM_Method, Parabolas_walk_714_steps, kParabolas, 0.64968837948164126,
                  1.2993767589632828);
BENCHMARK_CAPTURE(BM_Method, Parabolas_walk_to_the_step_limit, kParabolas, 144276194791376.03,
                  144276194791376.06);
BENCHMARK_CAPTURE(BM_Method, Newton_0_44_1e6, kNewton, 0.44, 1e6);
BENCHMARK_CAPTURE(BM_Method, Newton_0_44_1e12, kNewton, 0.44, 1e12);
BENCHMARK_CAPTURE(BM_Method, Newton_0_44_1e15, kNewton, 0.44, 1e15);
BENCHMARK_CAPTURE(BM_Method, Newton_0_44_4e61, kNewton, 0.44, 4e61);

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
BENCHMARK_CAPTURE(BM_Observed, Fibonacci_0_44_3, FibonacciSearch, 0.44, 3);
BENCHMARK_CAPTURE(BM_Observed, Parabolas_0_44_1e6, Parabolas, 0.44, 1e6);

// A whole run, as the button makes it, on the texts of the two fields; J/run counts what the
// methods evaluate and J(u) of each column that a method returned to, in an untimed counted run.
void BM_SearchRun(benchmark::State& state, const char* a, const char* b) {
    const PlainInputTexts inputs(a, b);
    PlainResultTable table;
    PlainReport report;
    PlainMessageOutput messages;
    FillHeaders(table);
    for (auto _ : state) {
        SearchRun({inputs, table, report, messages, ','});
        benchmark::ClobberMemory();
    }
    SearchRunIO counted{inputs, table, report, messages, ','};
    counted.counted = true;
    std::int64_t evaluations = 0;
    for (const ColumnResult& column : SearchRun(counted).columns)
        evaluations += column.trace->evaluations.j + (column.u ? 1 : 0);
    state.counters["J/run"] = static_cast<double>(evaluations);
}

BENCHMARK_CAPTURE(BM_SearchRun, DefaultTexts, "0", "3");
BENCHMARK_CAPTURE(BM_SearchRun, Million, "0", "1000000");
BENCHMARK_CAPTURE(BM_SearchRun, TenToTheFifteen, "0", "1000000000000000");
BENCHMARK_CAPTURE(BM_SearchRun, NearTheOverflowOfJ, "0", "4,4e61");
BENCHMARK_CAPTURE(BM_SearchRun, ParabolaWalk, "0,64968837948164126", "1,2993767589632828");

// A course variant's whole run with its steps, as the study window and korvane-table --trace make
// it: the formula read and checked by f', its minimiser found, the four methods observed.
// evaluations/run counts what the parabola method evaluated. The goal is at most 1 ms a run.
void BM_VariantRun(benchmark::State& state, const char* a, const char* b, VariantTexts variant) {
    const PlainInputTexts inputs(a, b);
    PlainResultTable table;
    PlainReport report;
    PlainMessageOutput messages;
    FillHeaders(table);
    std::int64_t parabolaEvaluations = 0;
    for (auto _ : state) {
        const RunResult run = VariantRun({inputs, table, report, messages, ',', true}, variant);
        if (run.columns.size() > 2 && run.columns[2].trace)
            parabolaEvaluations = run.columns[2].trace->evaluations.j;
        benchmark::ClobberMemory();
    }
    state.counters["evaluations/run"] = static_cast<double>(parabolaEvaluations);
}

BENCHMARK_CAPTURE(BM_VariantRun, USinU_eps1e_4, "-6", "-4",
                  VariantTexts{"u*sin(u) + 2*cos(u)", "1E-4", ""})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_VariantRun, ULnU_eps1e_5, "0,1", "2", VariantTexts{"u*ln(u)", "1E-5", ""})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_VariantRun, MinusSin_eps1e_6, "0", "3", VariantTexts{"-sin(u)", "1E-6", ""})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_VariantRun, Ln_eps1e_4, "2", "10", VariantTexts{"ln(u)", "1E-4", ""})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_VariantRun, J_0_44_1e6_eps1e_3, "0,44", "1E6", VariantTexts{{}, "1E-3", ""})
    ->Unit(benchmark::kMicrosecond);

} // namespace

} // namespace korvane
