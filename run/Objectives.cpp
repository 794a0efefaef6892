// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/Objectives.h"

#include "function/UFunction.h"

namespace korvane {

namespace {

// J at u by the checked routine, its fault said as a student's function says one.
template <class Routine> double CheckedJ(Routine routine, double u, Evaluation what) {
    // The checked routine reports a floating-point fault by throwing. It is caught here and
    // rethrown as an ObjectiveFault that also carries u and which of J, J' or J'' was being
    // computed.
    try {
        return routine(u);
    } catch (const platform::FloatingPointFault&) {
        // Read before the clear below, which would wipe it. With no flag pending the fault counts
        // as Overflow.
        const platform::FaultKind kind =
            platform::PendingFault().value_or(platform::FaultKind::Overflow);
        platform::ClearFloatingPointFaults();
        throw ObjectiveFault{kind, what, u};
    }
}

} // namespace

void JObjective::Spend() {
    // F, DF and D2F draw on one count. With a budget of 1'000'000, the call that finds 999'999
    // passes and the next one throws.
    if (evaluations_ >= budget_.evaluations)
        throw EvaluationLimit{};
    // May throw on a cancel, so it comes before the count goes up.
    Watched(watch_, evaluations_ + 1);
    ++evaluations_;
}

double JObjective::F(double u) {
    Spend();
    return CheckedJ(FuncJ, u, Evaluation::J);
}

double JObjective::DF(double u) {
    Spend();
    return CheckedJ(FuncDJ, u, Evaluation::DJ);
}

double JObjective::D2F(double u) {
    Spend();
    return CheckedJ(FuncD2J, u, Evaluation::D2J);
}

// Keeps a reference to the formula, which must outlive this object.
FormulaObjective::FormulaObjective(const Formula& formula, EvaluationBudget budget, RunWatch* watch)
    : formula_(formula), budget_(budget), watch_(watch) {}

void FormulaObjective::Spend() {
    const auto cost = static_cast<std::int64_t>(formula_.ProgramLength());
    // Each evaluation costs the program's whole length, whichever derivative is asked. At length
    // 1'000, 200'000 evaluations use up 200'000'000 instructions and the next is refused, though
    // evaluations remain.
    if (evaluations_ >= budget_.evaluations || instructions_ + cost > budget_.instructions)
        throw EvaluationLimit{};
    Watched(watch_, evaluations_ + 1);
    ++evaluations_;
    instructions_ += cost;
}

double FormulaObjective::F(double u) {
    Spend();
    const FormulaValue value = formula_.Value(u);
    if (value.fault)
        throw ObjectiveFault{*value.fault, Evaluation::J, u};
    return value.value;
}

double FormulaObjective::DF(double u) {
    Spend();
    const FormulaSlope slope = formula_.Slope(u);
    if (slope.fault)
        throw ObjectiveFault{*slope.fault, Evaluation::DJ, u};
    return slope.slope;
}

double FormulaObjective::D2F(double u) {
    Spend();
    const FormulaCurvature curvature = formula_.Curvature(u);
    if (curvature.fault)
        throw ObjectiveFault{*curvature.fault, Evaluation::D2J, u};
    return curvature.curvature;
}

} // namespace korvane
