// SPDX-License-Identifier: GPL-3.0-or-later
#include "methods/UNewtonMethod.h"

#include "function/UFunction.h"
#include "methods/GoldenFractions.h"
#include "methods/MethodWatch.h"
#include "platform/FloatingPoint.h"

#include <cmath>

namespace korvane {

using platform::RoundToDouble;

namespace {

// The golden-section reductions that give the start point; they are not counted as steps.
constexpr int kStartReductions = 3;

template <class Watch> double Newton(std::int32_t& Steps, double a, double b, Watch& watch) {
    const double alpha = GoldenAlpha();
    const double beta = GoldenBeta();
    // the inner points of the start phase and J at them; a and b become the reduced segment
    double x1 = RoundToDouble(a + (static_cast<long double>(b) - a) * alpha);
    double x2 = RoundToDouble(a + (static_cast<long double>(b) - a) * beta);
    double j1 = WatchedJ(watch, x1);
    double j2 = WatchedJ(watch, x2);
    const NamedValue start[] = {{"a", a},      {"b", b},   {"x1", x1},
                                {"J(x1)", j1}, {"x2", x2}, {"J(x2)", j2}};
    watch.Record({Phase::Start, 0, start, static_cast<long double>(b) - a, std::nullopt,
                  RecordedMidpoint(a, b)});
    for (int reduction = 1; reduction <= kStartReductions; ++reduction) {
        Rule rule;
        if (j1 > j2) {
            rule = Rule::KeepRight;
            a = x1;
            x1 = x2;
            j1 = j2;
            x2 = RoundToDouble(a + (static_cast<long double>(b) - a) * beta);
            j2 = WatchedJ(watch, x2);
        } else {
            // a tie keeps [a, x2] as well
            rule = j1 < j2 ? Rule::KeepLeft : Rule::TieKeepLeft;
            b = x2;
            x2 = x1;
            j2 = j1;
            x1 = RoundToDouble(a + (static_cast<long double>(b) - a) * alpha);
            j1 = WatchedJ(watch, x1);
        }
        const NamedValue values[] = {{"a", a},      {"b", b},   {"x1", x1},
                                     {"J(x1)", j1}, {"x2", x2}, {"J(x2)", j2}};
        watch.Record({Phase::Reduction, reduction, values, static_cast<long double>(b) - a, rule,
                      RecordedMidpoint(a, b)});
    }
    // the current iterate, from the midpoint of the reduced segment
    double u = RoundToDouble((static_cast<long double>(a) + b) / 2);
    for (std::int64_t step = 1;; ++step) {
        // J' at the iterate, used by the stop test and then by the step (J' is pure)
        const double slope = WatchedDJ(watch, u);
        const bool slopeSmall = std::fabs(slope) <= Eps;
        const bool nearRight = static_cast<long double>(b) - u <= Eps;
        const bool nearLeft = static_cast<long double>(u) - a <= Eps;
        if (slopeSmall || nearRight || nearLeft) {
            const NamedValue values[] = {{"u", u}, {"J'(u)", slope}};
            watch.Record({Phase::StopTest, step - 1, values, static_cast<long double>(b) - a,
                          slopeSmall  ? Rule::SlopeSmall
                          : nearRight ? Rule::NearRightEnd
                                      : Rule::NearLeftEnd,
                          u});
            watch.Ended(slopeSmall  ? MethodEnd::SlopeSmall
                        : nearRight ? MethodEnd::NearRightEnd
                                    : MethodEnd::NearLeftEnd);
            return u;
        }
        const double curvature = WatchedD2J(watch, u);
        const double previous = u;
        u = RoundToDouble(u - static_cast<long double>(slope) / curvature);
        ++Steps;
        const NamedValue values[] = {
            {"u", previous}, {"J'(u)", slope}, {"J''(u)", curvature}, {"u'", u}};
        watch.Record(
            {Phase::Step, step, values, static_cast<long double>(b) - a, Rule::NewtonStep, u});
    }
}

} // namespace

double NewtonMethod(std::int32_t& Steps, double a, double b) {
    NoWatch watch;
    return Newton(Steps, a, b, watch);
}

double NewtonMethod(std::int32_t& Steps, double a, double b, MethodObserver& observer) {
    ObserverWatch watch{observer};
    return Newton(Steps, a, b, watch);
}

} // namespace korvane
