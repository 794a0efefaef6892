// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace korvane {

// What a method can tell a watcher while it runs: every evaluation of J, J' or J'' (or of a
// student's f, f' or f''), every step with the values it holds, and why it ended. The methods
// compute exactly the same with a watcher as without one; without one they do nothing more than
// their search.

enum class Evaluation { J, DJ, D2J };

// The function a run minimises, as its words name it: J itself, or a student's own function f.
enum class FunctionSymbol { J, F };

enum class Phase {
    Start,       // the points placed before the first step
    Reduction,   // one of Newton's three start reductions
    StartUpTest, // one test of the parabola method's start-up search
    StartUpSkip, // start-up moves made without a test, since none of them could pass it
    Step,        // one counted step
    StopTest,    // the test that ended Newton's iteration
    StopCheck,   // Newton's stop test on a student's function that the slopes beside u refuted
    // one test of the parabola method's start-up on a variant, and the move that follows it
    StartUpNarrowing,
};

enum class MethodEnd {
    ShorterThanEps,      // the segment, x3 - x1, or Newton's bracket hi - lo is shorter than Eps
    SegmentUnchanged,    // a halving step, or a golden-section step on f, kept the same segment;
                         // Brent's method found no double left to step to
    NeighboursNotLower,  // no neighbour of x2 at distance Eps is lower
    PointsUnchanged,     // a parabola step moved no point, or a Newton step left u as it was
    StepLimit,           // the parabola method's backstop
    SlopeSmall,          // |J'(u)| <= Eps
    NearRightEnd,        // b - u <= Eps
    NearLeftEnd,         // u - a <= Eps
    EvaluationLimit,     // a student's function used up its budget of evaluations
    TrialPointsCoincide, // halving's trial points are one double: delta is below its unit there
    LevelsDone,          // the Fibonacci method made its steps down to level 2
    MinimumAtSegmentEnd, // the method closed in on a or b, and the function is lowest there
};

// The rule by which a step changed what the method holds (or ended the method); the teaching
// text has the words for each.
enum class Rule {
    // halving, by J at the trial points
    HalvingKeepLeft,  // J(x2) > J(x1): [a, x2]
    HalvingKeepRight, // J(x2) < J(x1): [x1, b]
    HalvingKeepInner, // J(x2) = J(x1): [x1, x2]
    // the golden-section step, also in Newton's start reductions and the Fibonacci method
    KeepLeft,     // J(x1) < J(x2): [a, x2]
    KeepRight,    // J(x1) > J(x2): [x1, b]
    TieKeepInner, // J(x1) = J(x2) in the golden section: [x1, x2]
    TieKeepLeft,  // J(x1) = J(x2) in Newton's start phase and the Fibonacci method: [a, x2]
    // the parabola method's start-up search
    StartUpHolds,   // the test holds
    StartUpAtBound, // x2 came within Eps of x3
    StartUpStalled, // adding Eps no longer changes x2
    StartUpMove,    // the test fails: x2 moves right by Eps
    StartUpSkip,    // moves made without a test
    // the parabola method's main loop
    VertexLower,         // u < x2, J(u) < J(x2): x2 and x3 take u
    VertexHigher,        // u < x2, J(u) > J(x2): x1 takes u
    VertexTieLeftHigher, // u < x2, J(u) = J(x2), J(x1) > J(x2): x2 takes u
    VertexTieRightLower, // u < x2, J(u) = J(x2), J(x2) > J(x3): x1 takes u
    VertexTieNoChange,   // u < x2, J(u) = J(x2) otherwise: no point changes
    LeftNeighbourLower,  // u >= x2, J(x2 - Eps) < J(x2): x2 moves left
    RightNeighbourLower, // u >= x2, J(x2 + Eps) < J(x2): x2 moves right
    NeighboursNotLower,  // u >= x2, neither neighbour lower: the method ends
    // the parabola method on a variant: its start-up narrows [x1, x3] until f(x2) is lowest
    StartUpLeft,  // f(x1) < f(x2): x3 := x2
    StartUpRight, // f(x2) > f(x3): x1 := x2
    StartUpShort, // x3 - x1 < Eps: the lower of x1 and x3
    // its main phase: the vertex v of the parabola through the current points, and which
    // point the new one replaced
    VertexLeftLower,   // v < x2, f(v) < f(x2): x3 := x2, x2 := v
    VertexLeftHigher,  // v < x2, f(v) >= f(x2): x1 := v
    VertexRightLower,  // v > x2, f(v) < f(x2): x1 := x2, x2 := v
    VertexRightHigher, // v > x2, f(v) >= f(x2): x3 := v
    GoldenLeftLower,   // the vertex unfit, the golden point w left of x2 lower: x3 := x2, x2 := w
    GoldenLeftHigher,  // w left of x2 not lower: x1 := w
    GoldenRightLower,  // w right of x2 lower: x1 := x2, x2 := w
    GoldenRightHigher, // w right of x2 not lower: x3 := w
    HalfEpsLeftLower,  // |v - x2| < Eps/2, f(x2 - Eps/2) lowest: x3 := x2, x2 := x2 - Eps/2
    HalfEpsRightLower, // |v - x2| < Eps/2, f(x2 + Eps/2) lowest: x1 := x2, x2 := x2 + Eps/2
    HalfEpsNotLower,   // |v - x2| < Eps/2, neither neighbour lower: the method ends
    // Newton's iteration
    SlopeSmall,   // |J'(u)| <= Eps
    NearRightEnd, // b - u <= Eps
    NearLeftEnd,  // u - a <= Eps
    NewtonStep,   // u := u - J'(u) / J''(u)
    // Brent's method
    BrentParabola, // u is the vertex of the parabola through x, w and v
    BrentGolden,   // u is the golden point in the longer part of [a, b]
    // Newton's iteration on a student's function, held in its bracket [lo, hi]
    SlopeSmallConfirmed,   // |J'(u)| <= Eps, J'(u - Eps/2) <= 0 <= J'(u + Eps/2): the method ends
    SlopeSmallUnconfirmed, // |J'(u)| <= Eps, but a slope beside u moves lo or hi
    BracketMidpoint,       // J''(u) <= 0 or the step leaves (lo, hi): u := (lo + hi)/2
    BracketShort,          // hi - lo < Eps: u := (lo + hi)/2
    BracketAtLeftEnd,      // hi - lo < Eps, lo = a and J'(hi) > 0: u := a
    BracketAtRightEnd,     // hi - lo < Eps, hi = b and J'(lo) < 0: u := b
};

