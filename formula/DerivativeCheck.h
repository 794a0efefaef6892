// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formula/Formula.h"

#include <vector>

namespace korvane {

// The unimodality check of a formula on [a, b] by the signs of f' at 201 equally spaced points:
// the changes of sign, where each happened, and the points where f' faulted.
struct DerivativeCheck {
    int signChanges;
    // For each change, the midpoint of the two samples between which it happened.
    std::vector<double> changesNear;
    int faultedSamples;
    // the sign of the first sample that had one: -1, +1, or 0 where none had
    int firstSign;

    // f' falls and then rises, or keeps its sign: one minimum at most
    bool Unimodal() const { return signChanges == 0 || (signChanges == 1 && firstSign < 0); }
};

// A zero carries no sign; a faulted sample is skipped without breaking the sequence of signs.
DerivativeCheck CheckByDerivative(const Formula& f, double a, double b);

} // namespace korvane
