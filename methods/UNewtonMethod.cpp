// SPDX-License-Identifier: GPL-3.0-or-later
#include "methods/UNewtonMethod.h"

#include "function/UFunction.h"
#include "methods/GoldenStep.h"
#include "methods/MethodWatch.h"

#include <cmath>

namespace korvane {

namespace {

// The golden-section reductions that give the start point; they are not counted as steps.
constexpr int kStartReductions = 3;

template <class Watch> double Newton(std::int32_t& Steps, double a, double b, Watch& watch) {
    // the start phase's points; its a and b become the reduced segment
    GoldenState state = GoldenStart(watch, a, b, static_cast<long double>(b) - a);
    const auto record = [&](Phase phase, std::int64_t number, std::optional<Rule> rule) {
        const NamedValue values[] = {{"a", state.a},      {"b", state.b},   {"x1", state.x1},
                                     {"J(x1)", state.j1}, {"x2", state.x2}, {"J(x2)", state.j2}};
        watch.Record({phase, number, values, static_cast<long double>(state.b) - state.a, rule,
                      RecordedMidpoint(state.a, state.b)});
    };
    record(Phase::Start, 0, std::nullopt);
    for (int reduction = 1; reduction <= kStartReductions; ++reduction)
        record(Phase::Reduction, reduction, GoldenIterate(watch, state, GoldenTie::KeepLeft));
    a = state.a;
    b = state.b;
    // the current iterate, from the midpoint of the reduced segment
    double u = watch.Store(Midpoint(a, b));
    for (std::int64_t step = 1;; ++step) {
        // J' at the iterate, used by the stop test and then by the step (J' is pure)
        const double slope = watch.DJ(u);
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
        const double curvature = watch.D2J(u);
        const double previous = u;
        u = watch.Store(u - static_cast<long double>(slope) / curvature);
        // No stop test holds for a NaN: the iteration would not end.
        if (watch.AbandonIf(std::isnan(u)))
            return u;
        ++Steps;
        const NamedValue values[] = {
            {"u", previous}, {"J'(u)", slope}, {"J''(u)", curvature}, {"u'", u}};
        watch.Record(
            {Phase::Step, step, values, static_cast<long double>(b) - a, Rule::NewtonStep, u});
    }
}

} // namespace

double NewtonMethod(std::int32_t& Steps, double a, double b) {
    return PlainForm(Steps, a, b, [](std::int32_t& steps, double a, double b, auto& watch) {
        return Newton(steps, a, b, watch);
    });
}

double NewtonMethod(std::int32_t& Steps, double a, double b, MethodObserver& observer) {
    ObserverWatch watch{observer};
    return Newton(Steps, a, b, watch);
}

} // namespace korvane
