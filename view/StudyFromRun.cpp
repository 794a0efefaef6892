// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/StudyFromRun.h"

#include "view/Drawn.h"
#include "view/StudyConstruction.h"

#include "formula/Formula.h"
#include "function/UFunction.h"
#include "methods/UFibonacci.h"
#include "platform/FloatingPoint.h"
#include "platform/NumberText.h"
#include "run/Objectives.h"
#include "run/USearchRun.h"
#include "words/StudyWords.h"
#include "words/TeachingText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>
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

std::optional<RecordedValue> Find(const RecordedStep& step, ValueRole role) {
    for (const RecordedValue& value : step.values)
        if (value.role == role)
            return value;
    return std::nullopt;
}

bool StartUp(const RecordedStep& step) {
    return step.phase == Phase::StartUpTest || step.phase == Phase::StartUpSkip ||
           step.phase == Phase::StartUpNarrowing;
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

// The segment a record keeps, where it keeps one.
std::optional<std::array<double, 2>> KeptBy(const RecordedStep& record) {
    const std::optional<RecordedValue> a = Find(record, ValueRole::A);
    const std::optional<RecordedValue> b = Find(record, ValueRole::B);
    const std::optional<RecordedValue> x1 = Find(record, ValueRole::X1);
    const std::optional<RecordedValue> x3 = Find(record, ValueRole::X3);
    const std::optional<RecordedValue> lo = Find(record, ValueRole::BracketLow);
    const std::optional<RecordedValue> hi = Find(record, ValueRole::BracketHigh);
    if (a && b)
        return std::array<double, 2>{a->value, b->value};
    if (x1 && x3)
        return std::array<double, 2>{x1->value, x3->value};
    if (lo && hi)
        return std::array<double, 2>{lo->value, hi->value};
    return std::nullopt;
}

// The points a record holds, labelled as the plot shows them, and the segment it keeps. The
// parabola's vertex is v and Newton's new iterate uₖ₊₁: u is the point a method returns.
void PlaceRecord(const RecordedStep& record, StudyStep& step, const FunctionValues& values) {
    step.kept = KeptBy(record);
    for (const PlotPoint& point : kPlotPoints) {
        std::optional<RecordedValue> value = Find(record, point.role);
        const ValueRole role = value ? point.role : point.alsoAs;
        if (!value)
            value = Find(record, role);
        if (value)
            step.points.push_back({point.label, value->value,
                                   JAt(record, role, point.valueAt, value->value, values)});
    }
    if (const std::optional<RecordedValue> moved = Find(record, ValueRole::SkipTo))
        step.points.push_back({"x2", moved->value, values(moved->value)});
    const std::optional<RecordedValue> newton = Find(record, ValueRole::NextIterate);
    // the golden point, where a variant's parabola step takes it in place of the vertex
    const std::optional<RecordedValue> golden = Find(record, ValueRole::Golden);
    const std::optional<RecordedValue> vertex = golden ? golden : Find(record, ValueRole::Vertex);
    const std::optional<RecordedValue> u = newton   ? newton
                                           : vertex ? vertex
                                                    : Find(record, ValueRole::Iterate);
    const double where = u ? u->value : record.estimate;
    step.points.push_back(
        {newton   ? "uₖ₊₁"
         : golden ? "w"
         : vertex ? "v"
                  : "u",
         where,
         newton ? values(where)
                : JAt(record, u ? u->role : ValueRole::Iterate,
                      golden ? ValueRole::FGolden : ValueRole::FVertex, where, values)});
    step.estimateJ = where == record.estimate ? step.points.back().j : values(record.estimate);
}

// Of points told one by one, those at the indices, which are in order.
template <typename Point> class Picker {
public:
    Picker(std::vector<Point>& picked, const std::vector<std::size_t>& at)
        : picked_(picked), at_(at) {
        picked_.reserve(at.size());
    }
    void Take(const Point& point) {
        if (next_ < at_.size() && at_[next_] == told_) {
            picked_.push_back(point);
            ++next_;
        }
        ++told_;
    }

private:
    std::vector<Point>& picked_;
    const std::vector<std::size_t>& at_;
    std::size_t next_ = 0;
    std::size_t told_ = 0;
};

bool Inside(double u, Segment segment) {
    return u >= segment.a && u <= segment.b;
}

// The iterates, the errors and the lengths that the pictures of the method draw, and what they
// say where they leave some out; the errors and the lengths counted first, so that only those
// drawn are kept.
void ThinForPictures(const MethodTrace& trace, Segment searched, std::optional<double> minimiser,
                     StudyMethod& method) {
    const StudySteps& steps = method.steps;
    const auto drawable = [&](std::size_t i) { return steps.Iterate(i) && steps.EstimateJ(i); };
    std::size_t iterates = 0;
    for (std::size_t i = 0; i < steps.size(); ++i)
        iterates += drawable(i) ? 1 : 0;
    const std::vector<std::size_t> drawn = DrawnOf(iterates);
    Picker<std::size_t> pickedIterates(method.drawn, drawn);
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (drawable(i))
            pickedIterates.Take(i);
    if (method.drawn.size() < iterates)
        method.drawnText = StudyShownText(method.drawn.size(), iterates);

    // L after each record where positive, and the error after each main-loop record
    const auto each = [&](auto&& length, auto&& error) {
        for (const RecordedStep& record : trace.records) {
            const auto evaluations = static_cast<double>(record.evaluationsSoFar);
            if (record.phase != Phase::StopTest && record.length > 0)
                length(LengthPoint{evaluations, static_cast<double>(record.length)});
            if (!minimiser)
                continue;
            const double value = std::fabs(record.estimate - *minimiser);
            if (StartUp(record) || record.phase == Phase::StopTest || !(value > 0))
                continue;
            error(ConvergencePoint{evaluations, value}, Inside(record.estimate, searched));
        }
    };
    std::size_t lengths = 0;
    std::size_t errors = 0;
    std::optional<std::size_t> leavesAt;
    each([&](const LengthPoint&) { ++lengths; },
         [&](const ConvergencePoint&, bool inside) {
             if (!leavesAt && !inside)
                 leavesAt = errors;
             ++errors;
         });
    const std::vector<std::size_t> drawnLengths = DrawnOf(lengths);
    const std::vector<std::size_t> drawnErrors = DrawnOf(errors, leavesAt);
    Picker<LengthPoint> pickedLengths(method.lengths, drawnLengths);
    Picker<ConvergencePoint> pickedErrors(method.convergence, drawnErrors);
    each([&](const LengthPoint& point) { pickedLengths.Take(point); },
         [&](const ConvergencePoint& point, bool) { pickedErrors.Take(point); });
    if (leavesAt)
        method.leavesSegmentAt = static_cast<std::size_t>(
            std::find(drawnErrors.begin(), drawnErrors.end(), *leavesAt) - drawnErrors.begin());
    if (drawnErrors.size() < errors)
        method.convergenceText = StudyShownText(drawnErrors.size(), errors);
}

bool EndedByGuard(const MethodTrace& trace) {
    if (!trace.end)
        return false;
    return *trace.end == MethodEnd::SegmentUnchanged || *trace.end == MethodEnd::PointsUnchanged ||
           *trace.end == MethodEnd::StepLimit || *trace.end == MethodEnd::EvaluationLimit ||
           *trace.end == MethodEnd::TrialPointsCoincide;
}

// The column of a role; a start-up skip's x2 is the column of x2.
ValueRole ColumnRole(ValueRole role) {
    return role == ValueRole::SkipFrom ? ValueRole::X2 : role;
}

// What a value is, for its column's tooltip, in J's words: the method's own, else the role's;
// variantForm where the method ran in its form for a variant.
std::string RoleTip(ValueRole role, const MethodDescription& card, bool variantForm) {
    if (variantForm)
        for (const RoleWords& words : card.variantRoleTips)
            if (words.role == role)
                return words.text;
    for (const RoleWords& words : card.roleTips)
        if (words.role == role)
            return words.text;
    switch (role) {
    case ValueRole::Level:
        return "m — уровень шага: точки x1, x2 на долях F(m−2)/F(m) и F(m−1)/F(m) отрезка, "
               "при m = 2 x2 = x1 + δ; в строке «начало» — N";
    case ValueRole::Iterate:
        return "uₖ — итерация, с которой шаг начался";
    case ValueRole::NextIterate:
        return "uₖ₊₁ = uₖ − J′(uₖ) / J″(uₖ) — новая итерация";
    case ValueRole::SlopeLeft:
    case ValueRole::SlopeRight:
        return "наклон рядом с uₖ, которым проверяется остановка |J′(uₖ)| ≤ Eps";
    case ValueRole::BracketLow:
    case ValueRole::BracketHigh:
        return "[lo; hi] — отрезок, в котором лежит минимум: J′(lo) < 0, J′(hi) > 0 там, где "
               "конец сдвинут";
    default:
        return "";
    }
}

// The columns of a method's steps: its values (their roles in roles), then L and its ratio, u,
// the error and its ratios.
std::vector<StepColumn> MethodColumns(const MethodTrace& trace, const MethodDescription& card,
                                      const StudyModel& model, std::vector<ValueRole>& roles) {
    std::vector<ValueRole> all(card.stepRoles.begin(), card.stepRoles.end());
    std::vector<bool> present(all.size(), false);
    for (const RecordedStep& record : trace.records)
        for (const RecordedValue& value : record.values) {
            const ValueRole role = ColumnRole(value.role);
            const auto at = std::find(all.begin(), all.end(), role);
            if (at == all.end()) {
                all.push_back(role);
                present.push_back(true);
            } else {
                present[static_cast<std::size_t>(at - all.begin())] = true;
            }
        }
    const FunctionSymbol symbol = trace.function;
    std::vector<StepColumn> columns;
    roles.clear();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (present[i]) {
            roles.push_back(all[i]);
            columns.push_back({StudyRoleText(all[i], symbol), StudyRoleField(all[i], symbol),
                               WithFunctionSymbol(RoleTip(all[i], card, trace.variantForm), symbol),
                               ""});
        }
    const bool ownLength = trace.variantForm && card.variantLengthHeader;
    columns.push_back({ownLength ? card.variantLengthHeader : card.lengthHeader, "L",
                       ownLength ? card.variantLengthTip : card.lengthTip, ""});
    columns.push_back({"Lₖ₊₁/Lₖ", "L(k+1)/L(k)", "во сколько раз шаг изменил L", ""});
    columns.push_back({"u", "u", "u — точка, которую метод вернул бы сейчас", ""});
    columns.push_back(
        {model.errorHeader, model.errorField, model.minimiserText, model.minimiser ? "" : "—"});
    columns.push_back({"eₖ₊₁/eₖ", "e(k+1)/e(k)",
                       "eₖ = " + model.errorHeader +
                           " после шага k; при линейной сходимости стремится к постоянной < 1",
                       ""});
    columns.push_back(
        {"eₖ₊₁/eₖ²", "e(k+1)/e(k)^2", "при сходимости второго порядка стремится к постоянной", ""});
    return columns;
}

// The numbers after a method's values, in the order of MethodColumns.
enum TailColumn { kLength, kLengthRatio, kEstimate, kError, kErrorRatio, kErrorSquareRatio, kTail };

// The numbers of a record's row: its values, L, u and the error; for a step, the ratios of L and
// of the error to those of the record before it, where the method stood when the step began.
std::vector<std::optional<double>> RowNumbers(const MethodTrace& trace, std::size_t index,
                                              const std::vector<ValueRole>& roles,
                                              std::optional<double> minimiser) {
    const RecordedStep& record = trace.records[index];
    std::vector<std::optional<double>> numbers(roles.size() + kTail);
    for (const RecordedValue& value : record.values)
        numbers[static_cast<std::size_t>(
            std::find(roles.begin(), roles.end(), ColumnRole(value.role)) - roles.begin())] =
            value.value;
    const auto tail = [&](TailColumn column) -> std::optional<double>& {
        return numbers[roles.size() + column];
    };
    const double length = static_cast<double>(record.length);
    tail(kLength) = length;
    tail(kEstimate) = record.estimate;
    if (minimiser)
        tail(kError) = std::fabs(record.estimate - *minimiser);
    if (record.phase != Phase::Step || index == 0)
        return numbers;
    const RecordedStep& before = trace.records[index - 1];
    const double lengthBefore = static_cast<double>(before.length);
    if (lengthBefore != 0)
        tail(kLengthRatio) = length / lengthBefore;
    if (minimiser) {
        const double errorBefore = std::fabs(before.estimate - *minimiser);
        if (errorBefore > 0) {
            tail(kErrorRatio) = *tail(kError) / errorBefore;
            tail(kErrorSquareRatio) = *tail(kError) / (errorBefore * errorBefore);
        }
    }
    return numbers;
}

// A method's steps as the run holds them: per step only the function at its estimate, which the
// pictures of the whole run read, the records the steps show as a few stretches; every so many
// steps, what a step inherits from those before it (the segment kept, the construction's state,
// the steps counted), so that any step is made again from the nearest of those, a few records
// back.
class RunSteps final : public StepSource {
public:
    RunSteps(std::shared_ptr<const RunResult> run, const ColumnResult& column,
             std::vector<ValueRole> roles, std::size_t columnCount, std::optional<double> minimiser,
             FunctionValues values)
        : run_(std::move(run)), trace_(*column.trace), drawing_(column.method->drawing),
          roles_(std::move(roles)), columnCount_(columnCount), minimiser_(minimiser),
          values_(std::move(values)), of_(" из " + std::to_string(trace_.steps) + ": ") {
        // a trace has no more entries than records
        estimateJ_.reserve(trace_.records.size());
        hasJ_.reserve(trace_.records.size());
        checkpoints_.reserve(trace_.records.size() / kCarriedEvery + 1);
        Carried carried;
        ForEachTraceEntry(trace_, [&](const TraceEntry& told) {
            const std::size_t i = count_++;
            if (i % kCarriedEvery == 0)
                checkpoints_.push_back(carried);
            if (stretches_.empty() || told.record != RecordOf(i - 1) + 1)
                stretches_.push_back({i, told.record});
            if (told.leftOut)
                leftOut_.push_back({i, told.leftOut});
            const StudyStep step = Advance(i, carried, false, true, true);
            estimateJ_.push_back(step.estimateJ.value_or(0));
            hasJ_.push_back(step.estimateJ.has_value());
            pointsReach_.Take(step.estimate);
            for (const StudyPoint& point : step.points)
                pointsReach_.Take(point.x);
            for (const ConstructionPoint& point : step.construction.points)
                constructionReach_.Take(point.x);
        });
    }

    std::size_t Count() const override { return count_; }

    StudyStep Make(std::size_t index, StepParts parts) const override {
        const std::size_t from = index - index % kCarriedEvery;
        Carried carried = checkpoints_[from / kCarriedEvery];
        const bool whole = parts == StepParts::Whole;
        for (std::size_t i = from; i < index; ++i)
            Advance(i, carried, false, false, whole);
        return Advance(index, carried, true, parts != StepParts::Texts, whole);
    }

    double Estimate(std::size_t index) const override {
        return trace_.records[RecordOf(index)].estimate;
    }
    std::optional<double> EstimateJ(std::size_t index) const override {
        return hasJ_[index] ? std::optional<double>(estimateJ_[index]) : std::nullopt;
    }
    bool Iterate(std::size_t index) const override {
        return !StartUp(trace_.records[RecordOf(index)]);
    }

    const UReach& PointsReach() const { return pointsReach_; }
    const UReach& ConstructionReach() const { return constructionReach_; }

private:
    static constexpr std::size_t kCarriedEvery = 32;

    // Steps that stand for records one after another, from the record of the first: a trace
    // shows every record but the start-up tests it leaves out, so it has three of them at most.
    struct Stretch {
        std::size_t index;
        std::size_t record;
    };

    // the record that the step at index shows
    std::size_t RecordOf(std::size_t index) const {
        auto stretch = stretches_.rbegin();
        while (stretch->index > index)
            ++stretch;
        return stretch->record + (index - stretch->index);
    }

    // the row that stands for start-up tests left out, of which a trace has one at most
    struct LeftOutRow {
        std::size_t index;
        std::size_t tests;
    };

    // the start-up tests that the step at index stands for, or 0
    std::size_t LeftOut(std::size_t index) const {
        for (const LeftOutRow& row : leftOut_)
            if (row.index == index)
                return row.tests;
        return 0;
    }

    // What a step takes from those before it: the steps counted, the segment kept, the
    // construction's state and the focus of the step before.
    struct Carried {
        std::int64_t stepsSoFar = 0;
        std::optional<std::array<double, 2>> kept;
        ConstructionState construction;
        std::optional<std::array<double, 2>> focus;
    };

    // The step at index, whose steps before carried holds, made of the parts asked for (none:
    // only carried on past it, with its construction's state where whole); carried then holds it
    // too.
    StudyStep Advance(std::size_t index, Carried& carried, bool texts, bool points,
                      bool construction) const {
        const std::size_t recordIndex = RecordOf(index);
        const RecordedStep& record = trace_.records[recordIndex];
        StudyStep step;
        if (record.phase == Phase::Step)
            carried.stepsSoFar = record.number;
        if (const std::optional<std::array<double, 2>> kept = KeptBy(record))
            carried.kept = kept;
        if (construction) {
            step.construction =
                ConstructionOf(drawing_, values_, run_->params.eps, carried.construction, record,
                               carried.kept, index > 0 ? carried.focus : std::nullopt);
            carried.focus = step.construction.focus;
        }
        step.estimate = record.estimate;
        step.iterate = !StartUp(record);
        const std::size_t leftOut = LeftOut(index);
        step.leftOut = leftOut != 0;
        if (points) {
            PlaceRecord(record, step, values_);
            step.kept = carried.kept;
        }
        if (!texts)
            return step;
        const std::string position = "шаг " + std::to_string(carried.stepsSoFar) + of_;
        if (leftOut) {
            // the row of the moves left out shows where the search stood at the first of them
            step.phase = StudyLeftOutText(leftOut);
            step.numbers.resize(columnCount_);
            step.currentText = position + step.phase;
            return step;
        }
        step.phase = StudyPhaseText(record.phase, record.number);
        if (record.rule)
            step.rule = StudyRuleText(*record.rule, trace_.function);
        step.numbers = RowNumbers(trace_, recordIndex, roles_, minimiser_);
        step.currentText = position + (record.phase == Phase::Step ? step.rule
                                       : step.rule.empty()         ? step.phase
                                                                   : step.phase + ": " + step.rule);
        return step;
    }

    std::shared_ptr<const RunResult> run_;
    const MethodTrace& trace_;
    StepDrawing drawing_;
    std::vector<ValueRole> roles_;
    std::size_t columnCount_;
    std::optional<double> minimiser_;
    FunctionValues values_;
    std::string of_;
    std::size_t count_ = 0;
    std::vector<Stretch> stretches_;
    // the function at each step's estimate, where it has a value there
    std::vector<double> estimateJ_;
    std::vector<bool> hasJ_;
    std::vector<LeftOutRow> leftOut_;
    std::vector<Carried> checkpoints_;
    UReach pointsReach_;
    UReach constructionReach_;
};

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

// A value of a measurement after the evaluations made so far; NaN breaks a run.
struct Measured {
    double evaluations;
    double value;
};

// The run of at least three consecutive values that fall, each positive: the longest, or with
// last the last one. The first and the last index, both in the run.
std::optional<std::pair<std::size_t, std::size_t>> FallingRun(const std::vector<Measured>& values,
                                                              bool last) {
    std::optional<std::pair<std::size_t, std::size_t>> found;
    std::size_t first = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double value = values[i].value;
        if (!(value > 0)) {
            first = i + 1;
            continue;
        }
        if (i > first && !(value < values[i - 1].value))
            first = i;
        const std::size_t length = i - first + 1;
        if (length >= 3 &&
            (!found || last || found->first == first || length > found->second - found->first + 1))
            found = {first, i};
    }
    return found;
}

