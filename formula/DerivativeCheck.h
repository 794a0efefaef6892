// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formula/Formula.h"

#include <vector>

namespace korvane {

// A stretch of consecutive samples: its first and last point, the same for a single one.
struct SampleRun {
    double first;
    double last;
};

// The unimodality check of a formula on [a, b] by f and the signs of f' at 201 equally spaced
// points: where f does not compute, where it jumps, the changes of sign of f' and where each
// happened, and the points where f' alone faulted.
struct DerivativeCheck {
    int signChanges;
    // For each change, the midpoint of the two samples between which it happened.
    std::vector<double> changesNear;
    // samples where f computes and f' does not
    int faultedSamples;
    // the sign of the first sample that had one: -1, +1, or 0 where none had
    int firstSign;
    // samples where f itself does not compute, and their stretches
    int undefinedSamples = 0;
    std::vector<SampleRun> undefinedNear{};
    // where f jumps between two samples: a pole or a break
    std::vector<double> breaksNear{};
    // whether every sample where f does not compute lies at one of the breaks
    bool undefinedAtBreaks = false;

    // f computes at every sample, or fails only at the poles it jumps across
    bool Defined() const { return undefinedSamples == 0 || undefinedAtBreaks; }
    bool Continuous() const { return breaksNear.empty(); }
    // defined, continuous, and f' falls and then rises, or keeps its sign: one minimum at most
    bool Unimodal() const {
        return Defined() && Continuous() &&
               (signChanges == 0 || (signChanges == 1 && firstSign < 0));
    }
    // Where a unimodal f' keeps one sign: -1 for the minimum at a, +1 at b; else 0.
    int MonotoneEnd() const {
        return Unimodal() && signChanges == 0 && firstSign != 0 ? -firstSign : 0;
    }
};

// A zero carries no sign; a sample where f' faults is skipped without breaking the sequence of
// signs. A jump is a pole or a break where f moves against the sign of f' at both samples or by
// far more than the samples' f' allow, and where halving the stretch does not shrink it.
DerivativeCheck CheckByDerivative(const Formula& f, double a, double b);

} // namespace korvane
