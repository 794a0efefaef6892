// SPDX-License-Identifier: GPL-3.0-or-later
#include "methods/UParabolas.h"

#include "function/UFunction.h"
#include "methods/MethodWatch.h"

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

// The sign test of CheckThreePoints on values of J already computed.
template <class Watch>
bool TestDifferences(Watch& watch, double j1, double j2, double j3, double& d1, double& d2) {
    d1 = watch.Store(static_cast<long double>(j1) - j2);
    d2 = watch.Store(static_cast<long double>(j3) - j2);
    return d1 >= 0 && d2 >= 0;
}

// One move of the start-up search.
template <class Watch> double MovedRight(Watch& watch, double x) {
    return watch.Store(x + watch.Accuracy());
}

// The vertex of ParabolaVertex, stored as the watch stores.
template <class Watch>
double Vertex(Watch& watch, double x1, double x2, double x3, double d1, double d2) {
    const long double right = static_cast<long double>(x3) - x2;
    const long double left = static_cast<long double>(x2) - x1;
    const long double p = right * right * d1;
    const long double q = left * left * d2;
    const long double numerator = (p - q) * 0.5L;
    const long double denominator = right * d1 + left * d2;
    return watch.Store(numerator / denominator + x2);
}

// The first point of the start-up moves from x (x included) that lies right of limit, or the
// first that a move no longer changes, without visiting the points in between one by one.
//
// Within one binade [2^e, 2^(e+1)) every double is a multiple of its unit u = 2^(e-52), and a
// move rounds x + Eps twice: to 64 bits, where x has only zeros below u, so the rounding of Eps
// depends on Eps and e alone; then to 53 bits, where only an exact tie depends on x, through
// the parity of x/u, and the result of a tie is even. So once one move has been made inside
// the binade, every further move inside it adds the same multiple c of u, as long as x + Eps
// stays clear of the binade's end; the moves are then x + c, x + 2c, ..., all exact.
// Adds the number of moves made to moves.
template <class Watch>
double FirstPastLimit(Watch& watch, double x, long double limit, std::int64_t& moves) {
    while (x <= limit) {
        const double next = MovedRight(watch, x);
        if (next == x)
            return x;
        ++moves;
        const int exponent = std::ilogb(x);
        const double after = MovedRight(watch, next);
        if (std::ilogb(next) == exponent && std::ilogb(after) == exponent) {
            const long double step = static_cast<long double>(after) - next;
            const long double binadeEnd = std::ldexp(1.0L, exponent + 1);
            // every move from next + j step (j < n) then sums to below next + (n + 2) step
            long double n = std::floor(std::min(limit - next, binadeEnd - next - 2 * step) / step);
            n = std::max(n, 0.0L);
            while (n > 0 && (next + n * step > limit || next + (n + 2) * step > binadeEnd))
                n -= 1;
            x = static_cast<double>(next + n * step);
            moves += static_cast<std::int64_t>(n);
        } else {
            x = next;
        }
    }
    return x;
}

} // namespace

bool CheckThreePoints(double x1, double x2, double x3, double& d1, double& d2) {
    TestedWatch watch;
    const double j1 = watch.J(x1);
    const double j2 = watch.J(x2);
    const double j3 = watch.J(x3);
    return TestDifferences(watch, j1, j2, j3, d1, d2);
}

double ParabolaVertex(double x1, double x2, double x3, double d1, double d2) {
    TestedWatch watch;
    return Vertex(watch, x1, x2, x3, d1, d2);
}

