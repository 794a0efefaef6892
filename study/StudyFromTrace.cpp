// SPDX-License-Identifier: GPL-3.0-or-later
#include "study/StudyFromTrace.h"

#include "companion/TeachingText.h"
#include "function/UFunction.h"
#include "platform/FloatingPoint.h"
#include "platform/NumberText.h"
#include "window/USearchRun.h"

#include <cfenv>
#include <cmath>
#include <cstdio>

namespace korvane {

namespace {

// The traces do not say how many evaluations a method had made at each record, nor which fault
// stopped it. A counting watch over the same observed routine tells both.
struct RecordCounts {
    std::vector<std::int64_t> evaluations; // J, J' and J'' together, at each record
    std::string fault;                     // what stopped the method, or empty
};

// Adds up the evaluations of all kinds and notes the total at each record, so evaluations[i]
// belongs to the i-th record. It writes into the caller's RecordCounts, which must outlive it.
class EvaluationCounter final : public MethodObserver {
public:
    explicit EvaluationCounter(RecordCounts& counts) : counts_(counts) {}
    void Evaluated(Evaluation) override { ++total_; }
    void Record(const StepRecord&) override { counts_.evaluations.push_back(total_); }
    void Ended(MethodEnd) override {}

private:
    RecordCounts& counts_;
    std::int64_t total_ = 0;
};

// Names the fault from the floating-point flags that are still raised, so it is called inside the
// catch, before ResetFloatingPoint. With several flags up the first in this order gives the name;
// with none of them the general text does.
std::string FaultKind() {
    if (std::fetestexcept(FE_INVALID))
        return "недопустимая операция";
    if (std::fetestexcept(FE_DIVBYZERO))
        return "деление на ноль";
    if (std::fetestexcept(FE_OVERFLOW))
        return "переполнение";
    return "сбой вычислений";
}

// Runs the column's method a second time over the segment just to count. When a fault stops it,
// the counts up to there remain, so the list can be shorter than the trace's records.
RecordCounts CountRecords(int column, double a, double b) {
    RecordCounts counts;
    EvaluationCounter counter(counts);
    std::int32_t steps = 0;
    platform::ResetFloatingPoint();
    try {
        ObservedMethodOfColumn(column)(steps, a, b, counter);
    } catch (const platform::FloatingPointFault&) {
        counts.fault = FaultKind();
    }
    platform::ResetFloatingPoint();
    return counts;
}

// Computes J(u) again to learn which fault it raises; the text stays empty when it raises none.
std::string FaultOfJ(double u) {
    std::string kind;
    platform::ResetFloatingPoint();
    try {
        FuncJ(u);
    } catch (const platform::FloatingPointFault&) {
        kind = FaultKind();
    }
    platform::ResetFloatingPoint();
    return kind;
}

// With 3 decimals and a comma, 0.70710678 becomes 0,707.
std::string Decimal(double value, int decimals, char separator) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    for (char& c : text)
        if (c == '.')
            c = separator;
    return text;
}

// The pointer leads into the record itself and lives no longer than it; null means that this
// record lists no such value.
const RecordedValue* Find(const RecordedStep& step, std::string_view name) {
    for (const RecordedValue& value : step.values)
        if (value.name == name)
            return &value;
    return nullptr;
}

bool StartUp(const RecordedStep& step) {
    return step.phase == Phase::StartUpTest || step.phase == Phase::StartUpSkip;
}

// J at a point, as the record holds it where the value follows the point's own (a parabola
// step lists the values of J before its points move).
std::optional<double> JAt(const RecordedStep& record, std::string_view name, double x) {
    const auto& values = record.values;
    for (std::size_t i = 0; i + 1 < values.size(); ++i)
        if (values[i].name == name && values[i + 1].name == "J(" + std::string(name) + ")")
            return values[i + 1].value;
    return JWhereDefined(x);
}

// The points a record holds, labelled as the plot shows them, and the segment it keeps.
void PlaceRecord(const RecordedStep& record, StudyStep& step) {
    const RecordedValue* a = Find(record, "a");
    const RecordedValue* b = Find(record, "b");
    const RecordedValue* x1 = Find(record, "x1");
    const RecordedValue* x3 = Find(record, "x3");
    // Records hold the segment as a and b or as the outer points x1 and x3. With neither pair kept
    // stays empty, and MethodFromTrace takes it over from the row before.
    if (a && b)
        step.kept = std::array<double, 2>{a->value, b->value};
    else if (x1 && x3)
        step.kept = std::array<double, 2>{x1->value, x3->value};
    for (const char* name : {"x1", "x2", "x3"})
        if (const RecordedValue* value = Find(record, name))
            step.points.push_back({name, value->value, JAt(record, name, value->value)});
    if (const RecordedValue* moved = Find(record, "x2'"))
        step.points.push_back({"x2", moved->value, JWhereDefined(moved->value)});
    // A record with u' shows the point moved to; otherwise u is shown, and the estimate where the
    // record has neither.
    const RecordedValue* newton = Find(record, "u'");
    const RecordedValue* u = newton ? newton : Find(record, "u");
    const double where = u ? u->value : record.estimate;
    step.points.push_back({"u", where, newton ? JWhereDefined(where) : JAt(record, "u", where)});
    // J is not computed again when the estimate is the point just added.
    step.estimateJ =
        where == record.estimate ? step.points.back().j : JWhereDefined(record.estimate);
}

std::string CurrentText(const TraceLineParts& parts, const RecordedStep& record, int steps) {
    std::string text = parts.phase;
    if (record.phase == Phase::Step)
        text += " из " + std::to_string(steps);
    if (!parts.rule.empty())
        text += ": " + parts.rule;
    return text;
}

// True where the method stopped because nothing moved any more or the step limit was reached; a
// trace without an end gives false.
bool EndedByGuard(const MethodTrace& trace) {
    if (!trace.end)
        return false;
    return *trace.end == MethodEnd::SegmentUnchanged || *trace.end == MethodEnd::PointsUnchanged ||
           *trace.end == MethodEnd::StepLimit;
}

// Halving and the golden section shrink their segment by a fixed factor per evaluation; the
// parabolas and Newton converge with an order, seen from the last three distinct errors.
void ObserveRate(const MethodTrace& trace, const RecordCounts& counts, StudyMethod& method) {
    const auto& records = trace.records;
    if (method.rateKind == RateKind::PerEvaluation) {
        std::optional<std::size_t> last;
        for (std::size_t i = 0; i < records.size(); ++i)
            if (records[i].phase == Phase::Step)
                last = i;
        // The recount may have stopped early; this check also makes evaluations[0] below a valid
        // index.
        if (!last || records.empty() || counts.evaluations.size() <= *last)
            return;
        // A length of 2 that falls to 0.25 in 6 evaluations gives 0.125^(1/6), about 0.707 per
        // evaluation.
        const double moves = static_cast<double>(counts.evaluations[*last] - counts.evaluations[0]);
        const double shrink = static_cast<double>(records[*last].length / records[0].length);
        if (moves > 0 && shrink > 0)
            method.observedRate = std::pow(shrink, 1 / moves);
        return;
    }
    std::vector<double> errors;
    std::optional<double> previous;
    for (const RecordedStep& record : records) {
        // Start-up records and the stop test are no new iterates. An estimate that repeats is
        // passed over below, for it would give two equal errors, whose ratio has the logarithm 0.
        if (StartUp(record) || record.phase == Phase::StopTest)
            continue;
        if (previous && *previous == record.estimate)
            continue;
        previous = record.estimate;
        // J has its minimum at u = 1, so the distance to 1 is the error.
        errors.push_back(std::fabs(record.estimate - 1));
    }
    if (errors.size() < 3)
        return;
    const double e0 = errors[errors.size() - 3];
    const double e1 = errors[errors.size() - 2];
    const double e2 = errors[errors.size() - 1];
    // A zero error has no logarithm, and equal first errors would divide by log 1 = 0.
    if (e0 <= 0 || e1 <= 0 || e2 <= 0 || e0 == e1)
        return;
    // Errors 0.1, 0.01 and 0.0001 give log 0.01 / log 0.1 = 2.
    const double order = std::log(e2 / e1) / std::log(e1 / e0);
    if (std::isfinite(order))
        method.observedRate = order;
}

// Columns 1 and 2 leave rateKind as StudyMethod sets it; ObserveRate reads it, so this must run
// first.
void SetTheory(StudyMethod& method, char separator) {
    switch (method.column) {
    case 1:
        method.theoreticalRate = 1 / std::sqrt(2.0);
        method.theoreticalText = "1/√2 ≈ " + Decimal(method.theoreticalRate, 3, separator);
        break;
    case 2:
        method.theoreticalRate = (std::sqrt(5.0) - 1) / 2;
        method.theoreticalText = Decimal(method.theoreticalRate, 3, separator);
        break;
    case 3:
        // the real root of p^3 = p + 1, the order of successive parabolic interpolation
        method.rateKind = RateKind::Order;
        method.theoreticalRate = 1.3247179572447460;
        method.theoreticalText = "≈ " + Decimal(method.theoreticalRate, 2, separator);
        break;
    default:
        method.rateKind = RateKind::Order;
        method.theoreticalRate = 2;
        method.theoreticalText = "2";
        break;
    }
}

// The fault struck in the step after the last recorded one: three step records give "на шаге 4".
std::string FaultPlace(const MethodTrace& trace) {
    if (trace.failedAtResult)
        return "при вычислении J(u)";
    if (trace.records.empty())
        return "в начале";
    std::int64_t steps = 0;
    for (const RecordedStep& record : trace.records)
        if (record.phase == Phase::Step)
            ++steps;
    return "на шаге " + std::to_string(steps + 1);
}

// Turns a trace into one method of the study. The rows come from the trace's entries, where moves
// may be left out, but the convergence points from its full list of records, matched by index with
// the recount.
StudyMethod MethodFromTrace(const MethodTrace& trace, char separator) {
    StudyMethod method;
    method.column = trace.column;
    method.header = MethodHeader(trace.column);
    method.ran = true;
    SetTheory(method, separator);
    const RecordCounts counts = CountRecords(trace.column, trace.a, trace.b);

    for (const TraceEntry& entry : TraceEntries(trace)) {
        const RecordedStep& record = trace.records[entry.record];
        StudyStep step;
        if (entry.leftOut) {
            // the row of the moves left out shows where the search stood at the first of them
            step.leftOut = true;
            // Drops the line's two leading characters; StepTraceLine puts two spaces back.
            step.cells[kStepColumn] = LeftOutLine(entry.leftOut).substr(2);
            step.currentText = step.cells[kStepColumn];
        } else {
            const TraceLineParts parts = RecordParts(record);
            step.cells = {parts.phase, parts.values,   parts.length,
                          parts.rule,  parts.estimate, parts.error};
            step.currentText = CurrentText(parts, record, trace.steps);
        }
        PlaceRecord(record, step);
        // The segment last kept still holds on a row that names none.
        if (!step.kept && !method.steps.empty())
            step.kept = method.steps.back().kept;
        step.estimate = record.estimate;
        step.iterate = !StartUp(record);
        method.steps.push_back(std::move(step));
    }
    for (std::size_t i = 0; i < trace.records.size() && i < counts.evaluations.size(); ++i) {
        const RecordedStep& record = trace.records[i];
        const double error = std::fabs(record.estimate - 1);
        // An error of 0 has no place on a logarithmic scale; written this way the test drops NaN
        // too.
        if (StartUp(record) || record.phase == Phase::StopTest || !(error > 0))
            continue;
        // Taken before push_back, the size is the index of the very point added next.
        if (!method.leavesSegmentAt && (record.estimate < trace.a || record.estimate > trace.b))
            method.leavesSegmentAt = method.convergence.size();
        method.convergence.push_back({static_cast<double>(counts.evaluations[i]), error});
    }

    // u is known once the method has finished, even where J(u) then faults; the other two cells
    // need both.
    if (!trace.failedInMethod)
        method.resultCells[0] = platform::FormatNumber(trace.u, separator);
    if (!trace.Failed()) {
        method.resultCells[1] = platform::FormatNumber(trace.valueAtU, separator);
        method.resultCells[2] = platform::IntToText(trace.steps);
    }
    method.endText = EndText(trace);
    method.closingLine = ClosingLine(trace).substr(2);
    method.outside = trace.OutsideSegment();
    method.guardEnd = EndedByGuard(trace);
    // A fault inside the method was met again by the recount; one in J(u) came after it and is
    // computed afresh for its name.
    if (trace.Failed()) {
        const std::string kind = trace.failedInMethod ? counts.fault : FaultOfJ(trace.u);
        method.fault = "сбой " + FaultPlace(trace) + ": " + kind;
    }
    ObserveRate(trace, counts, method);
    return method;
}

} // namespace

