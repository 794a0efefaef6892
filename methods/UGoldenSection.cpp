#include "methods/UGoldenSection.h"

#include "function/UFunction.h"
#include "methods/GoldenFractions.h"
#include "platform/FloatingPoint.h"

using platform::RoundToDouble;

double GoldenSection(std::int32_t& Steps, double a, double b) {
    // the golden fractions: the inner points lie at a + alpha (b - a) and a + beta (b - a)
    const double alpha = GoldenAlpha();
    const double beta = GoldenBeta();
    // the current length b - a as a double; it alone decides whether another step is made
    double length = RoundToDouble(static_cast<long double>(b) - a);
    // the left and the right inner point, and J at them; each value travels with its point
    double x1 = RoundToDouble(a + static_cast<long double>(length) * alpha);
    double x2 = RoundToDouble(a + static_cast<long double>(length) * beta);
    double j1 = FuncJ(x1);
    double j2 = FuncJ(x2);
    while (length >= Eps) {
        if (j1 < j2) {
            b = x2;
            x2 = x1;
            j2 = j1;
            x1 = RoundToDouble(a + (static_cast<long double>(b) - a) * alpha);
            j1 = FuncJ(x1);
        } else if (j1 > j2) {
            a = x1;
            x1 = x2;
            j1 = j2;
            x2 = RoundToDouble(a + (static_cast<long double>(b) - a) * beta);
            j2 = FuncJ(x2);
        } else {
            a = x1;
            b = x2;
            x1 = RoundToDouble(a + (static_cast<long double>(b) - a) * alpha);
            j1 = FuncJ(x1);
            x2 = RoundToDouble(a + (static_cast<long double>(b) - a) * beta);
            j2 = FuncJ(x2);
        }
        length = RoundToDouble(static_cast<long double>(b) - a);
        ++Steps;
    }
    return RoundToDouble((static_cast<long double>(a) + b) / 2);
}
