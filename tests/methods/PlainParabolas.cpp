// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlainParabolas.h"

#include "function/UFunction.h"
#include "methods/UParabolas.h"
#include "platform/FloatingPoint.h"

namespace korvane {

using platform::RoundToDouble;

// Searches for the minimum with three points: x2 first walks right by Eps until CheckThreePoints
// accepts the points or x3 is near, then each main-loop step moves points by comparing J at the
// parabola's vertex or beside x2. The loop ends on a short segment, no lower neighbour, unchanged
// points or the step limit.
double PlainParabolas(std::int32_t& steps, std::int64_t& moves, double a, double b) {
    double x1 = a;
    double x2 = RoundToDouble((static_cast<long double>(a) + b) / 3);
    double x3 = b;
    double d1 = 0;
    double d2 = 0;
    while (!CheckThreePoints(x1, x2, x3, d1, d2) && static_cast<long double>(x3) - Eps >= x2) {
        const double next = RoundToDouble(x2 + Eps);
        // Far out Eps is lost in rounding, and the walk would never end: at 2^47 doubles lie
        // 0.03125 apart, so adding 0.01 gives x2 again.
        if (next == x2)
            break;
        x2 = next;
        ++moves;
    }
    // made counts this call's steps alone, since steps may come in above zero.
    for (std::int32_t made = 0; static_cast<long double>(x3) - x1 >= Eps; ++made) {
        if (made == kParabolaStepLimit)
            return x2;
        ++steps;
        const double u = ParabolaVertex(x1, x2, x3, d1, d2);
        const double j1 = FuncJ(x1);
        const double j2 = FuncJ(x2);
        const double j3 = FuncJ(x3);
        const double before[3] = {x1, x2, x3};
        if (u < x2) {
            const double ju = FuncJ(u);
            if (ju < j2) {
                x2 = u;
                x3 = u;
            } else if (ju > j2) {
                x1 = u;
            } else if (j1 > j2) {
                x2 = u;
            } else if (j2 > j3) {
                x1 = u;
            }
        } else if (const double left = RoundToDouble(x2 - Eps); FuncJ(left) < j2) {
            x2 = left;
        } else if (const double right = RoundToDouble(x2 + Eps); FuncJ(right) < j2) {
            x2 = right;
        } else {
            return x2;
        }
        if (x1 == before[0] && x2 == before[1] && x3 == before[2])
            return x2;
    }
    return x2;
}

} // namespace korvane
