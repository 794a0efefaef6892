// SPDX-License-Identifier: GPL-3.0-or-later
#include "formula/DerivativeCheck.h"

#include "platform/FloatingPoint.h"

namespace korvane {

namespace {

constexpr int kIntervals = 200;

double Sample(double a, double b, int k) {
    // The difference is taken in long double, so that b - a is not first rounded to double; on [0,
    // 2], k = 50 gives 0.5.
    return platform::StoreDouble(a + k * (static_cast<long double>(b) - a) / kIntervals);
}

} // namespace

DerivativeCheck CheckByDerivative(const Formula& f, double a, double b) {
    DerivativeCheck check{0, {}, 0, 0};
    int lastSign = 0;
    double lastPoint = a;
    for (int k = 0; k <= kIntervals; ++k) {
        const double u = Sample(a, b, k);
        const FormulaSlope slope = f.Slope(u);
        if (slope.fault) {
            ++check.faultedSamples;
            continue;
        }
        // A NaN slope fails both comparisons and so counts as a zero.
        const int sign = (slope.slope > 0) - (slope.slope < 0);
        if (sign == 0)
            continue;
        if (check.firstSign == 0)
            check.firstSign = sign;
        if (lastSign != 0 && sign != lastSign) {
            ++check.signChanges;
            check.changesNear.push_back(
                platform::StoreDouble((static_cast<long double>(lastPoint) + u) / 2));
        }
        // Reached by signed samples alone, so a change across a zero or a fault lies midway
        // between its signed neighbours: -, 0, + at 0.9, 1.0, 1.1 give 1.0.
        lastSign = sign;
        lastPoint = u;
    }
    // After the last sample, so that faults met while sampling do not outlast the check.
    platform::ClearFloatingPointFaults();
    return check;
}

} // namespace korvane
