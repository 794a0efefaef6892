// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace korvane {

// The golden fractions (3 - sqrt 5)/2 and (sqrt 5 - 1)/2, formed at extended precision and
// rounded to double, so that each is the double nearest its exact value. (Formed wholly in
// double arithmetic, alpha would come out one unit lower.)
double GoldenAlpha();
double GoldenBeta();

} // namespace korvane
