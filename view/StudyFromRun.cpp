// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/StudyFromRun.h"

#include "view/StudyConstruction.h"

#include "formula/Formula.h"
#include "function/UFunction.h"
#include "platform/FloatingPoint.h"
#include "platform/NumberText.h"
#include "run/USearchRun.h"
#include "words/TeachingText.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <variant>

namespace korvane {

namespace {

std::string Decimal(double value, int decimals, char separator) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    for (char& c : text)
        if (c == '.')
            c = separator;
    return text;
}

const RecordedValue* Find(const RecordedStep& step, ValueRole role) {
    for (const RecordedValue& value : step.values)
        if (value.role == role)
            return &value;
    return nullptr;
}

bool StartUp(const RecordedStep& step) {
    return step.phase == Phase::StartUpTest || step.phase == Phase::StartUpSkip;
}

// The function at a point, as the record holds it where the value follows the point's own (a
// parabola step lists the function's values before its points move).
std::optional<double> JAt(const RecordedStep& record, ValueRole point, ValueRole valueAt, double x,
                          const FunctionValues& values) {
    const auto& recorded = record.values;
    for (std::size_t i = 0; i + 1 < recorded.size(); ++i)
        if (recorded[i].role == point && recorded[i + 1].role == valueAt)
            return recorded[i + 1].value;
    return values(x);
}

// A point of the plot: its label, the roles it may have in a record, and the role of the
// function's value at it.
struct PlotPoint {
    const char* label;
    ValueRole role;
    ValueRole alsoAs;
    ValueRole valueAt;
};

// x2 is also where a start-up skip began.
constexpr PlotPoint kPlotPoints[] = {{"x1", ValueRole::X1, ValueRole::X1, ValueRole::FX1},
                                     {"x2", ValueRole::X2, ValueRole::SkipFrom, ValueRole::FX2},
                                     {"x3", ValueRole::X3, ValueRole::X3, ValueRole::FX3}};

// The points a record holds, labelled as the plot shows them, and the segment it keeps.
void PlaceRecord(const RecordedStep& record, StudyStep& step, const FunctionValues& values) {
    const RecordedValue* a = Find(record, ValueRole::A);
    const RecordedValue* b = Find(record, ValueRole::B);
    const RecordedValue* x1 = Find(record, ValueRole::X1);
    const RecordedValue* x3 = Find(record, ValueRole::X3);
    if (a && b)
        step.kept = std::array<double, 2>{a->value, b->value};
    else if (x1 && x3)
        step.kept = std::array<double, 2>{x1->value, x3->value};
    for (const PlotPoint& point : kPlotPoints) {
        const RecordedValue* value = Find(record, point.role);
        const ValueRole role = value ? point.role : point.alsoAs;
        if (!value)
            value = Find(record, role);
        if (value)
            step.points.push_back({point.label, value->value,
                                   JAt(record, role, point.valueAt, value->value, values)});
    }
    if (const RecordedValue* moved = Find(record, ValueRole::SkipTo))
        step.points.push_back({"x2", moved->value, values(moved->value)});
    const RecordedValue* newton = Find(record, ValueRole::NextIterate);
    const RecordedValue* vertex = Find(record, ValueRole::Vertex);
    const RecordedValue* u = newton ? newton : vertex ? vertex : Find(record, ValueRole::Iterate);
    const double where = u ? u->value : record.estimate;
    step.points.push_back({"u", where,
                           newton ? values(where)
                                  : JAt(record, u ? u->role : ValueRole::Iterate,
                                        ValueRole::FVertex, where, values)});
    step.estimateJ = where == record.estimate ? step.points.back().j : values(record.estimate);
}

std::string CurrentText(const TraceLineParts& parts, const RecordedStep& record, int steps) {
    std::string text = parts.phase;
    if (record.phase == Phase::Step)
        text += " из " + std::to_string(steps);
    if (!parts.rule.empty())
        text += ": " + parts.rule;
    return text;
}

bool EndedByGuard(const MethodTrace& trace) {
    if (!trace.end)
        return false;
    return *trace.end == MethodEnd::SegmentUnchanged || *trace.end == MethodEnd::PointsUnchanged ||
           *trace.end == MethodEnd::StepLimit || *trace.end == MethodEnd::EvaluationLimit ||
           *trace.end == MethodEnd::TrialPointsCoincide;
}

// Halving and the golden section shrink their segment by a fixed factor per evaluation; the
// parabolas and Newton converge with an order, seen from the last three distinct errors.
void ObserveRate(const MethodTrace& trace, std::optional<double> minimiser, StudyMethod& method) {
    const auto& records = trace.records;
    if (method.rateKind == RateKind::PerEvaluation) {
        std::optional<std::size_t> last;
        for (std::size_t i = 0; i < records.size(); ++i)
            if (records[i].phase == Phase::Step)
                last = i;
        if (!last)
            return;
        const double moves =
            static_cast<double>(records[*last].evaluationsSoFar - records[0].evaluationsSoFar);
        const double shrink = static_cast<double>(records[*last].length / records[0].length);
        if (moves > 0 && shrink > 0)
            method.observedRate = std::pow(shrink, 1 / moves);
        return;
    }
    if (!minimiser)
        return;
    std::vector<double> errors;
    std::optional<double> previous;
    for (const RecordedStep& record : records) {
        if (StartUp(record) || record.phase == Phase::StopTest)
            continue;
        if (previous && *previous == record.estimate)
            continue;
        previous = record.estimate;
        errors.push_back(std::fabs(record.estimate - *minimiser));
    }
    if (errors.size() < 3)
        return;
    const double e0 = errors[errors.size() - 3];
    const double e1 = errors[errors.size() - 2];
    const double e2 = errors[errors.size() - 1];
    if (e0 <= 0 || e1 <= 0 || e2 <= 0 || e0 == e1)
        return;
    const double order = std::log(e2 / e1) / std::log(e1 / e0);
    if (std::isfinite(order))
        method.observedRate = order;
}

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

std::string FaultPlace(const ColumnResult& column, const std::string& functionName) {
    if (column.failedAt == FailedAt::ValueAtU)
        return "при вычислении " + functionName + "(u)";
    const MethodTrace& trace = *column.trace;
    if (trace.records.empty())
        return "в начале";
    std::int64_t steps = 0;
    for (const RecordedStep& record : trace.records)
        if (record.phase == Phase::Step)
            ++steps;
    return "на шаге " + std::to_string(steps + 1);
}

// The errors are measured from the minimiser: 1 for J, u* for a student's function where known.
StudyMethod MethodFromRun(const ColumnResult& column, Segment searched, char separator,
                          const FunctionValues& values, std::optional<double> minimiser,
                          const std::string& functionName) {
    const MethodTrace& trace = *column.trace;
    StudyMethod method;
    method.column = column.method->column;
    method.header = column.method->header;
    method.ran = true;
    SetTheory(method, separator);

    for (const TraceEntry& entry : TraceEntries(trace)) {
        const RecordedStep& record = trace.records[entry.record];
        StudyStep step;
        if (entry.leftOut) {
            // the row of the moves left out shows where the search stood at the first of them
            step.leftOut = true;
            step.cells[kStepColumn] = LeftOutLine(entry.leftOut).substr(2);
            step.currentText = step.cells[kStepColumn];
        } else {
            const TraceLineParts parts = RecordParts(record, trace.function, trace.reference);
            step.cells = {parts.phase, parts.values,   parts.length,
                          parts.rule,  parts.estimate, parts.error};
            step.currentText = CurrentText(parts, record, trace.steps);
        }
        PlaceRecord(record, step, values);
        if (!step.kept && !method.steps.empty())
            step.kept = method.steps.back().kept;
        step.estimate = record.estimate;
        step.iterate = !StartUp(record);
        method.steps.push_back(std::move(step));
    }
    for (const RecordedStep& record : minimiser ? trace.records : std::vector<RecordedStep>{}) {
        const double error = std::fabs(record.estimate - *minimiser);
        if (StartUp(record) || record.phase == Phase::StopTest || !(error > 0))
            continue;
        if (!method.leavesSegmentAt &&
            (record.estimate < searched.a || record.estimate > searched.b))
            method.leavesSegmentAt = method.convergence.size();
        method.convergence.push_back({static_cast<double>(record.evaluationsSoFar), error});
    }

    if (column.u)
        method.resultCells[0] = platform::FormatNumber(*column.u, separator);
    if (!column.failedAt) {
        method.resultCells[1] = platform::FormatNumber(*column.valueAtU, separator);
        method.resultCells[2] = platform::IntToText(*column.steps);
    }
    method.endText = EndText(column);
    method.closingLine = ClosingLine(column, searched).substr(2);
    method.outside = column.OutsideSegment(searched);
    method.guardEnd = EndedByGuard(trace);
    if (column.failedAt)
        method.fault = "сбой " + FaultPlace(column, functionName) + ": " +
                       (column.fault ? FaultWords(*column.fault) : "сбой вычислений");
    ObserveRate(trace, minimiser, method);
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

FunctionValues ValuesOf(const std::optional<std::string>& formula, char separator) {
    if (!formula)
        return JWhereDefined;
    std::variant<Formula, FormulaError> parsed = Formula::Parse(*formula, separator);
    if (!std::holds_alternative<Formula>(parsed))
        return [](double) { return std::optional<double>(); };
    // shared: the copies of the values that the pictures keep evaluate one formula
    auto read = std::make_shared<const Formula>(std::move(std::get<Formula>(parsed)));
    return [read](double u) -> std::optional<double> {
        const FormulaValue value = read->Value(u);
        if (value.fault)
            return std::nullopt;
        return value.value;
    };
}

StudyModel StudyFromRun(const RunResult& run, char separator, const FunctionValues& values) {
    StudyModel model;
    model.separator = separator;
    model.message = run.message.value_or("");
    model.formula = run.symbol == FunctionSymbol::F;
    model.functionName = model.formula ? "f" : "J";
    model.formulaText = run.formulaText;
    model.errorHeader = model.formula ? "|u − u*|" : "|u − 1|";
    model.errorField = ErrorName(run.symbol);
    const std::optional<double> minimiser = model.formula ? run.reference : 1.0;
    if (!minimiser)
        model.convergenceNote = "u* не найдена: сходимость не показана";
    model.title = "Ход методов";
    if (run.searched) {
        model.searched = true;
        model.a = run.searched->a;
        model.b = run.searched->b;
        model.title += " на [" + platform::FormatNumber(model.a, separator) + "; " +
                       platform::FormatNumber(model.b, separator) + "]";
    }
    for (const MethodDescription& description : Methods()) {
        StudyMethod& method = model.methods[static_cast<std::size_t>(description.column - 1)];
        method.column = description.column;
        method.header = description.header;
        SetTheory(method, separator);
    }
    if (!run.searched)
        return model;
    for (const ColumnResult& column : run.columns)
        model.methods[static_cast<std::size_t>(column.method->column - 1)] =
            MethodFromRun(column, *run.searched, separator, values, minimiser, model.functionName);
    AddConstructions(model, run, values);
    return model;
}

} // namespace korvane
