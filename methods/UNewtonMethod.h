// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "methods/MethodObserver.h"
#include "methods/Objective.h"
#include "platform/FloatingPoint.h"

#include <cstdint>

namespace korvane {

// Newton's method on J': three golden-section reductions give the start point and the reduced
// segment that bounds the iteration u := u - J'(u)/J''(u). Stops when |J'(u)| <= Eps or when u
// comes within Eps of an end of the reduced segment or passes it; adds the number of Newton
// steps to Steps and returns the last iterate, which may lie outside [a, b].
double NewtonMethod(std::int32_t& Steps, double a, double b);

// The same search for a caller that has just cleared the floating-point flags, as the search run
// does: without the test of the flags before the run.
double NewtonMethod(std::int32_t& Steps, double a, double b, platform::FlagsCleared);

// The same, counting into tally the evaluations by kind and the end that the observed form
// tells.
double NewtonMethod(std::int32_t& Steps, double a, double b, platform::FlagsCleared,
                    MethodTally& tally);

// The same search, telling the observer what it does.
double NewtonMethod(std::int32_t& Steps, double a, double b, MethodObserver& observer);

// The same search on a student's function f with its Eps and delta, telling the observer, where
// one is given, what it does.
double NewtonMethod(std::int32_t& Steps, double a, double b, Objective& f,
                    const MethodParams& params, MethodObserver* observer);

} // namespace korvane
