// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "methods/MethodObserver.h"
#include "methods/Objective.h"
#include "platform/FloatingPoint.h"

#include <cstdint>

namespace korvane {

// The parabola method (successive quadratic interpolation): three points x1, x2, x3, the
// vertex of the parabola through them as the new point, and moves of x2 by Eps where the vertex
// does not lie left of x2. Adds the number of main-loop steps to Steps and returns the final x2,
// which may lie outside [a, b].
double Parabolas(std::int32_t& Steps, double a, double b);

// The same search for a caller that has just cleared the floating-point flags, as the search run
// does: without the test of the flags before the run.
double Parabolas(std::int32_t& Steps, double a, double b, platform::FlagsCleared);

// The same, counting into tally the evaluations by kind and the end that the observed form
// tells.
double Parabolas(std::int32_t& Steps, double a, double b, platform::FlagsCleared,
                 MethodTally& tally);

// The same search, telling the observer what it does.
double Parabolas(std::int32_t& Steps, double a, double b, MethodObserver& observer);

// The parabola method on a variant: a student's function f, or J with an Eps or delta of its
// own, telling the observer, where one is given, what it does. It keeps x1 < x2 < x3 inside
// [a, b] with f(x2) the lowest of the three: x2 starts at a + (b - a)/3, a start-up narrows
// [x1, x3] by thirds until f(x2) is lowest or ends at the lower end, and each step takes the
// vertex of the parabola through the current points, the neighbours of x2 at Eps/2, or a golden
// point where the vertex is unfit. Adds the steps after the start-up to Steps and returns x2, or
// the end of [a, b] where the function is lowest.
double Parabolas(std::int32_t& Steps, double a, double b, Objective& f, const MethodParams& params,
                 MethodObserver* observer);

// d1 := J(x1) - J(x2), d2 := J(x3) - J(x2), both written on every call; true when neither is
// negative, that is when the middle point is not higher than either outer one.
bool CheckThreePoints(double x1, double x2, double x3, double& d1, double& d2);

// The abscissa of the vertex of the parabola through the three points, from the differences d1
// and d2. A zero denominator is a division by zero (or an invalid operation).
double ParabolaVertex(double x1, double x2, double x3, double d1, double d2);

// A main-loop step limit that guarantees J's runs an end. Narrow segments near 2^47, where every
// step moves x2 by one unit of the last place, reach it. A student's function has none: its
// budget of evaluations bounds the run.
inline constexpr std::int32_t kParabolaStepLimit = 10000;

} // namespace korvane