// Why a run gives no rate, after the dash that stands for it.
std::string NoRate(const std::string& why) {
    return "—: " + why;
}

// Halving, the golden section and Brent's method are judged by L per evaluation, over the start
// and the steps; the parabola method by L = x3 - x1 per step, over its steps with x2 = x3, where
// every vertex is the midpoint of x1 and x2, and on a variant, where its parabolas go through
// the current points, by the order of its errors fitted over the whole falling run; Newton's
// method by the order of its last three errors, from its start point on; the Fibonacci method,
// whose steps shrink L each by a factor of its own, by L over the whole run. Only main-loop
// iterates count, up to the first outside the segment; a guard's
// end or a fault gives none.
void Measure(const MethodTrace& trace, const MethodDescription& card, Segment searched,
             std::optional<double> minimiser, char separator, StudyMethod& method) {
    if (!method.fault.empty()) {
        method.rateText = NoRate(method.fault);
        return;
    }
    if (method.guardEnd) {
        method.rateText = NoRate("остановлен защитой: " + method.endText);
        return;
    }
    const RateMeasure rate = trace.variantForm && card.variantRate ? *card.variantRate : card.rate;
    const bool overRun = rate == RateMeasure::ErrorOrderOverRun;
    const bool byOrder = rate == RateMeasure::ErrorOrder || overRun;
    const bool atX2EqX3 = rate == RateMeasure::LengthPerStepAtX2EqX3;
    if (byOrder && !minimiser) {
        method.rateText = NoRate("u* не найдена");
        return;
    }
    const auto& records = trace.records;
    // at most one per record: reserved, a long run's values are not copied as they grow
    std::vector<Measured> values;
    values.reserve(records.size());
    std::optional<std::int64_t> leftAt;
    std::size_t iterates = 0;
    for (std::size_t i = 0; i < records.size() && !leftAt; ++i) {
        const RecordedStep& record = records[i];
        const bool step = record.phase == Phase::Step;
        // where the main loop starts: the segment placed, or Newton's start point (a refuted
        // stop test before a step stands where the step before it left u)
        const bool start = byOrder
                               ? !step && record.phase != Phase::StopCheck &&
                                     i + 1 < records.size() && records[i + 1].phase == Phase::Step
                               : !atX2EqX3 && record.phase == Phase::Start;
        if (!step && !start)
            continue;
        if (!Inside(record.estimate, searched)) {
            leftAt = record.number;
            break;
        }
        ++iterates;
        const auto evaluations = static_cast<double>(record.evaluationsSoFar);
        if (byOrder) {
            values.push_back({evaluations, std::fabs(record.estimate - *minimiser)});
        } else if (atX2EqX3) {
            const std::optional<RecordedValue> x2 = Find(record, ValueRole::X2);
            const std::optional<RecordedValue> x3 = Find(record, ValueRole::X3);
            values.push_back({evaluations, x2 && x3 && x2->value == x3->value
                                               ? static_cast<double>(record.length)
                                               : std::nan("")});
        } else {
            values.push_back({evaluations, static_cast<double>(record.length)});
        }
    }
    const auto run = FallingRun(values, byOrder);
    if (!run) {
        method.rateText = leftAt && iterates < 3
                              ? NoRate("u вне отрезка с шага " + std::to_string(*leftAt))
                          : iterates < 3 ? NoRate("меньше трёх итераций основного цикла")
                          : atX2EqX3 ? NoRate("меньше трёх итераций подряд с x2 = x3")
                          : byOrder ? NoRate("ошибка не убывает на трёх итерациях подряд")
                                    : NoRate("L не убывает на трёх итерациях подряд");
        return;
    }
    const auto [first, last] = *run;
    if (rate == RateMeasure::LengthOverRun) {
        if (first != 0 || last + 1 != values.size()) {
            method.rateText = NoRate("L убывает не на каждом шаге");
            return;
        }
        const double factor = values[last].value / values[first].value;
        method.observedRate = factor;
        method.rateText = "сжатие отрезка за прогон: " + ShortNumber(factor, separator, 3);
        return;
    }
    if (overRun) {
        // the slope of ln e(k+1) against ln e(k), least squares over the falling errors
        double meanX = 0;
        double meanY = 0;
        const auto pairs = static_cast<double>(last - first);
        for (std::size_t k = first; k < last; ++k) {
            meanX += std::log(values[k].value) / pairs;
            meanY += std::log(values[k + 1].value) / pairs;
        }
        double sxy = 0;
        double sxx = 0;
        for (std::size_t k = first; k < last; ++k) {
            const double x = std::log(values[k].value) - meanX;
            sxy += x * (std::log(values[k + 1].value) - meanY);
            sxx += x * x;
        }
        const double order = sxy / sxx;
        if (!std::isfinite(order) || !(sxx > 0)) {
            method.rateText = NoRate("ошибка не убывает на трёх итерациях подряд");
            return;
        }
        method.observedRate = order;
        method.rateText = "порядок по всем шагам: " + Decimal(order, 2, separator);
        return;
    }
    if (byOrder) {
        const double e0 = values[last - 2].value;
        const double e1 = values[last - 1].value;
        const double e2 = values[last].value;
        const double order = std::log(e2 / e1) / std::log(e1 / e0);
        if (!std::isfinite(order)) {
            method.rateText = NoRate("ошибка не убывает на трёх итерациях подряд");
            return;
        }
        method.observedRate = order;
        method.rateText = "порядок: " + Decimal(order, 2, separator);
        return;
    }
    const double moves = atX2EqX3 ? static_cast<double>(last - first)
                                  : values[last].evaluations - values[first].evaluations;
    const double factor = std::pow(values[last].value / values[first].value, 1 / moves);
    method.observedRate = factor;
    method.rateText =
        (atX2EqX3 ? "сжатие x3 − x1 за шаг при x2 = x3: " : "сжатие отрезка за вычисление: ") +
        Decimal(factor, 3, separator);
}

