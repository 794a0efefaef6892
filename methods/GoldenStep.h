// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "methods/GoldenFractions.h"
#include "methods/MethodObserver.h"

namespace korvane {

// The golden-section step, shared by the golden-section method and the start reductions of
// Newton's method: the segment, its two inner points and the function (J, or a student's) at
// them, and one step that keeps the part where the minimum lies and places the one new point.

struct GoldenState {
    double a;
    double b;
    double x1; // the left inner point
    double j1;
    double x2; // the right inner point
    double j2;
};

// What a tie J(x1) = J(x2) keeps: the inner part [x1, x2], with both points placed anew (the
// golden-section method), or the left part [a, x2] as for J(x1) < J(x2) (Newton's start phase).
enum class GoldenTie { KeepInner, KeepLeft };

// The inner point at fraction (alpha or beta) of length from a, at extended precision.
inline long double InnerPoint(double a, long double length, double fraction) {
    return a + length * fraction;
}

// The inner points placed on [a, b] at alpha and beta of length, then J at them.
template <class Watch>
GoldenState GoldenStart(Watch& watch, double a, double b, long double length) {
    GoldenState state{a,
                      b,
                      watch.Store(InnerPoint(a, length, GoldenAlpha())),
                      0,
                      watch.Store(InnerPoint(a, length, GoldenBeta())),
                      0};
    state.j1 = watch.J(state.x1);
    state.j2 = watch.J(state.x2);
    return state;
}

// The placements are inlined into the step, so that the state stays in registers: passed through
// memory, the points reach the x87 unit late, and the step waits for them.
template <class Watch>
[[gnu::always_inline]] inline void PlaceLeftPoint(Watch& watch, GoldenState& state) {
    state.x1 = watch.Store(
        InnerPoint(state.a, static_cast<long double>(state.b) - state.a, GoldenAlpha()));
    state.j1 = watch.J(state.x1);
}

template <class Watch>
[[gnu::always_inline]] inline void PlaceRightPoint(Watch& watch, GoldenState& state) {
    state.x2 =
        watch.Store(InnerPoint(state.a, static_cast<long double>(state.b) - state.a, GoldenBeta()));
    state.j2 = watch.J(state.x2);
}

// [a, x2]: the left point becomes the right one, a new left point is placed.
template <class Watch>
[[gnu::always_inline]] inline void KeepLeftPart(Watch& watch, GoldenState& state) {
    state.b = state.x2;
    state.x2 = state.x1;
    state.j2 = state.j1;
    PlaceLeftPoint(watch, state);
}

// [x1, b]: the right point becomes the left one, a new right point is placed.
template <class Watch>
[[gnu::always_inline]] inline void KeepRightPart(Watch& watch, GoldenState& state) {
    state.a = state.x1;
    state.x1 = state.x2;
    state.j1 = state.j2;
    PlaceRightPoint(watch, state);
}

// One step; returns the rule that it applied. The inner point that stays inside the new segment
// keeps its value of J, so that a step evaluates J once, a tie kept inside twice.
template <class Watch> Rule GoldenIterate(Watch& watch, GoldenState& state, GoldenTie tie) {
    if (state.j1 < state.j2) {
        KeepLeftPart(watch, state);
        return Rule::KeepLeft;
    }
    if (state.j1 > state.j2) {
        KeepRightPart(watch, state);
        return Rule::KeepRight;
    }
    if (tie == GoldenTie::KeepLeft) {
        KeepLeftPart(watch, state);
        return Rule::TieKeepLeft;
    }
    state.a = state.x1;
    state.b = state.x2;
    PlaceLeftPoint(watch, state);
    PlaceRightPoint(watch, state);
    return Rule::TieKeepInner;
}

} // namespace korvane
