#include "methods/UNewtonMethod.h"

#include "function/UFunction.h"
#include "methods/GoldenFractions.h"
#include "platform/FloatingPoint.h"

#include <cmath>

using platform::RoundToDouble;

namespace {

// The golden-section reductions that give the start point; they are not counted as steps.
constexpr int kStartReductions = 3;

} // namespace

double NewtonMethod(std::int32_t& Steps, double a, double b) {
    const double alpha = GoldenAlpha();
    const double beta = GoldenBeta();
    // the inner points of the start phase and J at them; a and b become the reduced segment
    double x1 = RoundToDouble(a + (static_cast<long double>(b) - a) * alpha);
    double x2 = RoundToDouble(a + (static_cast<long double>(b) - a) * beta);
    double j1 = FuncJ(x1);
    double j2 = FuncJ(x2);
    for (int reduction = 0; reduction < kStartReductions; ++reduction) {
        if (j1 > j2) {
            a = x1;
            x1 = x2;
            j1 = j2;
            x2 = RoundToDouble(a + (static_cast<long double>(b) - a) * beta);
            j2 = FuncJ(x2);
        } else {
            // a tie keeps [a, x2] as well
            b = x2;
            x2 = x1;
            j2 = j1;
            x1 = RoundToDouble(a + (static_cast<long double>(b) - a) * alpha);
            j1 = FuncJ(x1);
        }
    }
    // the current iterate, from the midpoint of the reduced segment
    double u = RoundToDouble((static_cast<long double>(a) + b) / 2);
    for (;;) {
        // J' at the iterate, used by the stop test and then by the step (J' is pure)
        const double slope = FuncDJ(u);
        if (std::fabs(slope) <= Eps || static_cast<long double>(b) - u <= Eps ||
            static_cast<long double>(u) - a <= Eps)
            break;
        u = RoundToDouble(u - static_cast<long double>(slope) / FuncD2J(u));
        ++Steps;
    }
    return u;
}
