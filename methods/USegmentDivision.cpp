// SPDX-License-Identifier: GPL-3.0-or-later
#include "methods/USegmentDivision.h"

#include "function/UFunction.h"
#include "methods/MethodWatch.h"

namespace korvane {

namespace {

template <class Watch> double Halving(std::int32_t& Steps, double a, double b, Watch& watch) {
    // the distance between the two trial points of a step
    const double delta = 0.001;
    // the current length b - a, as a double
    double length = watch.Store(static_cast<long double>(b) - a);
    const NamedValue start[] = {{"a", a}, {"b", b}};
    watch.Record({Phase::Start, 0, start, length, std::nullopt, RecordedMidpoint(a, b)});
    for (std::int64_t step = 1; Eps <= length; ++step) {
        // the trial points, fixed for the whole step
        const double x1 = watch.Store((static_cast<long double>(a) + b - delta) / 2);
        const double x2 = watch.Store((static_cast<long double>(a) + b + delta) / 2);
        // J is pure, so the two tests of the step share one value at each point
        const double j1 = watch.J(x1);
        const double j2 = watch.J(x2);
        const double aBefore = a;
        const double bBefore = b;
        if (j2 >= j1)
            b = x2;
        if (j2 <= j1)
            a = x1;
        ++Steps;
        length = watch.Store(static_cast<long double>(b) - a);
        const NamedValue values[] = {{"a", a},      {"b", b},   {"x1", x1},
                                     {"J(x1)", j1}, {"x2", x2}, {"J(x2)", j2}};
        watch.Record({Phase::Step, step, values, length,
                      j2 > j1   ? Rule::HalvingKeepLeft
                      : j2 < j1 ? Rule::HalvingKeepRight
                                : Rule::HalvingKeepInner,
                      RecordedMidpoint(a, b)});
        // Far out on the axis a segment of one unit of the last place can have x1 = a and
        // x2 = b: such a step changes nothing and would repeat for ever.
        if (a == aBefore && b == bBefore) {
            watch.Ended(MethodEnd::SegmentUnchanged);
            return watch.Store(Midpoint(a, b));
        }
    }
    watch.Ended(MethodEnd::ShorterThanEps);
    return watch.Store(Midpoint(a, b));
}

} // namespace

double SegmentDivision(std::int32_t& Steps, double a, double b) {
    return PlainForm(Steps, a, b, [](std::int32_t& steps, double a, double b, auto& watch) {
        return Halving(steps, a, b, watch);
    });
}

double SegmentDivision(std::int32_t& Steps, double a, double b, MethodObserver& observer) {
    ObserverWatch watch{observer};
    return Halving(Steps, a, b, watch);
}

} // namespace korvane
