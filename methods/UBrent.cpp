// SPDX-License-Identifier: GPL-3.0-or-later
#include "methods/UBrent.h"

#include "methods/MethodWatch.h"

#include <cmath>
#include <span>

namespace korvane {

namespace {

struct BrentState {
    // the segment held, and its length b - a as a double
    double a;
    double b;
    double length;
    // the best point so far, the second best, and the one w held before it, with f at them
    double x;
    double fx;
    double w;
    double fw;
    double v;
    double fv;
    // the point the last step evaluated, and f there
    double u;
    double fu;
    // the last step from x and the one before it
    double d;
    double e;
};

// The fraction (3 - sqrt 5)/2 of a golden step, at extended precision.
long double GoldenFraction() {
    static const long double fraction = (3 - std::sqrt(5.0L)) / 2;
    return fraction;
}

// The next point u from x: the parabola's vertex where the safeguards let it through, else the
// golden point in the longer part. Returns the kind of step.
template <class Watch>
[[gnu::always_inline]] inline Rule BrentTrial(Watch& watch, BrentState& state, long double tol,
                                              long double golden) {
    const long double x = state.x;
    const long double middle = Midpoint(state.a, state.b);
    // this step from x, and the one before it as the next step sees it
    long double d = 0;
    long double e = 0;
    bool parabola = false;
    if (std::fabs(state.e) > tol) {
        // the vertex of the parabola through x, w and v lies at x + p/q
        long double r = (x - state.w) * (static_cast<long double>(state.fx) - state.fv);
        long double q = (x - state.v) * (static_cast<long double>(state.fx) - state.fw);
        long double p = (x - state.v) * q - (x - state.w) * r;
        q = 2 * (q - r);
        if (q > 0)
            p = -p;
        else
            q = -q;
        // q >= 0 here: the tests against the ends need no division, and q = 0 passes none
        if (std::fabs(p) < std::fabs(q * state.e / 2) && p > q * (state.a - x) &&
            p < q * (state.b - x)) {
            parabola = true;
            e = state.d;
            d = p / q;
            // a vertex near an end would be tried beside it: tol into the segment instead
            const long double vertex = x + d;
            if (vertex - state.a < 2 * tol || state.b - vertex < 2 * tol)
                d = middle > x ? tol : -tol;
        }
    }
    if (!parabola) {
        e = (x < middle ? state.b : state.a) - x;
        d = golden * e;
    }
    state.d = watch.Store(d);
    state.e = watch.Store(e);
    const long double step = std::fabs(d) >= tol ? d : d >= 0 ? tol : -tol;
    state.u = watch.Store(x + step);
    // where tol is below the doubles' unit at x, the next double in the step's direction
    if (state.u == state.x)
        state.u = std::nextafter(state.x, step > 0 ? state.b : state.a);
    return parabola ? Rule::BrentParabola : Rule::BrentGolden;
}

// Narrows the segment to the side of x where the minimum lies and ranks u among x, w and v.
[[gnu::always_inline]] inline void BrentKeep(BrentState& state) {
    if (state.fu <= state.fx) {
        if (state.u < state.x)
            state.b = state.x;
        else
            state.a = state.x;
        state.v = state.w;
        state.fv = state.fw;
        state.w = state.x;
        state.fw = state.fx;
        state.x = state.u;
        state.fx = state.fu;
        return;
    }
    if (state.u < state.x)
        state.a = state.u;
    else
        state.b = state.u;
    if (state.fu <= state.fw || state.w == state.x) {
        state.v = state.w;
        state.fv = state.fw;
        state.w = state.u;
        state.fw = state.fu;
    } else if (state.fu <= state.fv || state.v == state.x || state.v == state.w) {
        state.v = state.u;
        state.fv = state.fu;
    }
}

// The loop ends whatever the values: every step moves an end of the segment to a double strictly
// inside it, or ends the method.
template <class Watch> double BrentLoop(std::int32_t& Steps, BrentState& state, Watch& watch) {
    const long double golden = GoldenFraction();
    const long double tol = watch.Accuracy() / 4;
    state.x = watch.Store(state.a + golden * (static_cast<long double>(state.b) - state.a));
    state.fx = watch.J(state.x);
    state.w = state.v = state.x;
    state.fw = state.fv = state.fx;
    const RoleValue start[] = {{ValueRole::A, state.a},
                               {ValueRole::B, state.b},
                               {ValueRole::BrentX, state.x},
                               {ValueRole::FBrentX, state.fx}};
    watch.Record({Phase::Start, 0, start, state.length, std::nullopt, state.x});
    for (std::int64_t step = 1; AtLeastAccuracy(watch, state.length); ++step) {
        const Rule rule = BrentTrial(watch, state, tol, golden);
        // no double is left between x and the end it steps towards
        if (!(state.a < state.u && state.u < state.b)) {
            watch.Ended(MethodEnd::SegmentUnchanged);
            return state.x;
        }
        state.fu = watch.J(state.u);
        BrentKeep(state);
        state.length = watch.Store(static_cast<long double>(state.b) - state.a);
        ++Steps;
        const RoleValue values[] = {{ValueRole::A, state.a},      {ValueRole::B, state.b},
                                    {ValueRole::BrentU, state.u}, {ValueRole::FBrentU, state.fu},
                                    {ValueRole::BrentX, state.x}, {ValueRole::FBrentX, state.fx},
                                    {ValueRole::BrentW, state.w}, {ValueRole::FBrentW, state.fw},
                                    {ValueRole::BrentV, state.v}, {ValueRole::FBrentV, state.fv}};
        watch.Record({Phase::Step, step, values, state.length, rule, state.x});
    }
    watch.Ended(MethodEnd::ShorterThanEps);
    return state.x;
}

template <class Watch> double Brent(std::int32_t& Steps, double a, double b, Watch& watch) {
    BrentState state{a, b, watch.Store(static_cast<long double>(b) - a), a, 0, a, 0, a, 0, a, 0,
                     0, 0};
    if constexpr (!Watch::kStudentFunction) {
        return BrentLoop(Steps, state, watch);
    } else {
        // a used-up budget leaves the best point evaluated so far
        return EndingAtTheLimit(
            watch, [&] { return BrentLoop(Steps, state, watch); }, [&] { return state.x; });
    }
}

// The run over any watch, as the plain forms take it.
constexpr auto kRun = [](std::int32_t& steps, double a, double b, auto& watch) {
    return Brent(steps, a, b, watch);
};

} // namespace

double BrentSearch(std::int32_t& Steps, double a, double b) {
    return PlainForm(Steps, a, b, kRun);
}

double BrentSearch(std::int32_t& Steps, double a, double b, platform::FlagsCleared) {
    return PlainForm<true>(Steps, a, b, kRun);
}

double BrentSearch(std::int32_t& Steps, double a, double b, platform::FlagsCleared,
                   MethodTally& tally) {
    return CountedForm(Steps, a, b, tally, kRun);
}

double BrentSearch(std::int32_t& Steps, double a, double b, MethodObserver& observer) {
    ObserverWatch watch{observer};
    return Brent(Steps, a, b, watch);
}

double BrentSearch(std::int32_t& Steps, double a, double b, Objective& f,
                   const MethodParams& params, MethodObserver* observer) {
    ObjectiveWatch watch{f, params, observer};
    return Brent(Steps, a, b, watch);
}

} // namespace korvane
