// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/StringList.h"

namespace korvane {

// The objective J(u) = u^5 - (2/3)u^3 - 3u + 6, its derivatives, and the checks of the segment
// that decide whether a search runs. Everything is computed at extended precision; arguments
// and results are doubles.

// The accuracy: the minimum length of a segment and the stopping threshold of every method,
// the extended value nearest 0.01 (a little below it).
inline constexpr long double Eps = 0.01L;

// The left end that replaces one below the unimodality bound.
inline constexpr double SubstituteLeftEnd = 0.44;

// sqrt(1/5), taken at extended precision: J is unimodal to the right of it.
long double UnimodalityBound();

double FuncJ(double u);
double FuncDJ(double u);
double FuncD2J(double u);

// True when [a, b] is not shorter than Eps.
bool CheckLength(double a, double b);

// Decides from b whether J is unimodal on [a, b], moves a left end below the bound to 0.44,
// and returns the two lines of the report, its numbers written with the decimal separator.
platform::StringList CheckUnimodality(double& a, const double& b, bool& flag, char separator);

} // namespace korvane
