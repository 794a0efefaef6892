// SPDX-License-Identifier: GPL-3.0-or-later
#include "methods/UGoldenSection.h"

#include "function/UFunction.h"
#include "methods/GoldenFractions.h"
#include "methods/MethodWatch.h"
#include "platform/FloatingPoint.h"

namespace korvane {

using platform::RoundToDouble;

namespace {

template <class Watch> double Golden(std::int32_t& Steps, double a, double b, Watch& watch) {
    // the golden fractions: the inner points lie at a + alpha (b - a) and a + beta (b - a)
    const double alpha = GoldenAlpha();
    const double beta = GoldenBeta();
    // the current length b - a as a double; it alone decides whether another step is made
    double length = RoundToDouble(static_cast<long double>(b) - a);
    // the left and the right inner point, and J at them; each value travels with its point
    double x1 = RoundToDouble(a + static_cast<long double>(length) * alpha);
    double x2 = RoundToDouble(a + static_cast<long double>(length) * beta);
    double j1 = WatchedJ(watch, x1);
    double j2 = WatchedJ(watch, x2);
    const NamedValue start[] = {{"a", a},      {"b", b},   {"x1", x1},
                                {"J(x1)", j1}, {"x2", x2}, {"J(x2)", j2}};
    watch.Record({Phase::Start, 0, start, length, std::nullopt, RecordedMidpoint(a, b)});
    for (std::int64_t step = 1; length >= Eps; ++step) {
        Rule rule;
        if (j1 < j2) {
            rule = Rule::KeepLeft;
            b = x2;
            x2 = x1;
            j2 = j1;
            x1 = RoundToDouble(a + (static_cast<long double>(b) - a) * alpha);
            j1 = WatchedJ(watch, x1);
        } else if (j1 > j2) {
            rule = Rule::KeepRight;
            a = x1;
            x1 = x2;
            j1 = j2;
            x2 = RoundToDouble(a + (static_cast<long double>(b) - a) * beta);
            j2 = WatchedJ(watch, x2);
        } else {
            rule = Rule::TieKeepInner;
            a = x1;
            b = x2;
            x1 = RoundToDouble(a + (static_cast<long double>(b) - a) * alpha);
            j1 = WatchedJ(watch, x1);
            x2 = RoundToDouble(a + (static_cast<long double>(b) - a) * beta);
            j2 = WatchedJ(watch, x2);
        }
        length = RoundToDouble(static_cast<long double>(b) - a);
        ++Steps;
        const NamedValue values[] = {{"a", a},      {"b", b},   {"x1", x1},
                                     {"J(x1)", j1}, {"x2", x2}, {"J(x2)", j2}};
        watch.Record({Phase::Step, step, values, length, rule, RecordedMidpoint(a, b)});
    }
    watch.Ended(MethodEnd::ShorterThanEps);
    return RoundToDouble((static_cast<long double>(a) + b) / 2);
}

} // namespace

double GoldenSection(std::int32_t& Steps, double a, double b) {
    NoWatch watch;
    return Golden(Steps, a, b, watch);
}

double GoldenSection(std::int32_t& Steps, double a, double b, MethodObserver& observer) {
    ObserverWatch watch{observer};
    return Golden(Steps, a, b, watch);
}

} // namespace korvane