std::string StepTraceLine(const StudyStep& step) {
    if (step.leftOut)
        return "  " + step.cells[kStepColumn];
    return TraceLine({step.cells[kStepColumn], step.cells[kValuesColumn], step.cells[kLengthColumn],
                      step.cells[kRuleColumn], step.cells[kEstimateColumn],
                      step.cells[kErrorColumn]});
}

// Clears faults left from earlier work first, and resets the mode itself after a catch, so callers
// need do neither.
std::optional<double> JWhereDefined(double u) {
    platform::ClearFloatingPointFaults();
    try {
        const double value = FuncJ(u);
        return value;
    } catch (const platform::FloatingPointFault&) {
        platform::ResetFloatingPoint();
        return std::nullopt;
    }
}

StudyModel StudyFromTrace(const StudyRunInput& run) {
    StudyModel model;
    model.a = run.a;
    model.b = run.b;
    model.separator = run.separator;
    model.message = run.message;
    model.title = "Ход методов на [" + platform::FormatNumber(run.a, run.separator) + "; " +
                  platform::FormatNumber(run.b, run.separator) + "]";
    // Methods without a trace keep this header and theory; those that ran are replaced whole
    // below.
    for (int column = 1; column <= kStudyMethods; ++column) {
        StudyMethod& method = model.methods[static_cast<std::size_t>(column - 1)];
        method.column = column;
        method.header = MethodHeader(column);
        SetTheory(method, run.separator);
    }
    // trace.column counts from 1 and must not exceed kStudyMethods: it gives the index here.
    for (const MethodTrace& trace : run.traces)
        model.methods[static_cast<std::size_t>(trace.column - 1)] =
            MethodFromTrace(trace, run.separator);
    return model;
}

} // namespace korvane
