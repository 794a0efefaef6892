// SPDX-License-Identifier: GPL-3.0-or-later
#include "methods/USegmentDivision.h"

#include "function/UFunction.h"
#include "methods/MethodWatch.h"

#include <optional>

namespace korvane {

namespace {

// The segment that halving holds, with the trial points of its last step and the function at
// them.
struct HalvingState {
    // the segment kept so far
    double a;
    double b;
    // the current length b - a, as a double
    double length;
    // the trial points of the last step, fixed for the whole step, and the function at them
    double x1;
    double j1;
    double x2;
    double j2;
    // whether the last step kept the segment as it was
    bool unchanged;
};

template <class Watch> HalvingState HalvingStart(Watch& watch, double a, double b) {
    return {a, b, watch.Store(static_cast<long double>(b) - a), 0, 0, 0, 0, false};
}

// One step: the trial points about the midpoint, the function at them, the part kept. Returns
// the rule applied; none where, on a student's function, the trial points are one double, so
// that the step would be a tie of a point with itself.
template <class Watch>
[[gnu::always_inline]] inline std::optional<Rule> HalvingIterate(Watch& watch,
                                                                 HalvingState& state) {
    const double delta = watch.Delta();
    state.x1 = watch.Store((static_cast<long double>(state.a) + state.b - delta) / 2);
    state.x2 = watch.Store((static_cast<long double>(state.a) + state.b + delta) / 2);
    if constexpr (Watch::kStudentFunction)
        if (state.x1 == state.x2)
            return std::nullopt;
    // the function is pure, so the two tests of the step share one value at each point
    state.j1 = watch.J(state.x1);
    state.j2 = watch.J(state.x2);
    const double aBefore = state.a;
    const double bBefore = state.b;
    if (state.j2 >= state.j1)
        state.b = state.x2;
    if (state.j2 <= state.j1)
        state.a = state.x1;
    state.unchanged = state.a == aBefore && state.b == bBefore;
    state.length = watch.Store(static_cast<long double>(state.b) - state.a);
    return state.j2 > state.j1   ? Rule::HalvingKeepLeft
           : state.j2 < state.j1 ? Rule::HalvingKeepRight
                                 : Rule::HalvingKeepInner;
}

template <class Watch>
[[gnu::always_inline]] inline double HalvingLoop(std::int32_t& Steps, HalvingState& state,
                                                 Watch& watch) {
    const RoleValue start[] = {{ValueRole::A, state.a}, {ValueRole::B, state.b}};
    watch.Record(
        {Phase::Start, 0, start, state.length, std::nullopt, RecordedMidpoint(state.a, state.b)});
    for (std::int64_t step = 1; AtLeastAccuracy(watch, state.length); ++step) {
        const std::optional<Rule> rule = HalvingIterate(watch, state);
        if (!rule) {
            watch.Ended(MethodEnd::TrialPointsCoincide);
            return watch.Store(Midpoint(state.a, state.b));
        }
        ++Steps;
        const RoleValue values[] = {{ValueRole::A, state.a},   {ValueRole::B, state.b},
                                    {ValueRole::X1, state.x1}, {ValueRole::FX1, state.j1},
                                    {ValueRole::X2, state.x2}, {ValueRole::FX2, state.j2}};
        watch.Record(
            {Phase::Step, step, values, state.length, *rule, RecordedMidpoint(state.a, state.b)});
        // Far out on the axis a segment of one unit of the last place can have x1 = a and
        // x2 = b: such a step changes nothing and would repeat for ever.
        if (state.unchanged) {
            watch.Ended(MethodEnd::SegmentUnchanged);
            return watch.Store(Midpoint(state.a, state.b));
        }
    }
    watch.Ended(MethodEnd::ShorterThanEps);
    return watch.Store(Midpoint(state.a, state.b));
}

template <class Watch> double Halving(std::int32_t& Steps, double a, double b, Watch& watch) {
    HalvingState state = HalvingStart(watch, a, b);
    if constexpr (!Watch::kStudentFunction) {
        return HalvingLoop(Steps, state, watch);
    } else {
        return EndingAtTheLimit(
            watch, [&] { return HalvingLoop(Steps, state, watch); },
            [&] { return watch.Store(Midpoint(state.a, state.b)); });
    }
}

// The run over any watch, as the plain forms take it.
constexpr auto kRun = [](std::int32_t& steps, double a, double b, auto& watch) {
    return Halving(steps, a, b, watch);
};

} // namespace

double SegmentDivision(std::int32_t& Steps, double a, double b) {
    return PlainForm(Steps, a, b, kRun);
}

double SegmentDivision(std::int32_t& Steps, double a, double b, platform::FlagsCleared) {
    return PlainForm<true>(Steps, a, b, kRun);
}

double SegmentDivision(std::int32_t& Steps, double a, double b, platform::FlagsCleared,
                       MethodTally& tally) {
    return CountedForm(Steps, a, b, tally, kRun);
}

double SegmentDivision(std::int32_t& Steps, double a, double b, MethodObserver& observer) {
    ObserverWatch watch{observer};
    return Halving(Steps, a, b, watch);
}

double SegmentDivision(std::int32_t& Steps, double a, double b, Objective& f,
                       const MethodParams& params, MethodObserver* observer) {
    ObjectiveWatch watch{f, params, observer};
    return Halving(Steps, a, b, watch);
}

} // namespace korvane
