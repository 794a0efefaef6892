// SPDX-License-Identifier: GPL-3.0-or-later
// The formula typed as text beside the compiled J; its parsing and its rejection of the largest
// texts that the caps let through. Aims: Value at most 2x FuncJ, Curvature at most 6x, parsing
// 100 characters within 20 us, the worst rejection within 1 ms.
#include "formula/Formula.h"
#include "function/UFunction.h"
#include "platform/FloatingPoint.h"

#include <benchmark/benchmark.h>

#include <string>
#include <variant>

namespace korvane {

namespace {

// GCC 12 miscompiles DoNotOptimize on long double and x87 values; a volatile sink keeps the
// results alive instead.
volatile double g_sink;
volatile bool g_rejected;

constexpr const char* kJText = "u^5 - (2/3)u^3 - 3u +6";

Formula ParsedJ() {
    return std::get<Formula>(Formula::Parse(kJText, '.'));
}

void BM_FuncJ(benchmark::State& state) {
    double u = 0.44;
    for (auto _ : state) {
        g_sink = FuncJ(u);
        u += 1e-9;
    }
}
BENCHMARK(BM_FuncJ);

void BM_FormulaValueJ(benchmark::State& state) {
    const Formula j = ParsedJ();
    double u = 0.44;
    for (auto _ : state) {
        g_sink = j.Value(u).value;
        u += 1e-9;
    }
}
BENCHMARK(BM_FormulaValueJ);

void BM_FormulaSlopeJ(benchmark::State& state) {
    const Formula j = ParsedJ();
    double u = 0.44;
    for (auto _ : state) {
        g_sink = j.Slope(u).slope;
        u += 1e-9;
    }
}
BENCHMARK(BM_FormulaSlopeJ);

void BM_FormulaCurvatureJ(benchmark::State& state) {
    const Formula j = ParsedJ();
    double u = 0.44;
    for (auto _ : state) {
        g_sink = j.Curvature(u).curvature;
        u += 1e-9;
    }
}
BENCHMARK(BM_FormulaCurvatureJ);

void BM_Parse(benchmark::State& state, std::string text) {
    state.SetLabel(std::to_string(text.size()) + " bytes");
    for (auto _ : state)
        g_rejected = std::holds_alternative<FormulaError>(Formula::Parse(text, ','));
}

std::string Repeated(const std::string& piece, std::size_t length) {
    std::string text;
    while (text.size() + piece.size() <= length)
        text += piece;
    return text;
}

// 100 characters of the lab's kind.
BENCHMARK_CAPTURE(BM_Parse, Lab100,
                  std::string("(lg(u - 2))^2 + (lg(10 - u))^2 - u^0,2 + tanh(5u^2 + 3u - 2) + "
                              "exp(u) - 3u^4 + 5u^3 - 10u^2 + 6u"));
BENCHMARK_CAPTURE(BM_Parse, Sum1000, Repeated("u+", 999) + "u");
BENCHMARK_CAPTURE(BM_Parse, Quotients1000, Repeated("u/", 999) + "u");
BENCHMARK_CAPTURE(BM_Parse, Nested100, Repeated("(", 100) + "u" + Repeated(")", 100));
BENCHMARK_CAPTURE(BM_Parse, NestedCalls100, Repeated("sin(", 400) + "u" + Repeated(")", 100));
BENCHMARK_CAPTURE(BM_Parse, RejectDeep1000, Repeated("(", 1000));
BENCHMARK_CAPTURE(BM_Parse, RejectDeepMixed1000, Repeated("-(sin(2^", 1000));
BENCHMARK_CAPTURE(BM_Parse, RejectLong1001, Repeated("u+", 1001) + "u");
BENCHMARK_CAPTURE(BM_Parse, RejectHuge1MB, Repeated("(", 1 << 20));
BENCHMARK_CAPTURE(BM_Parse, RejectStrayAtTheEnd, Repeated("u+", 998) + "u#");

} // namespace

} // namespace korvane
