// SPDX-License-Identifier: GPL-3.0-or-later
#include "methods/UNewtonMethod.h"

#include "function/UFunction.h"
#include "methods/GoldenStep.h"
#include "methods/MethodWatch.h"

#include <algorithm>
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

// The start phase: the three reductions, and the start point at the midpoint of the reduced
// segment.
template <class Watch>
[[gnu::always_inline]] inline void NewtonStart(NewtonState& state, GoldenState& held,
                                               Watch& watch) {
    state.start = GoldenStart(watch, state.start.a, state.start.b,
                              static_cast<long double>(state.start.b) - state.start.a);
    RecordReduction(watch, state.start, Phase::Start, 0, std::nullopt);
    for (int reduction = 1; reduction <= kStartReductions; ++reduction)
        ReductionIterate(watch, state, held);
    state.u = watch.Store(Midpoint(state.start.a, state.start.b));
}

template <class Watch>
[[gnu::always_inline]] inline double NewtonLoop(std::int32_t& Steps, NewtonState& state,
                                                GoldenState& held, Watch& watch) {
    NewtonStart(state, held, watch);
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

// Newton's method on a student's function. J's iteration relies on J's shape: on a general
// segment it leaves [a, b] where the minimum lies at an end or f'' <= 0 on the way, stops at a
// flat point that is no minimum and divides by f'' = 0. Here the iteration is held in a bracket
// [lo, hi], at first the reduced segment, which holds the minimiser of a unimodal f (the
// reductions keep it, also where it is an end of [a, b]):
// - |f'(u)| <= Eps ends the method only where f'(u - Eps/2) <= 0 <= f'(u + Eps/2), so that a
//   minimum lies within Eps/2 of u; otherwise the slope that refutes it moves lo or hi.
// - f'(u) > 0 sets hi := u, f'(u) < 0 sets lo := u: every end that moved has a slope pointing
//   towards the minimum, so the bracket only shrinks and keeps the minimiser.
// - the step is Newton's where f''(u) > 0 and it lands inside (lo, hi), else the midpoint.
// - hi - lo < Eps ends it. Where lo is still a and hi has moved (f'(hi) > 0, hi within Eps of a),
//   the minimum is at a, f rising from it, and u := a; so for b. Otherwise u is the midpoint of
//   [lo, hi], within Eps/2 of the minimiser. A step that leaves u as it was (the bracket's ends
//   neighbouring doubles, where Eps is below their spacing) ends it too.
// The tests b - u <= Eps and u - a <= Eps are not made: the bracket takes their place, and u
// never leaves [a, b].
struct Bracket {
    double lo;
    double hi;
    // lo or hi set by a slope measured there, rather than an end of the reduced segment
    bool loMoved = false;
    bool hiMoved = false;

    // A slope measured at x: where it points to the minimum, it moves the end on its side. A
    // slope that contradicts the other end (f is not unimodal) is left out, so that lo <= hi.
    void Take(double x, double slope) {
        if (slope > 0 && lo <= x && x < hi) {
            hi = x;
            hiMoved = true;
        } else if (slope < 0 && lo < x && x <= hi) {
            lo = x;
            loMoved = true;
        }
    }
    long double Length() const { return static_cast<long double>(hi) - lo; }
};

template <class Watch>
void RecordBracketEnd(Watch& watch, const Bracket& bracket, double u, std::int64_t step, Rule rule,
                      double estimate) {
    const RoleValue values[] = {{ValueRole::Iterate, u},
                                {ValueRole::BracketLow, bracket.lo},
                                {ValueRole::BracketHigh, bracket.hi}};
    watch.Record({Phase::StopTest, step, values, bracket.Length(), rule, estimate});
}

// The end where the bracket is shorter than Eps.
template <class Watch>
double BracketClosed(Watch& watch, const Bracket& bracket, double u, std::int64_t step, double a,
                     double b) {
    if (bracket.lo == a && bracket.hiMoved) {
        RecordBracketEnd(watch, bracket, u, step, Rule::BracketAtLeftEnd, a);
        watch.Ended(MethodEnd::MinimumAtSegmentEnd);
        return a;
    }
    if (bracket.hi == b && bracket.loMoved) {
        RecordBracketEnd(watch, bracket, u, step, Rule::BracketAtRightEnd, b);
        watch.Ended(MethodEnd::MinimumAtSegmentEnd);
        return b;
    }
    const double middle = watch.Store(Midpoint(bracket.lo, bracket.hi));
    RecordBracketEnd(watch, bracket, u, step, Rule::BracketShort, middle);
    watch.Ended(MethodEnd::ShorterThanEps);
    return middle;
}

template <class Watch>
double BracketedLoop(std::int32_t& Steps, NewtonState& state, GoldenState& held, Watch& watch,
                     double a, double b) {
    NewtonStart(state, held, watch);
    Bracket bracket{state.start.a, state.start.b};
    const long double eps = watch.Accuracy();
    for (std::int64_t step = 1;; ++step) {
        const double u = state.u;
        if (bracket.Length() < eps)
            return BracketClosed(watch, bracket, u, step - 1, a, b);
        const double slope = watch.DJ(u);
        if (AtMostAccuracy(watch, std::fabs(slope))) {
            // the slopes beside u, inside [a, b], where f is defined
            const double leftOfU = std::max(a, watch.Store(u - eps / 2));
            const double rightOfU = std::min(b, watch.Store(u + eps / 2));
            const double left = watch.DJ(leftOfU);
            const double right = watch.DJ(rightOfU);
            const bool confirmed = left <= 0 && 0 <= right;
            if (!confirmed) {
                bracket.Take(leftOfU, left);
                bracket.Take(rightOfU, right);
            }
            const RoleValue values[] = {{ValueRole::Iterate, u},
                                        {ValueRole::Slope, slope},
                                        {ValueRole::SlopeLeft, left},
                                        {ValueRole::SlopeRight, right},
                                        {ValueRole::BracketLow, bracket.lo},
                                        {ValueRole::BracketHigh, bracket.hi}};
            watch.Record({confirmed ? Phase::StopTest : Phase::StopCheck, step - 1, values,
                          bracket.Length(),
                          confirmed ? Rule::SlopeSmallConfirmed : Rule::SlopeSmallUnconfirmed, u});
            if (confirmed) {
                watch.Ended(MethodEnd::SlopeSmall);
                return u;
            }
        }
        bracket.Take(u, slope);
        if (bracket.Length() < eps)
            return BracketClosed(watch, bracket, u, step - 1, a, b);
        const double curvature = watch.D2J(u);
        // Newton's point where f'' > 0, tested before it is stored: after a quotient by a tiny
        // f'' it lies far outside the bracket, where its double may not exist
        bool inside = false;
        double next = u;
        if (curvature > 0) {
            const long double newton = u - static_cast<long double>(slope) / curvature;
            if (bracket.lo < newton && newton < bracket.hi) {
                next = watch.Store(newton);
                inside = bracket.lo < next && next < bracket.hi && next != u;
            }
        }
        if (!inside)
            next = watch.Store(Midpoint(bracket.lo, bracket.hi));
        const RoleValue values[] = {{ValueRole::Iterate, u},
                                    {ValueRole::Slope, slope},
                                    {ValueRole::Curvature, curvature},
                                    {ValueRole::BracketLow, bracket.lo},
                                    {ValueRole::BracketHigh, bracket.hi},
                                    {ValueRole::NextIterate, next}};
        watch.Record({Phase::Step, step, values, bracket.Length(),
                      inside ? Rule::NewtonStep : Rule::BracketMidpoint, next});
        ++Steps;
        if (next == u) {
            watch.Ended(MethodEnd::PointsUnchanged);
            return u;
        }
        state.u = next;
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
            watch, [&] { return BracketedLoop(Steps, state, held, watch, a, b); },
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
