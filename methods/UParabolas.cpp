// SPDX-License-Identifier: GPL-3.0-or-later
#include "methods/UParabolas.h"

#include "function/UFunction.h"
#include "methods/GoldenFractions.h"
#include "methods/MethodWatch.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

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
    state.hopeless = std::min(state.j1, state.j3) * (1 + 0x1p-40L);
}

// One start-up test: x2 moves right by Eps until the middle point is not higher than the outer
// ones or it comes within Eps of x3. A test that shows every later one failing is followed by
// the moves that reach the end of the search, made without a test.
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
    if (state.x2 >= 1 && j2 > state.hopeless) {
        const double from = next;
        std::int64_t skipped = 0;
        state.x2 = FirstPastLimit(watch, next, state.limit, skipped);
        state.moves += skipped;
        const RoleValue skip[] = {{ValueRole::SkipFrom, from}, {ValueRole::SkipTo, state.x2}};
        watch.Record({Phase::StartUpSkip, skipped, skip,
                      static_cast<long double>(state.x3) - state.x1, Rule::StartUpSkip, state.x2});
        return;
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

// J's own run, as specified: only J's watches take this path, and its shortcuts rely on J's
// shape and its Eps.
template <class Watch>
double SuccessiveParabolas(std::int32_t& Steps, double a, double b, Watch& watch) {
    static_assert(!Watch::kStudentFunction);
    ParabolaState state = ParabolaStart(watch, a, b);
    return ParabolaLoop(Steps, state, watch);
}

// The parabola method on a variant: a student's function, or J with an Eps or delta of its own.
// The specified method serves J's own segments; on a general one its start point (a + b)/3 may
// lie outside [a, b], its start-up walks x2 by Eps, and its main loop keeps the differences of
// the start-up. This one keeps x1 < x2 < x3 with f(x2) lowest, so that the minimiser stays
// between x1 and x3, and each new point replaces one of them.

// What the method holds between its steps: the three points, the function at each of them
// (evaluated once), and the lengths that the safeguard compares.
struct VariantParabolaState {
    double x1 = 0;
    double x2 = 0;
    double x3 = 0;
    double f1 = 0;
    double f2 = 0;
    double f3 = 0;
    // the start-up tests made so far
    std::int64_t tests = 0;
    // the main-phase steps made so far
    std::int32_t made = 0;
    // x3 - x1 before the last step, and before the one before it
    long double previous = 0;
    long double beforePrevious = 0;
};

long double Length(const VariantParabolaState& state) {
    return static_cast<long double>(state.x3) - state.x1;
}

// A new point on one side of x2, strictly between x1 and x3: the computed point, or where it
// rounds onto x2, the double next to x2 on that side. None where no double is left there.
std::optional<double> PlacedBeside(const VariantParabolaState& state, double computed, bool right) {
    const double point =
        computed != state.x2 ? computed : std::nextafter(state.x2, right ? HUGE_VAL : -HUGE_VAL);
    if (!(point > state.x1 && point < state.x3) || point == state.x2)
        return std::nullopt;
    return point;
}

// Whether x1, x2, x3 are neighbouring doubles, so that no step can place a point between them.
bool NoRoomLeft(const VariantParabolaState& state) {
    return std::nextafter(state.x1, HUGE_VAL) == state.x2 &&
           std::nextafter(state.x2, HUGE_VAL) == state.x3;
}

// Puts a new point p, strictly between x1 and x3, among the points: the next three are the
// neighbouring ones around the lowest value, so f(x2) stays the lowest of the three. Returns
// whether p took x2's place.
bool Insert(VariantParabolaState& state, double p, double fp) {
    const bool lower = fp < state.f2;
    if (p < state.x2) {
        if (lower) {
            state.x3 = state.x2;
            state.f3 = state.f2;
            state.x2 = p;
            state.f2 = fp;
        } else {
            state.x1 = p;
            state.f1 = fp;
        }
    } else if (lower) {
        state.x1 = state.x2;
        state.f1 = state.f2;
        state.x2 = p;
        state.f2 = fp;
    } else {
        state.x3 = p;
        state.f3 = fp;
    }
    return lower;
}

// The rule of a new point inserted: left or right of x2, lower than f(x2) or not.
Rule InsertedRule(bool left, bool lower, Rule leftLower, Rule leftHigher, Rule rightLower,
                  Rule rightHigher) {
    return left ? (lower ? leftLower : leftHigher) : (lower ? rightLower : rightHigher);
}

VariantParabolaState VariantStart(ObjectiveWatch& watch, double a, double b) {
    VariantParabolaState state;
    state.x1 = a;
    state.x3 = b;
    state.x2 = watch.Store(a + (static_cast<long double>(b) - a) / 3);
    const RoleValue start[] = {
        {ValueRole::X1, state.x1}, {ValueRole::X2, state.x2}, {ValueRole::X3, state.x3}};
    watch.Record({Phase::Start, 0, start, Length(state), std::nullopt, state.x2});
    return state;
}

// Where the start-up ends the method: at the lower of x1 and x3, an end of the segment or not.
double EndAtLowerEnd(ObjectiveWatch& watch, VariantParabolaState& state, double a, double b,
                     MethodEnd inside) {
    state.x2 = state.f3 < state.f1 ? state.x3 : state.x1;
    watch.Ended(state.x2 == a || state.x2 == b ? MethodEnd::MinimumAtSegmentEnd : inside);
    return state.x2;
}

// The start-up: narrows [x1, x3] until f(x2) is not above f(x1) and f(x3). Where f(x1) < f(x2)
// the minimiser (of a unimodal f) lies left of x2, otherwise right of it; either way the next x2
// is a third of the way into what is left, so the moves grow with lg((b - a)/Eps). Returns the
// method's result where it ends here.
std::optional<double> VariantStartUp(ObjectiveWatch& watch, VariantParabolaState& state, double a,
                                     double b) {
    const long double eps = watch.Accuracy();
    state.f1 = watch.J(state.x1);
    state.f3 = watch.J(state.x3);
    if (!(state.x2 > state.x1 && state.x2 < state.x3))
        return EndAtLowerEnd(watch, state, a, b, MethodEnd::PointsUnchanged);
    state.f2 = watch.J(state.x2);
    for (;;) {
        const bool holds = state.f2 <= state.f1 && state.f2 <= state.f3;
        const bool shorter = Length(state) < eps;
        const bool left = state.f1 < state.f2;
        const RoleValue test[] = {
            {ValueRole::X1, state.x1},
            {ValueRole::FX1, state.f1},
            {ValueRole::X2, state.x2},
            {ValueRole::FX2, state.f2},
            {ValueRole::X3, state.x3},
            {ValueRole::FX3, state.f3},
            {ValueRole::D1, watch.Store(static_cast<long double>(state.f1) - state.f2)},
            {ValueRole::D2, watch.Store(static_cast<long double>(state.f3) - state.f2)}};
        watch.Record({Phase::StartUpNarrowing, ++state.tests, test, Length(state),
                      holds     ? Rule::StartUpHolds
                      : shorter ? Rule::StartUpShort
                      : left    ? Rule::StartUpLeft
                                : Rule::StartUpRight,
                      state.x2});
        if (holds)
            return std::nullopt;
        if (shorter)
            return EndAtLowerEnd(watch, state, a, b, MethodEnd::ShorterThanEps);
        if (left) {
            state.x3 = state.x2;
            state.f3 = state.f2;
        } else {
            state.x1 = state.x2;
            state.f1 = state.f2;
        }
        state.x2 = watch.Store(state.x1 + (static_cast<long double>(state.x3) - state.x1) / 3);
        // at [x1, x3] one unit of the last place wide, no double is left between them
        if (!(state.x2 > state.x1 && state.x2 < state.x3))
            return EndAtLowerEnd(watch, state, a, b, MethodEnd::PointsUnchanged);
        state.f2 = watch.J(state.x2);
    }
}

// One main-phase step: the vertex v of the parabola through the three points and their values.
// Where v lies within Eps/2 of x2, the neighbours of x2 at Eps/2 are tried instead, and where
// neither is lower the method ends. Where v is unfit (no parabola opens upwards through the
// points, v falls outside (x1, x3), or the last two steps together have not halved x3 - x1),
// the golden point in the longer part is taken instead, so that x3 - x1 keeps shrinking.
// Evaluates the function at one new point, or at one or two neighbours.
std::optional<MethodEnd> VariantStep(ObjectiveWatch& watch, VariantParabolaState& state) {
    const long double eps = watch.Accuracy();
    const double x2 = state.x2;
    const double f1 = state.f1;
    const double f2 = state.f2;
    const double f3 = state.f3;
    const long double length = Length(state);
    const long double left = static_cast<long double>(x2) - state.x1;
    const long double right = static_cast<long double>(state.x3) - x2;
    const long double d1 = static_cast<long double>(f1) - f2;
    const long double d2 = static_cast<long double>(f3) - f2;
    // d1, d2 >= 0, so the denominator is 0 only where all three values are equal
    const long double denominator = right * d1 + left * d2;
    std::optional<double> vertex;
    if (denominator > 0)
        vertex = watch.Store((right * right * d1 - left * left * d2) * 0.5L / denominator + x2);
    const bool fit = vertex && *vertex > state.x1 && *vertex < state.x3;
    const bool halved = state.made < 2 || length <= state.beforePrevious / 2;

    RoleValue values[12] = {{ValueRole::FX1, f1},
                            {ValueRole::FX2, f2},
                            {ValueRole::FX3, f3},
                            {ValueRole::D1, watch.Store(d1)},
                            {ValueRole::D2, watch.Store(d2)}};
    std::size_t count = 5;
    if (vertex)
        values[count++] = {ValueRole::Vertex, *vertex};
    Rule rule;
    std::optional<MethodEnd> end;
    if (fit && std::fabs(static_cast<long double>(*vertex) - x2) < eps / 2) {
        const std::optional<double> toLeft = PlacedBeside(state, watch.Store(x2 - eps / 2), false);
        const std::optional<double> toRight = PlacedBeside(state, watch.Store(x2 + eps / 2), true);
        std::optional<double> atLeft;
        if (toLeft) {
            atLeft = watch.J(*toLeft);
            values[count++] = {ValueRole::FHalfEpsLeft, *atLeft};
        }
        if (atLeft && *atLeft < f2) {
            Insert(state, *toLeft, *atLeft);
            rule = Rule::HalfEpsLeftLower;
        } else {
            std::optional<double> atRight;
            if (toRight) {
                atRight = watch.J(*toRight);
                values[count++] = {ValueRole::FHalfEpsRight, *atRight};
            }
            if (atRight && *atRight < f2) {
                Insert(state, *toRight, *atRight);
                rule = Rule::HalfEpsRightLower;
            } else {
                rule = Rule::HalfEpsNotLower;
                end = MethodEnd::NeighboursNotLower;
            }
        }
    } else if (!fit || !halved) {
        // x2 ± 0.381966 of the longer part, inside it; where the doubles leave no room there
        // (a part one unit of the last place wide), in the other part, which then has room
        const double alpha = GoldenAlpha();
        const auto goldenIn = [&](bool toRight) {
            return PlacedBeside(
                state, watch.Store(toRight ? x2 + alpha * right : x2 - alpha * left), toRight);
        };
        bool toRight = right >= left;
        std::optional<double> golden = goldenIn(toRight);
        if (!golden) {
            toRight = !toRight;
            golden = goldenIn(toRight);
        }
        const double atGolden = watch.J(*golden);
        values[count++] = {ValueRole::Golden, *golden};
        values[count++] = {ValueRole::FGolden, atGolden};
        const bool lower = Insert(state, *golden, atGolden);
        rule = InsertedRule(!toRight, lower, Rule::GoldenLeftLower, Rule::GoldenLeftHigher,
                            Rule::GoldenRightLower, Rule::GoldenRightHigher);
    } else {
        const double atVertex = watch.J(*vertex);
        values[count++] = {ValueRole::FVertex, atVertex};
        const bool lower = Insert(state, *vertex, atVertex);
        rule = InsertedRule(*vertex < x2, lower, Rule::VertexLeftLower, Rule::VertexLeftHigher,
                            Rule::VertexRightLower, Rule::VertexRightHigher);
    }
    ++state.made;
    state.beforePrevious = state.previous;
    state.previous = length;
    for (const RoleValue point :
         {RoleValue{ValueRole::X1, state.x1}, {ValueRole::X2, state.x2}, {ValueRole::X3, state.x3}})
        values[count++] = point;
    watch.Record(
        {Phase::Step, state.made, std::span(values, count), Length(state), rule, state.x2});
    return end;
}

double VariantLoop(std::int32_t& Steps, VariantParabolaState& state, ObjectiveWatch& watch,
                   double a, double b) {
    if (const std::optional<double> end = VariantStartUp(watch, state, a, b))
        return *end;
    while (Length(state) >= watch.Accuracy()) {
        // at Eps below the spacing of the doubles, x3 - x1 may never come below it
        if (NoRoomLeft(state)) {
            watch.Ended(MethodEnd::PointsUnchanged);
            return state.x2;
        }
        ++Steps;
        if (const std::optional<MethodEnd> end = VariantStep(watch, state)) {
            watch.Ended(*end);
            return state.x2;
        }
    }
    watch.Ended(MethodEnd::ShorterThanEps);
    return state.x2;
}

double VariantParabolas(std::int32_t& Steps, double a, double b, ObjectiveWatch& watch) {
    VariantParabolaState state = VariantStart(watch, a, b);
    // a step is counted as it starts; one that the budget ends is not a step made
    const std::int32_t stepsBefore = Steps;
    return EndingAtTheLimit(
        watch, [&] { return VariantLoop(Steps, state, watch, a, b); },
        [&] {
            Steps = stepsBefore + state.made;
            return state.x2;
        });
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
    return VariantParabolas(Steps, a, b, watch);
}

} // namespace korvane
