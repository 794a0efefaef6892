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
    return watch.Store(x + Eps);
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

template <class Watch>
double SuccessiveParabolas(std::int32_t& Steps, double a, double b, Watch& watch) {
    // the left, middle and right point; they are never re-sorted, and x2 is the result
    double x1 = a;
    double x2 = watch.Store((static_cast<long double>(a) + b) / 3);
    double x3 = b;
    // J(x1) - J(x2) and J(x3) - J(x2) of the last start-up test, kept through the main loop
    double d1 = 0;
    double d2 = 0;
    const NamedValue start[] = {{"x1", x1}, {"x2", x2}, {"x3", x3}};
    watch.Record({Phase::Start, 0, start, static_cast<long double>(x3) - x1, std::nullopt, x2});

    // Start-up search: x2 moves right by Eps until the middle point is not higher than the
    // outer ones or it comes within Eps of x3. x1 and x3 stay put, so J at them is the same in
    // every test (J is pure) and is computed once.
    const double j1 = watch.J(x1);
    const double j3 = watch.J(x3);
    const long double limit = static_cast<long double>(x3) - Eps;
    // From 1 on J increases, and its computed value is within 2^-52 of the exact one. So once a
    // failed test shows J(x2) above min(J(x1), J(x3)) by the margin, every later test fails
    // too, and only the last one can affect the main loop, through d1 and d2.
    const long double hopeless = std::min(j1, j3) * (1 + 0x1p-40L);
    for (std::int64_t moves = 0;;) {
        const double j2 = watch.J(x2);
        const bool holds = TestDifferences(watch, j1, j2, j3, d1, d2);
        const bool atBound = !(limit >= x2);
        const double next = holds || atBound ? x2 : MovedRight(watch, x2);
        const NamedValue test[] = {{"x1", x1}, {"J(x1)", j1}, {"x2", x2}, {"J(x2)", j2},
                                   {"x3", x3}, {"J(x3)", j3}, {"d1", d1}, {"d2", d2}};
        watch.Record({Phase::StartUpTest, moves, test, static_cast<long double>(x3) - x1,
                      holds        ? Rule::StartUpHolds
                      : atBound    ? Rule::StartUpAtBound
                      : next == x2 ? Rule::StartUpStalled
                                   : Rule::StartUpMove,
                      x2});
        // From about 2^47 on, adding Eps no longer changes x2: the search ends as at the bound.
        if (holds || atBound || next == x2)
            break;
        ++moves;
        if (x2 >= 1 && j2 > hopeless) {
            const double from = next;
            std::int64_t skipped = 0;
            x2 = FirstPastLimit(watch, next, limit, skipped);
            moves += skipped;
            const NamedValue skip[] = {{"x2", from}, {"x2'", x2}};
            watch.Record({Phase::StartUpSkip, skipped, skip, static_cast<long double>(x3) - x1,
                          Rule::StartUpSkip, x2});
        } else {
            x2 = next;
        }
    }

    for (std::int32_t made = 0; static_cast<long double>(x3) - x1 >= Eps; ++made) {
        if (made == kParabolaStepLimit) {
            watch.Ended(MethodEnd::StepLimit);
            return x2;
        }
        ++Steps;
        const double u = Vertex(watch, x1, x2, x3, d1, d2);
        // A vertex that is no number, or none a double holds, makes points of the same kind.
        if (watch.AbandonIf(!std::isfinite(u)))
            return x2;
        const double j1Now = watch.J(x1);
        const double j2Now = watch.J(x2);
        const double j3Now = watch.J(x3);
        const double x1Before = x1;
        const double x2Before = x2;
        const double x3Before = x3;
        // what the step evaluated beyond the three points, for the record
        std::optional<NamedValue> probe;
        std::optional<NamedValue> secondProbe;
        Rule rule;
        bool neighboursNotLower = false;
        if (u < x2) {
            const double ju = watch.J(u);
            probe = NamedValue{"J(u)", ju};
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
            const double leftNeighbour = watch.Store(x2 - Eps);
            const double jLeft = watch.J(leftNeighbour);
            probe = NamedValue{"J(x2 - Eps)", jLeft};
            if (jLeft < j2Now) {
                rule = Rule::LeftNeighbourLower;
                x2 = leftNeighbour;
            } else {
                const double rightNeighbour = watch.Store(x2 + Eps);
                const double jRight = watch.J(rightNeighbour);
                secondProbe = NamedValue{"J(x2 + Eps)", jRight};
                if (jRight < j2Now) {
                    rule = Rule::RightNeighbourLower;
                    x2 = rightNeighbour;
                } else {
                    rule = Rule::NeighboursNotLower;
                    neighboursNotLower = true;
                }
            }
        }
        if constexpr (Watch::kRecords) {
            NamedValue values[9] = {{"u", u}, {"J(x1)", j1Now}, {"J(x2)", j2Now}, {"J(x3)", j3Now}};
            std::size_t count = 4;
            for (const std::optional<NamedValue>& probed : {probe, secondProbe})
                if (probed)
                    values[count++] = *probed;
            for (const NamedValue point : {NamedValue{"x1", x1}, {"x2", x2}, {"x3", x3}})
                values[count++] = point;
            watch.Record({Phase::Step, made + 1, std::span(values, count),
                          static_cast<long double>(x3) - x1, rule, x2});
        }
        if (neighboursNotLower) {
            watch.Ended(MethodEnd::NeighboursNotLower);
            return x2;
        }
        // d1 and d2 are fixed, so a step that moved nothing would repeat itself for ever.
        if (x1 == x1Before && x2 == x2Before && x3 == x3Before) {
            watch.Ended(MethodEnd::PointsUnchanged);
            return x2;
        }
    }
    watch.Ended(MethodEnd::ShorterThanEps);
    return x2;
}

} // namespace

double Parabolas(std::int32_t& Steps, double a, double b) {
    return PlainForm(Steps, a, b, [](std::int32_t& steps, double a, double b, auto& watch) {
        return SuccessiveParabolas(steps, a, b, watch);
    });
}

double Parabolas(std::int32_t& Steps, double a, double b, MethodObserver& observer) {
    ObserverWatch watch{observer};
    return SuccessiveParabolas(Steps, a, b, watch);
}

} // namespace korvane
