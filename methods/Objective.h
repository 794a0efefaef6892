// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "methods/MethodObserver.h"
#include "platform/FloatingPoint.h"

namespace korvane {

// A student's own function for the methods' variant entry points, with its Eps and delta. J
// keeps its own path, which calls it directly; a student's function is called through this
// interface.
//
// Faults: the Objective throws ObjectiveFault for a fault of its own arithmetic; a fault of the
// method's arithmetic (a parabola vertex 0/0, a store that overflows) throws
// platform::FloatingPointFault at the store, as on J's path. A caller catches both.

// thrown by an Objective: a fault of the arithmetic at u in f, f′ or f″
struct ObjectiveFault {
    platform::FaultKind kind;
    Evaluation what;
    double at;
};

// thrown by an Objective once its budget of evaluations is used up
struct EvaluationLimit {};

class Objective {
public:
    virtual ~Objective() = default;
    virtual double F(double u) = 0;
    virtual double DF(double u) = 0;
    // Newton's step takes f′ from the stop test's DF and f″ from D2F
    virtual double D2F(double u) = 0;
};

struct MethodParams {
    // the accuracy: the stopping threshold of every method and the parabola method's move
    long double eps;
    // the distance between halving's two trial points
    double delta;
};

} // namespace korvane