// What the model says of a method before it runs, from its card.
void Describe(const MethodDescription& card, char separator, StudyMethod& method) {
    method.column = card.column;
    method.header = card.header;
    method.shortName = card.shortName;
    method.red = card.colour.red;
    method.green = card.colour.green;
    method.blue = card.colour.blue;
    method.modelName = card.modelName;
    method.segmentBounds = card.segmentBounds;
    method.theoryText = card.TheoryText(separator);
}

// The digits of a number as subscripts: "₁₃".
std::string Subscript(int number) {
    static const char* const kDigits[] = {"₀", "₁", "₂", "₃", "₄", "₅", "₆", "₇", "₈", "₉"};
    std::string text;
    for (const char digit : std::to_string(number))
        text += kDigits[digit - '0'];
    return text;
}

// The theory of a run from the level N of its start, as the Fibonacci method's: N steps shrink
// the segment L to L/F_N, and a last step that keeps the part with the point δ to the right of
// the middle by δ more, to L/F_N + δ. "1/F₁₃ = 1/377 ≈ 0,00265; с δ: 0,00304"
void SetLevelTheory(const MethodTrace& trace, double delta, char separator, StudyMethod& method) {
    if (trace.records.empty() || trace.records.front().phase != Phase::Start)
        return;
    const RecordedStep& start = trace.records.front();
    const std::optional<RecordedValue> level = Find(start, ValueRole::Level);
    if (!level)
        return;
    const int n = static_cast<int>(level->value);
    const long double fibonacci = FibonacciNumber(n);
    const auto length = static_cast<long double>(start.length);
    method.theoryText = "1/F" + Subscript(n);
    // written out where it is an integer exactly, up to F_92
    if (n <= 92)
        method.theoryText += " = 1/" + std::to_string(static_cast<std::uint64_t>(fibonacci));
    method.theoryText +=
        " ≈ " + ShortNumber(static_cast<double>(1 / fibonacci), separator, 3) +
        "; с δ: " + ShortNumber(static_cast<double>(1 / fibonacci + delta / length), separator, 3);
}

