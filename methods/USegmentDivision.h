// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "methods/MethodObserver.h"
#include "methods/Objective.h"
#include "platform/FloatingPoint.h"

#include <cstdint>

namespace korvane {

// The halving method (dichotomy): two trial points a fixed distance apart about the midpoint
// decide which part of the segment is kept, until the segment is shorter than Eps or a step no
// longer changes it. Adds the number of steps to Steps and returns the midpoint of what is left.
double SegmentDivision(std::int32_t& Steps, double a, double b);

// The same search for a caller that has just cleared the floating-point flags, as the search run
// does: without the test of the flags before the run.
double SegmentDivision(std::int32_t& Steps, double a, double b, platform::FlagsCleared);

// The same, counting into tally the evaluations by kind and the end that the observed form
// tells.
double SegmentDivision(std::int32_t& Steps, double a, double b, platform::FlagsCleared,
                       MethodTally& tally);

// The same search, telling the observer what it does.
double SegmentDivision(std::int32_t& Steps, double a, double b, MethodObserver& observer);

// The same search on a student's function f with its Eps and delta, telling the observer, where
// one is given, what it does.
double SegmentDivision(std::int32_t& Steps, double a, double b, Objective& f,
                       const MethodParams& params, MethodObserver* observer);

} // namespace korvane
