// SPDX-License-Identifier: GPL-3.0-or-later
#include "methods/UGoldenSection.h"

#include "function/UFunction.h"
#include "methods/GoldenStep.h"
#include "methods/MethodWatch.h"

namespace korvane {

namespace {

template <class Watch>
void RecordGolden(Watch& watch, const GoldenState& state, double length, Phase phase,
                  std::int64_t number, std::optional<Rule> rule) {
    const RoleValue values[] = {{ValueRole::A, state.a},   {ValueRole::B, state.b},
                                {ValueRole::X1, state.x1}, {ValueRole::FX1, state.j1},
                                {ValueRole::X2, state.x2}, {ValueRole::FX2, state.j2}};
    watch.Record({phase, number, values, length, rule, RecordedMidpoint(state.a, state.b)});
}

template <class Watch>
double GoldenLoop(std::int32_t& Steps, GoldenState& state, GoldenState& held, double& length,
                  Watch& watch) {
    state = GoldenStart(watch, state.a, state.b, length);
    RecordGolden(watch, state, length, Phase::Start, 0, std::nullopt);
    for (std::int64_t step = 1; AtLeastAccuracy(watch, length); ++step) {
        const double aBefore = state.a;
        const double bBefore = state.b;
        if constexpr (Watch::kStudentFunction)
            held = state;
        const Rule rule = GoldenIterate(watch, state, GoldenTie::KeepInner);
        // J beyond the doubles is an infinity at both points: every step would be a tie.
        if (rule == Rule::TieKeepInner && watch.AbandonOnFault())
            break;
        length = watch.Store(static_cast<long double>(state.b) - state.a);
        ++Steps;
        RecordGolden(watch, state, length, Phase::Step, step, rule);
        // On a student's function nothing ties the points to a shrinking segment: an inner
        // point that rounds onto an end can leave the segment as it was.
        if constexpr (Watch::kStudentFunction)
            if (state.a == aBefore && state.b == bBefore) {
                watch.Ended(MethodEnd::SegmentUnchanged);
                return watch.Store(Midpoint(state.a, state.b));
            }
    }
    watch.Ended(MethodEnd::ShorterThanEps);
    return watch.Store(Midpoint(state.a, state.b));
}

template <class Watch> double Golden(std::int32_t& Steps, double a, double b, Watch& watch) {
    // the current length b - a as a double; it alone decides whether another step is made
    double length = watch.Store(static_cast<long double>(b) - a);
    // the segment and its inner points; the start places the points
    GoldenState state{a, b, 0, 0, 0, 0};
    // on a student's function, the state before the step under way: a step narrows the segment
    // before it evaluates its new point, and a used-up budget ends the method where the last
    // complete step left it
    GoldenState held = state;
    if constexpr (!Watch::kStudentFunction) {
        return GoldenLoop(Steps, state, held, length, watch);
    } else {
        return EndingAtTheLimit(
            watch, [&] { return GoldenLoop(Steps, state, held, length, watch); },
            [&] { return watch.Store(Midpoint(held.a, held.b)); });
    }
}

// The run over any watch, as the plain forms take it.
constexpr auto kRun = [](std::int32_t& steps, double a, double b, auto& watch) {
    return Golden(steps, a, b, watch);
};

} // namespace

double GoldenSection(std::int32_t& Steps, double a, double b) {
    return PlainForm(Steps, a, b, kRun);
}

double GoldenSection(std::int32_t& Steps, double a, double b, platform::FlagsCleared) {
    return PlainForm<true>(Steps, a, b, kRun);
}

double GoldenSection(std::int32_t& Steps, double a, double b, platform::FlagsCleared,
                     MethodTally& tally) {
    return CountedForm(Steps, a, b, tally, kRun);
}

double GoldenSection(std::int32_t& Steps, double a, double b, MethodObserver& observer) {
    ObserverWatch watch{observer};
    return Golden(Steps, a, b, watch);
}

double GoldenSection(std::int32_t& Steps, double a, double b, Objective& f,
                     const MethodParams& params, MethodObserver* observer) {
    ObjectiveWatch watch{f, params, observer};
    return Golden(Steps, a, b, watch);
}

} // namespace korvane