namespace {

enum class ParabolaPhase { StartUp, Main };

// What the parabola method holds between its steps: the three points, the differences of the
// last start-up test, and where it stands.
struct ParabolaState {
    // the left, middle and right point; they are never re-sorted, and x2 is the result
    double x1 = 0;
    double x2 = 0;
    double x3 = 0;
    // the function at x1 and x3 in the start-up search, where they stay put
    double j1 = 0;
    double j3 = 0;
    // f(x1) - f(x2) and f(x3) - f(x2) of the last start-up test, kept through the main loop
    double d1 = 0;
    double d2 = 0;
    // the start-up search ends once x2 passes it, x3 - Eps
    long double limit = 0;
    // on J, a start-up value of J(x2) above it fails every later test
    long double hopeless = 0;
    // the start-up moves made so far
    std::int64_t moves = 0;
    // the main-loop steps made so far
    std::int32_t made = 0;
    // whether the start-up search is still on
    ParabolaPhase phase = ParabolaPhase::StartUp;
};

template <class Watch> ParabolaState ParabolaStart(Watch& watch, double a, double b) {
    const ParabolaState state{
        .x1 = a, .x2 = watch.Store((static_cast<long double>(a) + b) / 3), .x3 = b};
    const RoleValue start[] = {
        {ValueRole::X1, state.x1}, {ValueRole::X2, state.x2}, {ValueRole::X3, state.x3}};
    watch.Record({Phase::Start, 0, start, static_cast<long double>(state.x3) - state.x1,
                  std::nullopt, state.x2});
    return state;
}

// The outer values of the start-up search. x1 and x3 stay put, so the function at them is the
// same in every test (it is pure) and is computed once.
template <class Watch> void StartUpBegin(Watch& watch, ParabolaState& state) {
    state.j1 = watch.J(state.x1);
    state.j3 = watch.J(state.x3);
    state.limit = static_cast<long double>(state.x3) - watch.Accuracy();
    // From 1 on J increases, and its computed value is within 2^-52 of the exact one. So once a
    // failed test shows J(x2) above min(J(x1), J(x3)) by the margin, every later test fails
    // too, and only the last one can affect the main loop, through d1 and d2.
    if constexpr (!Watch::kStudentFunction)
        state.hopeless = std::min(state.j1, state.j3) * (1 + 0x1p-40L);
}

// One start-up test: x2 moves right by Eps until the middle point is not higher than the outer
// ones or it comes within Eps of x3. On J, a test that shows every later one failing is
// followed by the moves that reach the end of the search, made without a test; a student's
// function goes move by move.
template <class Watch>
[[gnu::always_inline]] inline void StartUpIterate(Watch& watch, ParabolaState& state) {
    const double j2 = watch.J(state.x2);
    const bool holds = TestDifferences(watch, state.j1, j2, state.j3, state.d1, state.d2);
    const bool atBound = !(state.limit >= state.x2);
    const double next = holds || atBound ? state.x2 : MovedRight(watch, state.x2);
    const RoleValue test[] = {{ValueRole::X1, state.x1}, {ValueRole::FX1, state.j1},
                              {ValueRole::X2, state.x2}, {ValueRole::FX2, j2},
                              {ValueRole::X3, state.x3}, {ValueRole::FX3, state.j3},
                              {ValueRole::D1, state.d1}, {ValueRole::D2, state.d2}};
    watch.Record({Phase::StartUpTest, state.moves, test,
                  static_cast<long double>(state.x3) - state.x1,
                  holds              ? Rule::StartUpHolds
                  : atBound          ? Rule::StartUpAtBound
                  : next == state.x2 ? Rule::StartUpStalled
                                     : Rule::StartUpMove,
                  state.x2});
    // From about 2^47 on, adding Eps no longer changes x2: the search ends as at the bound.
    if (holds || atBound || next == state.x2) {
        state.phase = ParabolaPhase::Main;
        return;
    }
    ++state.moves;
    if constexpr (!Watch::kStudentFunction) {
        if (state.x2 >= 1 && j2 > state.hopeless) {
            const double from = next;
            std::int64_t skipped = 0;
            state.x2 = FirstPastLimit(watch, next, state.limit, skipped);
            state.moves += skipped;
            const RoleValue skip[] = {{ValueRole::SkipFrom, from}, {ValueRole::SkipTo, state.x2}};
            watch.Record({Phase::StartUpSkip, skipped, skip,
                          static_cast<long double>(state.x3) - state.x1, Rule::StartUpSkip,
                          state.x2});
            return;
        }
    }
    state.x2 = next;
}

// One main-loop step: the vertex, then the points it moves. Returns the end it reached, if any;
// abandoned is set where the plain form's fast run gives up.
template <class Watch>
[[gnu::always_inline]] inline std::optional<MethodEnd>
MainIterate(Watch& watch, ParabolaState& state, bool& abandoned) {
    double& x1 = state.x1;
    double& x2 = state.x2;
    double& x3 = state.x3;
    const long double eps = watch.Accuracy();
    const double u = Vertex(watch, x1, x2, x3, state.d1, state.d2);
    // A vertex that is no number, or none a double holds, makes points of the same kind.
    if (watch.AbandonIf(!std::isfinite(u))) {
        abandoned = true;
        return std::nullopt;
    }
    const double j1Now = watch.J(x1);
    const double j2Now = watch.J(x2);
    const double j3Now = watch.J(x3);
    const double x1Before = x1;
    const double x2Before = x2;
    const double x3Before = x3;
    // what the step evaluated beyond the three points, for the record
    std::optional<RoleValue> probe;
    std::optional<RoleValue> secondProbe;
    Rule rule;
    bool neighboursNotLower = false;
    if (u < x2) {
        const double ju = watch.J(u);
        probe = RoleValue{ValueRole::FVertex, ju};
        if (ju < j2Now) {
            rule = Rule::VertexLower;
            x2 = u;
            x3 = u;
        } else if (ju > j2Now) {
            rule = Rule::VertexHigher;
            x1 = u;
        } else if (j1Now > j2Now) {
            rule = Rule::VertexTieLeftHigher;
            x2 = u;
        } else if (j2Now > j3Now) {
            rule = Rule::VertexTieRightLower;
            x1 = u;
        } else {
            rule = Rule::VertexTieNoChange;
        }
    } else {
        const double leftNeighbour = watch.Store(x2 - eps);
        const double jLeft = watch.J(leftNeighbour);
        probe = RoleValue{ValueRole::FLeftNeighbour, jLeft};
        if (jLeft < j2Now) {
            rule = Rule::LeftNeighbourLower;
            x2 = leftNeighbour;
        } else {
            const double rightNeighbour = watch.Store(x2 + eps);
            const double jRight = watch.J(rightNeighbour);
            secondProbe = RoleValue{ValueRole::FRightNeighbour, jRight};
            if (jRight < j2Now) {
                rule = Rule::RightNeighbourLower;
                x2 = rightNeighbour;
            } else {
                rule = Rule::NeighboursNotLower;
                neighboursNotLower = true;
            }
        }
    }
    ++state.made;
    if constexpr (Watch::kRecords) {
        RoleValue values[9] = {{ValueRole::Vertex, u},
                               {ValueRole::FX1, j1Now},
                               {ValueRole::FX2, j2Now},
                               {ValueRole::FX3, j3Now}};
        std::size_t count = 4;
        for (const std::optional<RoleValue>& probed : {probe, secondProbe})
            if (probed)
                values[count++] = *probed;
        for (const RoleValue point :
             {RoleValue{ValueRole::X1, x1}, {ValueRole::X2, x2}, {ValueRole::X3, x3}})
            values[count++] = point;
        watch.Record({Phase::Step, state.made, std::span(values, count),
                      static_cast<long double>(x3) - x1, rule, x2});
    }
    if (neighboursNotLower)
        return MethodEnd::NeighboursNotLower;
    // d1 and d2 are fixed, so a step that moved nothing would repeat itself for ever.
    if (x1 == x1Before && x2 == x2Before && x3 == x3Before)
        return MethodEnd::PointsUnchanged;
    return std::nullopt;
}

// Inlined into its caller, so that on J the state stays in registers.
template <class Watch>
[[gnu::always_inline]] inline double ParabolaLoop(std::int32_t& Steps, ParabolaState& state,
                                                  Watch& watch) {
    StartUpBegin(watch, state);
    while (state.phase == ParabolaPhase::StartUp)
        StartUpIterate(watch, state);
    while (static_cast<long double>(state.x3) - state.x1 >= watch.Accuracy()) {
        if constexpr (!Watch::kStudentFunction)
            if (state.made == kParabolaStepLimit) {
                watch.Ended(MethodEnd::StepLimit);
                return state.x2;
            }
        ++Steps;
        bool abandoned = false;
        const std::optional<MethodEnd> end = MainIterate(watch, state, abandoned);
        if (abandoned)
            return state.x2;
        if (end) {
            watch.Ended(*end);
            return state.x2;
        }
    }
    watch.Ended(MethodEnd::ShorterThanEps);
    return state.x2;
}

template <class Watch>
double SuccessiveParabolas(std::int32_t& Steps, double a, double b, Watch& watch) {
    ParabolaState state = ParabolaStart(watch, a, b);
    if constexpr (!Watch::kStudentFunction) {
        return ParabolaLoop(Steps, state, watch);
    } else {
        // a step is counted as it starts; one that the budget ends is not a step made
        const std::int32_t stepsBefore = Steps;
        return EndingAtTheLimit(
            watch, [&] { return ParabolaLoop(Steps, state, watch); },
            [&] {
                Steps = stepsBefore + state.made;
                return state.x2;
            });
    }
}

// The run over any watch, as the plain forms take it.
constexpr auto kRun = [](std::int32_t& steps, double a, double b, auto& watch) {
    return SuccessiveParabolas(steps, a, b, watch);
};

} // namespace

double Parabolas(std::int32_t& Steps, double a, double b) {
    return PlainForm(Steps, a, b, kRun);
}

double Parabolas(std::int32_t& Steps, double a, double b, platform::FlagsCleared) {
    return PlainForm<true>(Steps, a, b, kRun);
}

double Parabolas(std::int32_t& Steps, double a, double b, platform::FlagsCleared,
                 MethodTally& tally) {
    return CountedForm(Steps, a, b, tally, kRun);
}

double Parabolas(std::int32_t& Steps, double a, double b, MethodObserver& observer) {
    ObserverWatch watch{observer};
    return SuccessiveParabolas(Steps, a, b, watch);
}

double Parabolas(std::int32_t& Steps, double a, double b, Objective& f, const MethodParams& params,
                 MethodObserver* observer) {
    ObjectiveWatch watch{f, params, observer};
    return SuccessiveParabolas(Steps, a, b, watch);
}

} // namespace korvane
