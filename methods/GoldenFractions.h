// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>

namespace korvane {

// The golden fractions (3 - sqrt 5)/2 and (sqrt 5 - 1)/2, formed at extended precision and
// rounded to double, so that each is the double nearest its exact value. (Formed wholly in
// double arithmetic, alpha would come out one unit lower.) Formed once, on first use.

inline double GoldenAlpha() {
    static const double alpha = static_cast<double>((3 - std::sqrt(5.0L)) / 2);
    return alpha;
}

inline double GoldenBeta() {
    static const double beta = static_cast<double>((std::sqrt(5.0L) - 1) / 2);
    return beta;
}

} // namespace korvane