// The result line of the window: the numbers with all their digits, and the end in its words.
std::string ClosingText(const ColumnResult& column, Segment searched, const StudyModel& model,
                        char separator) {
    const MethodTrace& trace = *column.trace;
    std::string text = "итог: ";
    if (!column.u) {
        text += "метод прерван";
    } else {
        text += "u = " + FullNumber(*column.u, separator) + ", J(u) " +
                (column.valueAtU ? "= " + FullNumber(*column.valueAtU, separator)
                                 : std::string("не вычисляется")) +
                ", " + model.errorHeader + " = " +
                (model.minimiser ? ShortNumber(std::fabs(*column.u - *model.minimiser), separator)
                                 : "—") +
                ", шагов: " + std::to_string(*column.steps);
    }
    text += "; вычислений J: " + std::to_string(trace.evaluations.j) +
            ", J′: " + std::to_string(trace.evaluations.dj) +
            ", J″: " + std::to_string(trace.evaluations.d2j) +
            "; причина остановки: " + StudySigns(EndText(column));
    if (column.OutsideSegment(searched))
        text += "; u вне отрезка";
    return WithFunctionSymbol(text, trace.function);
}

StudyMethod MethodFromRun(const std::shared_ptr<const RunResult>& run, const ColumnResult& column,
                          char separator, const FunctionValues& values, const StudyModel& model) {
    const Segment searched = *run->searched;
    const double delta = run->params.delta;
    const MethodTrace& trace = *column.trace;
    const std::optional<double> minimiser = model.minimiser;
    const MethodDescription& card = *column.method;
    StudyMethod method;
    Describe(card, separator, method);
    if (trace.variantForm && card.variantModelName)
        method.modelName = card.variantModelName;
    method.ran = true;
    if (card.theoryOfLevel)
        SetLevelTheory(trace, delta, separator, method);
    if (trace.variantForm && card.variantTheory)
        method.theoryText = card.variantTheory;
    std::vector<ValueRole> roles;
    method.columns = MethodColumns(trace, card, model, roles);

    auto steps = std::make_shared<const RunSteps>(run, column, roles, method.columns.size(),
                                                  minimiser, values);
    method.pointsReach = steps->PointsReach();
    method.constructionReach = steps->ConstructionReach();
    method.steps = StudySteps(std::move(steps));
    if (column.u)
        method.resultCells[0] = platform::FormatNumber(*column.u, separator);
    if (!column.failedAt) {
        method.resultCells[1] = platform::FormatNumber(*column.valueAtU, separator);
        method.resultCells[2] = platform::IntToText(*column.steps);
    }
    method.endText = StudySigns(EndText(column));
    method.closingLine = ClosingText(column, searched, model, separator);
    method.outside = column.OutsideSegment(searched);
    method.guardEnd = EndedByGuard(trace);
    if (column.failedAt)
        method.fault = "сбой " + FaultPlace(column, model.functionName) + ": " +
                       (column.fault ? FaultWords(*column.fault) : "сбой вычислений");
    Measure(trace, card, searched, minimiser, separator, method);
    ThinForPictures(trace, searched, minimiser, method);
    return method;
}

} // namespace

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
    return StudyFromRun(std::make_shared<const RunResult>(run), separator, values);
}

