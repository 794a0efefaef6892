// SPDX-License-Identifier: GPL-3.0-or-later
#include "companion/MethodTrace.h"

#include "companion/TeachingText.h"
#include "function/UFunction.h"
#include "platform/FloatingPoint.h"
#include "window/USearchRun.h"

namespace korvane {

namespace {

// Fills the trace through a reference while the method runs, so what was recorded before a fault
// survives it. The trace must outlive the recorder.
class Recorder : public MethodObserver {
public:
    explicit Recorder(MethodTrace& trace) : trace_(trace) {}

    // The kind serves as an index, so its values must stay 0 to 2 in the order J, J', J''.
    void Evaluated(Evaluation kind) override { ++trace_.evaluations[static_cast<int>(kind)]; }

    // Names and the rule's text are copied into strings of the step's own, so the trace can be
    // read after the method has returned.
    void Record(const StepRecord& record) override {
        RecordedStep step{record.phase,
                          record.number,
                          {},
                          record.length,
                          record.rule ? std::string(RuleText(*record.rule)) : std::string(),
                          record.estimate};
        for (const NamedValue& value : record.values)
            step.values.push_back({std::string(value.name), value.value});
        trace_.records.push_back(std::move(step));
    }

    void Ended(MethodEnd reason) override { trace_.end = reason; }

private:
    MethodTrace& trace_;
};

} // namespace

// Two separate try blocks tell a fault inside the method from one in J at its result. In the
// second case u, the steps and the end reason are kept.
MethodTrace TraceColumn(int column, double a, double b) {
    MethodTrace trace;
    trace.column = column;
    trace.a = a;
    trace.b = b;
    Recorder recorder(trace);
    platform::ResetFloatingPoint();
    try {
        trace.u = ObservedMethodOfColumn(column)(trace.steps, a, b, recorder);
    } catch (...) {
        trace.failedInMethod = true;
        // The method may have reported its end before the fault; a failed method must show no
        // reason.
        trace.end.reset();
        platform::ResetFloatingPoint();
        return trace;
    }
    try {
        trace.valueAtU = FuncJ(trace.u);
    } catch (...) {
        trace.failedAtResult = true;
    }
    platform::ResetFloatingPoint();
    return trace;
}

// The faults are tested first because a fault in the method leaves `end` empty, and the switch
// dereferences it. A method that returns normally must therefore have reported its end to the
// observer.
std::string EndText(const MethodTrace& trace) {
    if (trace.failedInMethod)
        return "сбой вычислений в методе";
    if (trace.failedAtResult)
        return "сбой вычислений J(u)";
    switch (*trace.end) {
    case MethodEnd::ShorterThanEps:
        return trace.column == 3 ? "x3 - x1 < Eps" : "b - a < Eps";
    case MethodEnd::SegmentUnchanged:
        return "шаг не изменил отрезок";
    case MethodEnd::NeighboursNotLower:
        return "ни один сосед x2 не ниже";
    case MethodEnd::PointsUnchanged:
        return "шаг не сдвинул ни одной точки";
    case MethodEnd::StepLimit:
        return "предел шагов";
    case MethodEnd::SlopeSmall:
        return "|J'(u)| <= Eps";
    case MethodEnd::NearRightEnd:
        return "b - u <= Eps";
    case MethodEnd::NearLeftEnd:
        return "u - a <= Eps";
    }
    return "";
}

} // namespace korvane
