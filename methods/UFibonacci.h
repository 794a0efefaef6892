// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "methods/MethodObserver.h"
#include "methods/Objective.h"
#include "platform/FloatingPoint.h"

#include <cstdint>

namespace korvane {

// The Fibonacci method: the search that, for a given number N of evaluations, leaves the
// shortest segment. N is the least with F_N·(Eps − δ) ≥ b − a, F_0 = F_1 = 1. The step at level m
// (m = N, N − 1, …, 2) compares the function at the trial points a + (F_{m−2}/F_m)(b − a) and
// a + (F_{m−1}/F_m)(b − a), and keeps [a, x2] or [x1, b], F_{m−1}/F_m of the segment; the trial
// point that stays inside is the next level's other point, used again bit for bit. The first
// step evaluates both of its points, every later one only its new point: N − 1 steps, N
// evaluations. At level 2 the two points would coincide at the middle: the new one is the kept
// one + δ. Returns the middle of the last segment, at most Eps long; a segment shorter than Eps
// gets no step.
double FibonacciSearch(std::int32_t& Steps, double a, double b);

// The same search for a caller that has just cleared the floating-point flags, as the search run
// does: without the test of the flags before the run.
double FibonacciSearch(std::int32_t& Steps, double a, double b, platform::FlagsCleared);

// The same, counting into tally the evaluations by kind and the end that the observed form
// tells.
double FibonacciSearch(std::int32_t& Steps, double a, double b, platform::FlagsCleared,
                       MethodTally& tally);

// The same search, telling the observer what it does.
double FibonacciSearch(std::int32_t& Steps, double a, double b, MethodObserver& observer);

// The same search on a student's function f with its Eps and delta, telling the observer, where
// one is given, what it does.
double FibonacciSearch(std::int32_t& Steps, double a, double b, Objective& f,
                       const MethodParams& params, MethodObserver* observer);

// The levels the table of Fibonacci numbers holds: F_0 to F_(kFibonacciLevels - 1). The last,
// about 10^355, is more than every double length needs over the least Eps − δ that the checks
// let through (Eps ≥ 10^-12 and δ < Eps, a double, make Eps − δ at least 2^-104).
inline constexpr int kFibonacciLevels = 1700;

// F_k in extended precision, for 0 ≤ k < kFibonacciLevels: exact up to F_92, rounded beyond.
long double FibonacciNumber(int k);

// N for a segment of the length with that Eps and δ: 0 for a length below Eps, which gets no
// step, else the least N with F_N·(Eps − δ) ≥ length (at least 2), or the last level of the
// table where none of it is enough (δ not below Eps).
int FibonacciLevel(double length, long double eps, double delta);

} // namespace korvane
