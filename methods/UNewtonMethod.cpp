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

// What Newton's method holds: the start phase's points, whose a and b become the reduced
// segment that bounds the iteration, and the iterate. Small enough for the compiler to keep in
// registers.
struct NewtonState {
    // the start phase's segment and points; after the reductions, the reduced segment
    GoldenState start;
    // the current iterate, from the midpoint of the reduced segment
    double u;
    // the reductions made so far
    int reductions;
};

template <class Watch>
void RecordReduction(Watch& watch, const GoldenState& state, Phase phase, std::int64_t number,
                     std::optional<Rule> rule) {
    const RoleValue values[] = {{ValueRole::A, state.a},   {ValueRole::B, state.b},
                                {ValueRole::X1, state.x1}, {ValueRole::FX1, state.j1},
                                {ValueRole::X2, state.x2}, {ValueRole::FX2, state.j2}};
    watch.Record({phase, number, values, static_cast<long double>(state.b) - state.a, rule,
                  RecordedMidpoint(state.a, state.b)});
}

// One start reduction. On a student's function, held keeps
// the start phase before the reduction, which narrows the segment before it evaluates its new
// point.
template <class Watch>
[[gnu::always_inline]] inline void ReductionIterate(Watch& watch, NewtonState& state,
                                                    GoldenState& held) {
    if constexpr (Watch::kStudentFunction)
        held = state.start;
    const Rule rule = GoldenIterate(watch, state.start, GoldenTie::KeepLeft);
    ++state.reductions;
    RecordReduction(watch, state.start, Phase::Reduction, state.reductions, rule);
}

// One Newton step from the iterate, with the slope there that the stop test computed.
template <class Watch>
[[gnu::always_inline]] inline void NewtonIterate(Watch& watch, NewtonState& state, double slope,
                                                 std::int64_t step) {
    const double curvature = watch.D2J(state.u);
    const double previous = state.u;
    state.u = watch.Store(state.u - static_cast<long double>(slope) / curvature);
    const RoleValue values[] = {{ValueRole::Iterate, previous},
                                {ValueRole::Slope, slope},
                                {ValueRole::Curvature, curvature},
                                {ValueRole::NextIterate, state.u}};
    watch.Record({Phase::Step, step, values,
                  static_cast<long double>(state.start.b) - state.start.a, Rule::NewtonStep,
                  state.u});
}

template <class Watch>
[[gnu::always_inline]] inline double NewtonLoop(std::int32_t& Steps, NewtonState& state,
                                                GoldenState& held, Watch& watch) {
    state.start = GoldenStart(watch, state.start.a, state.start.b,
                              static_cast<long double>(state.start.b) - state.start.a);
    RecordReduction(watch, state.start, Phase::Start, 0, std::nullopt);
    for (int reduction = 1; reduction <= kStartReductions; ++reduction)
        ReductionIterate(watch, state, held);
    state.u = watch.Store(Midpoint(state.start.a, state.start.b));
    // the reduced segment
    const double a = state.start.a;
    const double b = state.start.b;
    const long double eps = watch.Accuracy();
    for (std::int64_t step = 1;; ++step) {
        // the slope at the iterate, used by the stop test and then by the step (it is pure)
        const double slope = watch.DJ(state.u);
        const bool slopeSmall = AtMostAccuracy(watch, std::fabs(slope));
        const bool nearRight = static_cast<long double>(b) - state.u <= eps;
        const bool nearLeft = static_cast<long double>(state.u) - a <= eps;
        if (slopeSmall || nearRight || nearLeft) {
            const RoleValue values[] = {{ValueRole::Iterate, state.u}, {ValueRole::Slope, slope}};
            watch.Record({Phase::StopTest, step - 1, values, static_cast<long double>(b) - a,
                          slopeSmall  ? Rule::SlopeSmall
                          : nearRight ? Rule::NearRightEnd
                                      : Rule::NearLeftEnd,
                          state.u});
            watch.Ended(slopeSmall  ? MethodEnd::SlopeSmall
                        : nearRight ? MethodEnd::NearRightEnd
                                    : MethodEnd::NearLeftEnd);
            return state.u;
        }
        NewtonIterate(watch, state, slope, step);
        // No stop test holds for a NaN: the iteration would not end.
        if (watch.AbandonIf(std::isnan(state.u)))
            return state.u;
        ++Steps;
    }
}

template <class Watch> double Newton(std::int32_t& Steps, double a, double b, Watch& watch) {
    NewtonState state{{a, b, 0, 0, 0, 0}, 0, 0};
    // on a student's function, the start phase before the reduction under way
    GoldenState held = state.start;
    if constexpr (!Watch::kStudentFunction) {
        return NewtonLoop(Steps, state, held, watch);
    } else {
        // before the iteration, the point is the midpoint of the start phase's segment
        return EndingAtTheLimit(
            watch, [&] { return NewtonLoop(Steps, state, held, watch); },
            [&] {
                return state.reductions == kStartReductions ? state.u
                                                            : watch.Store(Midpoint(held.a, held.b));
            });
    }
}

// The run over any watch, as the plain forms take it.
constexpr auto kRun = [](std::int32_t& steps, double a, double b, auto& watch) {
    return Newton(steps, a, b, watch);
};

} // namespace

double NewtonMethod(std::int32_t& Steps, double a, double b) {
    return PlainForm(Steps, a, b, kRun);
}

double NewtonMethod(std::int32_t& Steps, double a, double b, platform::FlagsCleared) {
    return PlainForm<true>(Steps, a, b, kRun);
}

double NewtonMethod(std::int32_t& Steps, double a, double b, platform::FlagsCleared,
                    MethodTally& tally) {
    return CountedForm(Steps, a, b, tally, kRun);
}

double NewtonMethod(std::int32_t& Steps, double a, double b, MethodObserver& observer) {
    ObserverWatch watch{observer};
    return Newton(Steps, a, b, watch);
}

double NewtonMethod(std::int32_t& Steps, double a, double b, Objective& f,
                    const MethodParams& params, MethodObserver* observer) {
    ObjectiveWatch watch{f, params, observer};
    return Newton(Steps, a, b, watch);
}

} // namespace korvane
