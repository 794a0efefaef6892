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
        const double stepA = a;
        const double stepB = b;
        if (j2 >= j1)
            b = x2;
        if (j2 <= j1)
            a = x1;
        ++Steps;
        length = RoundToDouble(static_cast<long double>(b) - a);
        // On a segment only a few doubles long (from about 7e13 on, where doubles lie more
        // than Eps apart) a trial point can round onto the end that should move; the same step
        // would then repeat for ever.
        if (a == stepA && b == stepB)
            break;
    }
    return RoundToDouble((static_cast<long double>(a) + b) / 2);
}
