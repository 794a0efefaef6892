// SPDX-License-Identifier: GPL-3.0-or-later
// The check of a student's function by its samples of f and f', and the minimiser u* that the
// errors are measured from, on course variants and on functions with poles and jumps, whose
// stretches the check halves. Aim: both together well within a variant run's 1 ms.
#include "formula/DerivativeCheck.h"
#include "formula/Formula.h"
#include "formula/ReferenceMinimiser.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <variant>

namespace korvane {

namespace {

volatile bool g_unimodal;
volatile double g_sink;

Formula Parsed(const char* text) {
    return std::get<Formula>(Formula::Parse(text, '.'));
}

void BM_Check(benchmark::State& state, const char* text, double a, double b) {
    const Formula f = Parsed(text);
    for (auto _ : state)
        g_unimodal = CheckByDerivative(f, a, b).Unimodal();
}

void BM_Minimiser(benchmark::State& state, const char* text, double a, double b) {
    const Formula f = Parsed(text);
    for (auto _ : state)
        g_sink = ReferenceMinimiser(f, a, b).value_or(0);
}

#define KORVANE_CHECK_BENCH(name, text, a, b)                                                      \
    BENCHMARK_CAPTURE(BM_Check, name, text, a, b);                                                 \
    BENCHMARK_CAPTURE(BM_Minimiser, name, text, a, b)

KORVANE_CHECK_BENCH(J, "u^5 - (2/3)u^3 - 3u +6", 0.44, 3);
KORVANE_CHECK_BENCH(Lg, "(lg(u - 2))^2 + (lg(10 - u))^2 - u^0.2", 6, 9.9);
KORVANE_CHECK_BENCH(Tanh, "tanh(5u^2 + 3u - 2) + exp(u)", -1, 0);
KORVANE_CHECK_BENCH(Sine, "sin(u)", 0, 10);
KORVANE_CHECK_BENCH(Steep, "tanh(1000(u - 1))", 0, 3);
KORVANE_CHECK_BENCH(Tangent, "tg(u)", 0, 5);
KORVANE_CHECK_BENCH(Jump, "abs(u)/u + 100u", -1, 2);
KORVANE_CHECK_BENCH(Oscillating, "u*sin(1/u)", 0.01, 1);

} // namespace

} // namespace korvane
