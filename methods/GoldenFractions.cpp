// SPDX-License-Identifier: GPL-3.0-or-later
#include "methods/GoldenFractions.h"

#include "platform/FloatingPoint.h"

#include <cmath>

namespace korvane {

// Works out both golden fractions in extended precision and rounds each one to double at the end.
double GoldenAlpha() {
    return platform::RoundToDouble((3 - std::sqrt(5.0L)) / 2);
}

double GoldenBeta() {
    return platform::RoundToDouble((std::sqrt(5.0L) - 1) / 2);
}

} // namespace korvane
