#include "methods/USegmentDivision.h"

#include "function/UFunction.h"
#include "platform/FloatingPoint.h"

using platform::RoundToDouble;

double SegmentDivision(std::int32_t& Steps, double a, double b) {
    // the distance between the two trial points of a step
    const double delta = 0.001;
    // the current length b - a, as a double
    double length = RoundToDouble(static_cast<long double>(b) - a);
    while (Eps <= length) {
        // the trial points, fixed for the whole step
        const double x1 = RoundToDouble((static_cast<long double>(a) + b - delta) / 2);
        const double x2 = RoundToDouble((static_cast<long double>(a) + b + delta) / 2);
        // J is pure, so the two tests of the step share one value at each point
        const double j1 = FuncJ(x1);
        const double j2 = FuncJ(x2);
        const double aBefore = a;
        const double bBefore = b;
        if (j2 >= j1)
            b = x2;
        if (j2 <= j1)
            a = x1;
        ++Steps;
        // Far out on the axis a segment of one unit of the last place can have x1 = a and
        // x2 = b: such a step changes nothing and would repeat for ever.
        if (a == aBefore && b == bBefore)
            break;
        length = RoundToDouble(static_cast<long double>(b) - a);
    }
    return RoundToDouble((static_cast<long double>(a) + b) / 2);
}