// What a recorded value is; the teaching text has the words for each.
enum class ValueRole {
    A,               // the left end of the segment
    B,               // the right end
    X1,              // the left trial or inner point, or the parabola's left point
    X2,              // the right trial or inner point, or the parabola's middle point
    X3,              // the parabola's right point
    FX1,             // the function at x1
    FX2,             // at x2
    FX3,             // at x3
    D1,              // f(x1) - f(x2) of the start-up test
    D2,              // f(x3) - f(x2)
    Vertex,          // the vertex u of the parabola
    FVertex,         // the function at the vertex
    FLeftNeighbour,  // at x2 - Eps
    FRightNeighbour, // at x2 + Eps
    Iterate,         // Newton's iterate u
    Slope,           // the first derivative at the iterate
    Curvature,       // the second derivative at the iterate
    NextIterate,     // the next iterate u'
    SkipFrom,        // where the start-up moves made without a test began, x2
    SkipTo,          // where they ended, x2'
    Level,           // the Fibonacci method's level m: its trial points at F(m-2)/F(m), F(m-1)/F(m)
    BrentU,          // Brent's method: the point its step evaluated
    BrentX,          // the best point so far
    BrentW,          // the second best
    BrentV,          // the one w held before it
    FBrentU,         // the function at u
    FBrentX,         // at x
    FBrentW,         // at w
    FBrentV,         // at v
    SlopeLeft,       // the first derivative at u - Eps/2 (at a where that lies left of it)
    SlopeRight,      // at u + Eps/2 (at b where that lies right of it)
    BracketLow,      // the left end lo of Newton's bracket
    BracketHigh,     // its right end hi
    Golden,          // the parabola method's golden point w, taken where the vertex is unfit
    FGolden,         // the function at w
    FHalfEpsLeft,    // at x2 - Eps/2
    FHalfEpsRight,   // at x2 + Eps/2
};

struct RoleValue {
    ValueRole role;
    double value;
};

// Valid only during the call of MethodObserver::Record that receives it: the values live in the
// method's frame.
struct StepRecord {
    Phase phase;
    // the step's number, or the number of moves for StartUpSkip
    std::int64_t number;
    // the points the method holds and the values it computed, in its own order
    std::span<const RoleValue> values;
    // the length of what the method holds: b - a, or x3 - x1
    long double length;
    // the rule that fired; none for the points placed at the start
    std::optional<Rule> rule;
    // the point the method would return now
    double estimate;
};

// Evaluations of the function and its derivatives, by kind.
struct Evaluations {
    std::int64_t j = 0;
    std::int64_t dj = 0;
    std::int64_t d2j = 0;
};

// What a method's counted form tells, as its observed form would tell an observer: the
// evaluations by kind, and how it ended (absent while it runs, and where it failed).
struct MethodTally {
    Evaluations evaluations;
    std::optional<MethodEnd> end;
};

class MethodObserver {
public:
    virtual ~MethodObserver() = default;
    virtual void Evaluated(Evaluation kind) = 0;
    virtual void Record(const StepRecord& record) = 0;
    virtual void Ended(MethodEnd reason) = 0;
};

} // namespace korvane
