// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formula/Formula.h"

#include <optional>

namespace korvane {

// The point u* of the lowest value of f on [a, b] that the error |u - u*| of a method is taken
// from: the lowest of f at 201 equally spaced points, the ends among them, refined by Boost's
// Brent search between the neighbours of the lowest one, and every change of f' from falling to
// rising between two of them bisected down to adjacent doubles. Of equal values, the point where
// f' changes sign goes first. Nothing where f faults at one of the points, or [a, b] is no
// segment.
std::optional<double> ReferenceMinimiser(const Formula& f, double a, double b);

} // namespace korvane
