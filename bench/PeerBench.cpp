// SPDX-License-Identifier: GPL-3.0-or-later
// The four methods beside GSL's golden section on the same segments, in one process. GSL finds
// its bracket on the segment first, as its users do, and then narrows it to a width below 0.01,
// with J in double arithmetic.
#include "methods/UGoldenSection.h"
#include "methods/UNewtonMethod.h"
#include "methods/UParabolas.h"
#include "methods/USegmentDivision.h"
#include "platform/FloatingPoint.h"

#include <benchmark/benchmark.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_min.h>

#include <cstdint>

namespace korvane {

namespace {

// GCC 12 miscompiles DoNotOptimize on long double and x87 values; a volatile sink keeps the
// results alive instead.
volatile double g_sink;

double JInDouble(double u, void*) {
    return u * u * u * u * u - 2.0 / 3.0 * u * u * u - 3 * u + 6;
}

// The bracket search and the golden section to a width below 0.01; returns the iterations made,
// or -1 when GSL gave up.
int GslGolden(gsl_min_fminimizer* minimizer, double a, double b) {
    gsl_function function{JInDouble, nullptr};
    double lower = a;
    double upper = b;
    double fLower = JInDouble(lower, nullptr);
    double fUpper = JInDouble(upper, nullptr);
    double minimum = 0;
    double fMinimum = 0;
    if (gsl_min_find_bracket(&function, &minimum, &fMinimum, &lower, &fLower, &upper, &fUpper,
                             100) != GSL_SUCCESS ||
        gsl_min_fminimizer_set_with_values(minimizer, &function, minimum, fMinimum, lower, fLower,
                                           upper, fUpper) != GSL_SUCCESS)
        return -1;
    int iterations = 0;
    do {
        ++iterations;
        if (gsl_min_fminimizer_iterate(minimizer) != GSL_SUCCESS)
            return -1;
    } while (gsl_min_test_interval(gsl_min_fminimizer_x_lower(minimizer),
                                   gsl_min_fminimizer_x_upper(minimizer), 0.01, 0) == GSL_CONTINUE);
    g_sink = gsl_min_fminimizer_x_minimum(minimizer);
    return iterations;
}

void BM_GslGolden(benchmark::State& state, double a, double b) {
    gsl_set_error_handler_off();
    gsl_min_fminimizer* minimizer = gsl_min_fminimizer_alloc(gsl_min_fminimizer_goldensection);
    int iterations = 0;
    for (auto _ : state)
        iterations = GslGolden(minimizer, a, b);
    gsl_min_fminimizer_free(minimizer);
    if (iterations < 0)
        state.SkipWithError("GSL found no bracket");
    state.counters["iterations"] = iterations;
}

using Method = double (*)(std::int32_t&, double, double);

void BM_Ours(benchmark::State& state, Method method, double a, double b) {
    platform::ResetFloatingPoint();
    std::int32_t steps = 0;
    for (auto _ : state) {
        steps = 0;
        g_sink = method(steps, a, b);
    }
    state.counters["steps"] = steps;
}

#define KORVANE_PEERS(name, a, b)                                                                  \
    BENCHMARK_CAPTURE(BM_GslGolden, name, a, b);                                                   \
    BENCHMARK_CAPTURE(BM_Ours, Halving_##name, SegmentDivision, a, b);                             \
    BENCHMARK_CAPTURE(BM_Ours, Golden_##name, GoldenSection, a, b);                                \
    BENCHMARK_CAPTURE(BM_Ours, Parabolas_##name, Parabolas, a, b);                                 \
    BENCHMARK_CAPTURE(BM_Ours, Newton_##name, NewtonMethod, a, b)

KORVANE_PEERS(0_44_3, 0.44, 3);
KORVANE_PEERS(0_44_1e6, 0.44, 1e6);
KORVANE_PEERS(0_44_1e12, 0.44, 1e12);

} // namespace

} // namespace korvane