StudyModel StudyFromRun(std::shared_ptr<const RunResult> shared, char separator,
                        const FunctionValues& values) {
    const RunResult& run = *shared;
    StudyModel model;
    model.separator = separator;
    model.message = run.message.value_or("");
    model.formula = run.symbol == FunctionSymbol::F;
    model.functionName = model.formula ? "f" : "J";
    model.formulaText = run.formulaText;
    model.title = "Ход методов";
    if (run.searched) {
        model.searched = true;
        model.a = run.searched->a;
        model.b = run.searched->b;
        model.title += " на [" + platform::FormatNumber(model.a, separator) + "; " +
                       platform::FormatNumber(model.b, separator) + "]";
        model.minimiser =
            model.formula ? run.reference : JMinimiser(run.searched->a, run.searched->b);
    }
    const bool fromOne = !model.formula && model.minimiser == 1.0;
    model.errorHeader = fromOne ? "|u − 1|" : "|u − u*|";
    model.errorField = fromOne ? "|u-1|" : "|u-u*|";
    if (model.formula && !run.reference)
        model.convergenceNote = "u* не найдена: сходимость не показана";
    if (model.formula && !run.reference)
        model.minimiserText = "u* не найдена: ошибка не вычисляется";
    if (model.minimiser) {
        const std::string at = "u* = " + ShortNumber(*model.minimiser, separator);
        model.minimiserText = model.formula ? at + ": точка минимума f на отрезке"
                              : fromOne     ? at + ": точка минимума J"
                              : *model.minimiser == model.a
                                  ? at + ": левый конец отрезка, J на нём возрастает"
                                  : at + ": правый конец отрезка, J на нём убывает";
    }
    for (const MethodDescription& card : AllMethods()) {
        StudyMethod& method = model.methods[StudyIndex(card.id)];
        Describe(card, separator, method);
        method.rateText = NoRate("не выполнялся");
    }
    if (!run.searched)
        return model;
    for (const ColumnResult& column : run.columns)
        model.methods[StudyIndex(column.method->id)] =
            MethodFromRun(shared, column, separator, values, model);
    return model;
}

std::string StepsCsv(const StudyModel& model, int methodIndex) {
    const StudyMethod& method = model.methods[static_cast<std::size_t>(methodIndex)];
    // appended piece by piece: where a text goes before a temporary string, GCC 12 warns falsely
    // of an overlapping copy
    std::string text = "method,step,rule";
    for (const StepColumn& column : method.columns) {
        text += ',';
        text += CsvField(column.field);
    }
    text += '\n';
    const std::string name = CsvField(method.header);
    for (std::size_t i = 0; i < method.steps.size(); ++i) {
        const StudyStep step = method.steps.At(i, StepParts::Texts);
        text += name;
        text += ',';
        text += CsvField(step.phase);
        text += ',';
        text += CsvField(step.rule);
        for (const std::optional<double>& number : step.numbers) {
            text += ',';
            if (number)
                text += ExactText(*number);
        }
        text += '\n';
    }
    return text;
}

} // namespace korvane
