// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "methods/MethodObserver.h"

#include <cstdint>

namespace korvane {

// The halving method (dichotomy): two trial points a fixed distance apart about the midpoint
// decide which part of the segment is kept, until the segment is shorter than Eps or a step no
// longer changes it. Adds the number of steps to Steps and returns the midpoint of what is left.
double SegmentDivision(std::int32_t& Steps, double a, double b);

// The same search, telling the observer what it does.
double SegmentDivision(std::int32_t& Steps, double a, double b, MethodObserver& observer);

} // namespace korvane
