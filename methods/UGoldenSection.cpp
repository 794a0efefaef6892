// SPDX-License-Identifier: GPL-3.0-or-later
#include "methods/UGoldenSection.h"

#include "function/UFunction.h"
#include "methods/GoldenStep.h"
#include "methods/MethodWatch.h"

namespace korvane {

namespace {

template <class Watch> double Golden(std::int32_t& Steps, double a, double b, Watch& watch) {
    // the current length b - a as a double; it alone decides whether another step is made
    double length = watch.Store(static_cast<long double>(b) - a);
    GoldenState state = GoldenStart(watch, a, b, length);
    const auto record = [&](Phase phase, std::int64_t number, std::optional<Rule> rule) {
        const NamedValue values[] = {{"a", state.a},      {"b", state.b},   {"x1", state.x1},
                                     {"J(x1)", state.j1}, {"x2", state.x2}, {"J(x2)", state.j2}};
        watch.Record({phase, number, values, length, rule, RecordedMidpoint(state.a, state.b)});
    };
    record(Phase::Start, 0, std::nullopt);
    for (std::int64_t step = 1; length >= Eps; ++step) {
        const Rule rule = GoldenIterate(watch, state, GoldenTie::KeepInner);
        // J beyond the doubles is an infinity at both points: every step would be a tie.
        if (rule == Rule::TieKeepInner && watch.AbandonOnFault())
            break;
        length = watch.Store(static_cast<long double>(state.b) - state.a);
        ++Steps;
        record(Phase::Step, step, rule);
    }
    watch.Ended(MethodEnd::ShorterThanEps);
    return watch.Store(Midpoint(state.a, state.b));
}

} // namespace

double GoldenSection(std::int32_t& Steps, double a, double b) {
    return PlainForm(Steps, a, b, [](std::int32_t& steps, double a, double b, auto& watch) {
        return Golden(steps, a, b, watch);
    });
}

double GoldenSection(std::int32_t& Steps, double a, double b, MethodObserver& observer) {
    ObserverWatch watch{observer};
    return Golden(Steps, a, b, watch);
}

} // namespace korvane
