// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/USearchRun.h"

#include "function/UFunction.h"
#include "platform/FloatingPoint.h"
#include "platform/NumberText.h"
#include "run/Objectives.h"
#include "run/VariantRun.h"

#include <cstring>
#include <stdexcept>
#include <utility>

namespace korvane {

NormalArithmetic::NormalArithmetic() {
    platform::ResetFloatingPoint();
}

// Runs on every way out of the scope that holds the object, an exception included.
NormalArithmetic::~NormalArithmetic() {
    platform::ResetFloatingPoint();
}

void Counter::Evaluated(Evaluation kind) {
    switch (kind) {
    case Evaluation::J:
        ++tally_.evaluations.j;
        break;
    case Evaluation::DJ:
        ++tally_.evaluations.dj;
        break;
    case Evaluation::D2J:
        ++tally_.evaluations.d2j;
        break;
    }
}

void Counter::Ended(MethodEnd reason) {
    tally_.end = reason;
}

// the last role: every role fits its byte
static_assert(static_cast<int>(ValueRole::FHalfEpsRight) < 256);

RecordedValues::RecordedValues(std::initializer_list<RecordedValue> values) {
    // Must precede Set, which reads count_ to choose between the in-place arrays and the block.
    Allocate(values.size());
    std::size_t i = 0;
    for (const RecordedValue& value : values)
        Set(i++, value.role, value.value);
}

RecordedValues::RecordedValues(std::span<const RoleValue> values) {
    Allocate(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        Set(i, values[i].role, values[i].value);
}

RecordedValues::RecordedValues(const RecordedValues& other) {
    Allocate(other.count_);
    for (std::size_t i = 0; i < other.count_; ++i) {
        const RecordedValue value = other[i];
        Set(i, value.role, value.value);
    }
}

RecordedValues& RecordedValues::operator=(const RecordedValues& other) {
    // The copy is built first and then moved in, so if its allocation throws, this object still
    // has its old values.
    if (this != &other)
        *this = RecordedValues(other);
    return *this;
}

RecordedValues::RecordedValues(RecordedValues&& other) noexcept {
    Take(other);
}

RecordedValues& RecordedValues::operator=(RecordedValues&& other) noexcept {
    if (this == &other)
        return *this;
    // The old block goes first, since Take overwrites the only pointer to it.
    Release();
    Take(other);
    return *this;
}

void RecordedValues::Take(RecordedValues& other) noexcept {
    // The count is copied before InPlace() is asked, because it alone tells which member of the
    // union is in use.
    count_ = other.count_;
    roles_ = other.roles_;
    if (InPlace())
        values_ = other.values_;
    else
        block_ = other.block_;
    // A count of 0 puts other back in place, so its destructor does not delete the block that now
    // belongs here.
    other.count_ = 0;
    other.values_ = {};
}

RecordedValues::~RecordedValues() {
    Release();
}

RecordedValue RecordedValues::operator[](std::size_t index) const {
    if (InPlace())
        return {static_cast<ValueRole>(roles_[index]), values_[index]};
    double value = 0;
    // The block is raw bytes, roles first, so a double is copied out instead of being read through
    // a cast pointer. With 7 values the roles take bytes 0 to 6, the doubles begin at 8, and value
    // 2 is at 8 + 2 * 8 = 24.
    std::memcpy(&value, block_ + ValuesAt(count_) + index * sizeof(double), sizeof value);
    return {static_cast<ValueRole>(block_[index]), value};
}

void RecordedValues::Allocate(std::size_t count) {
    // Checked before the count is narrowed to a byte, where 256 would turn into 0.
    if (count > kMostValues)
        throw std::length_error("too many values in a record");
    count_ = static_cast<std::uint8_t>(count);
    // Nine values need 16 bytes for the roles, rounded up to a multiple of 8, and 72 for the
    // doubles: 88 in all.
    if (!InPlace())
        block_ = new unsigned char[ValuesAt(count) + count * sizeof(double)];
}

void RecordedValues::Set(std::size_t index, ValueRole role, double value) {
    if (InPlace()) {
        roles_[index] = static_cast<std::uint8_t>(role);
        values_[index] = value;
        return;
    }
    block_[index] = static_cast<unsigned char>(role);
    std::memcpy(block_ + ValuesAt(count_) + index * sizeof(double), &value, sizeof value);
}

void RecordedValues::Release() {
    if (!InPlace())
        delete[] block_;
    // Back to the empty in-place state, so that a second Release deletes nothing.
    count_ = 0;
    values_ = {};
}

void Recorder::Record(const StepRecord& record) {
    // The trace is also the tally that the Counter base counts into, so these are the evaluations
    // told before this record.
    const Evaluations& made = trace_.evaluations;
    RecordedStep step{record.phase,
                      record.rule,
                      record.number,
                      RecordedValues(record.values),
                      record.length,
                      record.estimate,
                      made.j + made.dj + made.d2j};
    // The count goes up only for start-up tests, since && skips the increment for other phases.
    if (record.phase == Phase::StartUpTest && ++startUpTests_ > kKeptStartUpTests) {
        // keep the last kKeptLastStartUpTests of the tests beyond those kept
        if (startUpTests_ > kKeptStartUpTests + kKeptLastStartUpTests) {
            // Test 67 is the first to get here: tests 1 to 66 are held, test 65 is erased, and 1
            // to 64, 66 and 67 remain once this one is added. This counts on start-up tests being
            // recorded in a row, as it erases the second record from the end whatever its phase.
            trace_.records.erase(trace_.records.end() - kKeptLastStartUpTests);
            ++trace_.startUpTestsLeftOut;
        }
    }
    trace_.records.push_back(std::move(step));
}

// The observer writes straight into the caller's trace, which must outlive it and must not be
// emplaced again meanwhile. With MethodDetail::Result the trace stays empty and Observer() gives
// null.
DetailObserver::DetailObserver(std::optional<MethodTrace>& trace, MethodDetail detail) {
    if (detail == MethodDetail::Counts)
        observer_ = &counter_.emplace(trace.emplace());
    else if (detail == MethodDetail::Steps)
        observer_ = &recorder_.emplace(trace.emplace());
}

void ColumnResult::MethodFailed(std::optional<platform::FaultKind> kind,
                                std::int32_t stepsCounted) {
    // u and steps stay absent. The count goes into the trace alone, if there is one, and an end
    // the method may already have told is dropped.
    failedAt = FailedAt::Method;
    fault = kind;
    if (trace) {
        trace->steps = stepsCounted;
        trace->end.reset();
    }
}

void ColumnResult::MethodReturned(double point, std::int32_t stepsCounted) {
    u = point;
    steps = stepsCounted;
    if (trace)
        trace->steps = stepsCounted;
}

void FillHeaders(ResultTable& table) {
    table.SetCell(0, 1, "Точка минимума (u):");
    table.SetCell(0, 2, "Минимум (J(u)):");
    table.SetCell(0, 3, "Число шагов:");
    for (const MethodDescription& method : RunMethods(kWindowMethods))
        table.SetCell(method.column, 0, method.header);
}

void ClearGrid(ResultTable& table) {
    // Row 0 is skipped because its headers are written again below. Clearing a row may take its
    // label in column 0 with it, so FillHeaders has to come after.
    for (int row = 1; row < table.RowCount(); ++row)
        table.ClearRow(row);
    FillHeaders(table);
}

void ClearOutput(ResultTable& table, Report& report) {
    ClearGrid(table);
    report.ClearLines();
    report.SetShown(false);
}

void ClearRunOutput(const SearchRunIO& io) {
    ClearOutput(io.table, io.report);
    // FillHeaders names the window's methods only, so the others the run computes get their
    // headers here.
    for (const MethodDescription& method : RunMethods(io.methods))
        if (!kWindowMethods.Has(method.id))
            io.table.SetCell(method.column, 0, method.header);
}

ColumnResult RunMethod(ResultTable& table, const MethodDescription& method, Segment segment,
                       char separator, MethodDetail detail, const MethodParams* params,
                       RunWatch* watch) {
    ColumnResult result{&method, {}, {}, {}, {}, {}, {}, {}, {}};
    if (watch)
        watch->Begin(method);
    // Declared outside the try so that the handlers can pass on the count reached before a
    // failure.
    std::int32_t steps = 0;
    double u = 0;
    try {
        // Only our own arithmetic may end the run: forget what the table's code raised.
        platform::ClearFloatingPointFaults();
        // J at its own Eps and δ, typed or not, is J's own run: only an Eps or δ of its own
        // takes the variant's path
        if (params && !(params->eps == Eps && params->delta == 0.001)) {
            // Given params of Eps and 0.001 do not come here; Eps with a δ of 0.002 does. This is
            // also the only branch whose evaluations check the watch for a cancel.
            JObjective objective(kMethodBudget, watch);
            DetailObserver observer(result.trace, detail);
            // The observer's constructor has made the trace by now if counts or steps were asked
            // for.
            if (result.trace)
                result.trace->variantForm = true;
            u = method.variant(steps, segment.a, segment.b, objective, *params,
                               observer.Observer());
        } else if (detail == MethodDetail::Steps) {
            // The trace is filled in place while the method runs, so after a failure it still
            // holds the steps recorded up to then.
            Recorder recorder(result.trace.emplace());
            u = method.observed(steps, segment.a, segment.b, recorder);
        } else if (detail == MethodDetail::Counts) {
            u = method.counted(steps, segment.a, segment.b, platform::FlagsCleared{},
                               result.trace.emplace());
        } else {
            u = method.plain(steps, segment.a, segment.b, platform::FlagsCleared{});
        }
    } catch (const ObjectiveFault& fault) {
        // This fault brings its own kind. CheckedJ cleared the flags before throwing it, so
        // PendingFault would no longer find it.
        result.MethodFailed(fault.kind, steps);
        return result;
    } catch (...) {
        // The kind is absent when no arithmetic fault is pending, as when something else was
        // thrown.
        result.MethodFailed(platform::PendingFault(), steps);
        return result;
    }
    result.MethodReturned(u, steps);
    try {
        table.SetCell(method.column, 1, platform::FormatNumber(u, separator));
        // The table's code has just run and may have raised flags, which must not be taken for a
        // fault of J.
        platform::ClearFloatingPointFaults();
        const double valueAtU = FuncJ(u);
        result.valueAtU = valueAtU;
        table.SetCell(method.column, 2, platform::FormatNumber(valueAtU, separator));
        table.SetCell(method.column, 3, platform::IntToText(steps));
    } catch (...) {
        // The method itself succeeded, so u and steps are kept. J(u) is dropped even if it was
        // computed and only writing its cell or the next one failed.
        result.failedAt = FailedAt::ValueAtU;
        result.fault = platform::PendingFault();
        result.valueAtU.reset();
    }
    return result;
}

MethodDetail DetailOf(const SearchRunIO& io) {
    // Tracing wins when both flags are set, as the steps come with the counts.
    return io.traced    ? MethodDetail::Steps
           : io.counted ? MethodDetail::Counts
                        : MethodDetail::Result;
}

RunResult SearchRun(const SearchRunIO& io) {
    const NormalArithmetic arithmetic;
    RunResult result;
    // Tells the handler below how far the run got before something threw.
    bool reportShown = false;
    try {
        ClearRunOutput(io);
        platform::ClearFloatingPointFaults();
        double a = platform::TextToNumber(io.inputs.TextA(), io.separator);
        const double b = platform::TextToNumber(io.inputs.TextB(), io.separator);
        result.params = io.params;
        result.variant = io.paramsGiven;
        // b is widened first, so the subtraction is done in long double. A length equal to Eps
        // passes, while a = 2 and b = 1 give -1 and fail for a positive Eps.
        const bool longEnough =
            io.paramsGiven ? io.params.eps <= static_cast<long double>(b) - a : CheckLength(a, b);
        if (!longEnough) {
            result.end = RunEnd::SegmentTooShort;
            result.message = kMessageShortSegment;
        } else {
            // Shown before the check, so a throw from here on ends as FailedInColumn. If no method
            // has run yet, columns is empty and FailedColumn() gives 0.
            io.report.SetShown(true);
            reportShown = true;
            bool unimodal = false;
            result.report = CheckUnimodality(a, b, unimodal, io.separator);
            if (io.paramsGiven)
                result.report.push_back(ParametersLine(io.params, io.separator));
            io.report.SetLines(result.report);
            // No message is set in this case: the report's lines alone tell the user.
            if (!unimodal) {
                result.end = RunEnd::NotUnimodal;
            } else {
                result.searched = Segment{a, b};
                // Holds unless a column fails below, and so also for an empty set of methods.
                result.end = RunEnd::AllMethodsDone;
                for (const MethodDescription& method : RunMethods(io.methods)) {
                    result.columns.push_back(
                        RunMethod(io.table, method, *result.searched, io.separator, DetailOf(io),
                                  io.paramsGiven ? &io.params : nullptr, io.watch));
                    // The failed column is already in the result, as its last one. The methods
                    // after it are not run, and their cells stay empty.
                    if (result.columns.back().failedAt) {
                        result.end = RunEnd::FailedInColumn;
                        result.message = kMessageBadData;
                        break;
                    }
                }
            }
        }
    } catch (...) {
        // Unreadable text, or a failure after the report was shown, which leaves it shown.
        result.end = reportShown ? RunEnd::FailedInColumn : RunEnd::InputUnreadable;
        result.message = kMessageBadData;
    }
    // Shown outside the guarded block, so that a run never shows two messages.
    if (result.message)
        io.messages.ShowMessage(*result.message);
    return result;
}

void AddMethods(RunResult& run, MethodSet methods, char separator, MethodDetail detail,
                RunWatch* watch) {
    // Past this point run.searched is set, which the loop relies on when it dereferences it.
    if (run.end != RunEnd::AllMethodsDone)
        return;
    MethodSet held;
    for (const ColumnResult& column : run.columns)
        held = held.With(column.method->id);
    const NormalArithmetic arithmetic;
    // A scratch table: RunMethod needs somewhere to write, but only the numbers in its
    // ColumnResult are kept.
    PlainResultTable table;
    for (const MethodDescription& method : RunMethods(methods)) {
        if (held.Has(method.id))
            continue;
        // RunMethod computes on J, so the run must be one of J, not of a formula. New columns go
        // after those held: a run with four methods, asked for those and two more, gets two
        // columns at the end.
        run.columns.push_back(RunMethod(table, method, *run.searched, separator, detail,
                                        run.variant ? &run.params : nullptr, watch));
        if (run.columns.back().failedAt) {
            run.end = RunEnd::FailedInColumn;
            run.message = kMessageBadData;
            return;
        }
    }
}

void PlainResultTable::SetCell(int column, int row, const std::string& text) {
    // at() throws on a column or row outside the table. A negative index becomes a huge one and
    // throws too.
    cells.at(static_cast<std::size_t>(column)).at(static_cast<std::size_t>(row)) = text;
}

void PlainResultTable::ClearRow(int row) {
    // Clears the label in column 0 as well, which ClearGrid then restores.
    for (auto& column : cells)
        column.at(static_cast<std::size_t>(row)).clear();
}

const std::string& PlainResultTable::Cell(int column, int row) const {
    // The reference is to the cell itself, so it shows later writes and must not outlive the
    // table.
    return cells.at(static_cast<std::size_t>(column)).at(static_cast<std::size_t>(row));
}

} // namespace korvane
