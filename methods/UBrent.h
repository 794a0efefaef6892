// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "methods/MethodObserver.h"
#include "methods/Objective.h"
#include "platform/FloatingPoint.h"

#include <cstdint>

namespace korvane {

// Brent's method (1973): the segment [a, b] it holds, the best point x found so far, the second
// best w and the one before it v. The first point is the golden point x = a + 0.381966·(b − a),
// one evaluation; each step evaluates one new point u and narrows [a, b] to the side of x where
// the minimum lies. The step is the vertex of the parabola through x, w and v where that vertex
// lies inside [a, b], at least 2·tol from its ends, and moves less than half the step before
// last; otherwise the golden point 0.381966 of the way from x into the longer part of [a, b].
// No step moves less than tol = Eps/4, so that the segment keeps shrinking to below Eps. Ends
// when b − a < Eps, with u = x; or, where no double is left between x and the end it would
// step towards, as the segment can no longer change. One evaluation at the start, one a step.
double BrentSearch(std::int32_t& Steps, double a, double b);

// The same search for a caller that has just cleared the floating-point flags, as the search run
// does: without the test of the flags before the run.
double BrentSearch(std::int32_t& Steps, double a, double b, platform::FlagsCleared);

// The same, counting into tally the evaluations by kind and the end that the observed form
// tells.
double BrentSearch(std::int32_t& Steps, double a, double b, platform::FlagsCleared,
                   MethodTally& tally);

// The same search, telling the observer what it does.
double BrentSearch(std::int32_t& Steps, double a, double b, MethodObserver& observer);

// The same search on a student's function f with its Eps, telling the observer, where one is
// given, what it does.
double BrentSearch(std::int32_t& Steps, double a, double b, Objective& f,
                   const MethodParams& params, MethodObserver* observer);

} // namespace korvane
