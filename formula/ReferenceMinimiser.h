// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formula/Formula.h"

#include <optional>

namespace korvane {

// The point u* of the lowest value of f on [a, b] that the error |u - u*| of a method is taken
// from: Boost's Brent search, refined by bisection on the sign of f' down to adjacent doubles,
// and compared with the ends. Nothing where f or f' faults on the way, or [a, b] is no segment.
std::optional<double> ReferenceMinimiser(const Formula& f, double a, double b);

} // namespace korvane
