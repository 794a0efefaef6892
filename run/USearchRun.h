// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/IndexIterator.h"

#include "function/UFunction.h"
#include "methods/MethodObserver.h"
#include "methods/Objective.h"
#include "platform/FloatingPoint.h"
#include "platform/StringList.h"
#include "run/MethodTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvane {

// The search run behind the button "Поиск", over four plain things: the two input texts, the
// result table, the report and the message output. The window binds them to its controls; the
// companion program holds them in the plain objects below.

struct RunWatch;

inline constexpr int kGridColumns = 5;
inline constexpr int kGridRows = 4;

inline constexpr const char* kMessageBadData = "Ошибка! Данные некорректны. Повторите ввод.";
inline constexpr const char* kMessageShortSegment =
    "Длина отрезка [a, b] не должна быть меньше Eps!";

class InputTexts {
public:
    virtual ~InputTexts() = default;
    virtual std::string TextA() const = 0;
    virtual std::string TextB() const = 0;
};

// 5 columns by 4 rows of text cells, addressed (column, row); column 0 and row 0 are headers. A
// run asked for a method beyond the window's four also writes the cells of its card's column,
// beside the grid, into a table that has room for it (PlainResultTable).
class ResultTable {
public:
    virtual ~ResultTable() = default;
    virtual int RowCount() const = 0;
    virtual void SetCell(int column, int row, const std::string& text) = 0;
    virtual void ClearRow(int row) = 0;
};

// The report: its lines and whether it is shown.
class Report {
public:
    virtual ~Report() = default;
    virtual void ClearLines() = 0;
    virtual void SetLines(const platform::StringList& lines) = 0;
    virtual void SetShown(bool shown) = 0;
};

// A modal message with one OK button; returns when it has been closed.
class MessageOutput {
public:
    virtual ~MessageOutput() = default;
    virtual void ShowMessage(const std::string& text) = 0;
};

struct SearchRunIO {
    const InputTexts& inputs;
    ResultTable& table;
    Report& report;
    MessageOutput& messages;
    // the decimal separator of the regional settings, for reading the texts and writing numbers
    char separator;
    // whether the methods run in their observed form and the result keeps their traces
    bool traced = false;
    // Eps and δ of the methods; given ones are named by a third line of the report
    MethodParams params{Eps, 0.001};
    bool paramsGiven = false;
    // untraced, whether the result's traces still hold each method's evaluations and end (all
    // that the CSV rows print), without its steps
    bool counted = false;
    // the methods the run computes, each into its card's column
    MethodSet methods = kWindowMethods;
    // where another thread follows the run and may cancel it; J's own path is short and counts
    // no evaluation
    RunWatch* watch = nullptr;
};

// What a run keeps of each method's work beside its result: nothing more, the evaluations by kind
// and the end, or every step as well.
enum class MethodDetail { Result, Counts, Steps };

// The ways in which a run can end.
enum class RunEnd {
    InputUnreadable, // report hidden, table at its headers
    SegmentTooShort, // report hidden, table at its headers
    NotUnimodal,     // report shown, table at its headers
    AllMethodsDone,  // report shown, all 12 result cells written
    FailedInColumn,  // report shown, the columns before the failed one complete
    // a variant's own ends
    FormulaRejected,   // the formula does not read: report hidden, table at its headers
    ParameterRejected, // Eps or δ unusable: report hidden, table at its headers
};

struct Segment {
    double a;
    double b;
};

// A copy of one value of a record, so that it outlives the run; the trace writer names it.
struct RecordedValue {
    ValueRole role;
    double value;
};

// The values of a record, packed: their count and roles, and the values themselves in place where
// there are few, as most records have, or in one block of roles and values. A run at the budget
// keeps half a million records, and a vector of its own for each cost twice the values.
class RecordedValues {
public:
    using Iterator = platform::IndexIterator<RecordedValues, RecordedValue>;

    RecordedValues() = default;
    RecordedValues(std::initializer_list<RecordedValue> values);
    explicit RecordedValues(std::span<const RoleValue> values);
    RecordedValues(const RecordedValues& other);
    RecordedValues& operator=(const RecordedValues& other);
    RecordedValues(RecordedValues&& other) noexcept;
    RecordedValues& operator=(RecordedValues&& other) noexcept;
    ~RecordedValues();

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    RecordedValue operator[](std::size_t index) const;
    Iterator begin() const { return {*this, 0}; }
    Iterator end() const { return {*this, size()}; }

private:
    // held in place: as many as a segment method's or Newton's step records
    static constexpr std::size_t kInPlace = 6;
    // a record holds far fewer
    static constexpr std::size_t kMostValues = 255;

    bool InPlace() const { return count_ <= kInPlace; }
    // where the values of a block begin, after its roles
    static std::size_t ValuesAt(std::size_t count) { return (count + 7) / 8 * 8; }
    void Allocate(std::size_t count);
    void Set(std::size_t index, ValueRole role, double value);
    void Release();
    // takes the values of other, which holds none after, into this, which holds none before
    void Take(RecordedValues& other) noexcept;

    std::uint8_t count_ = 0;
    std::array<std::uint8_t, kInPlace> roles_{};
    union {
        std::array<double, kInPlace> values_{};
        unsigned char* block_;
    };
};

// The phase and the rule first, side by side, so that no padding goes between the fields.
struct RecordedStep {
    Phase phase;
    // the rule that fired, where one did
    std::optional<Rule> rule;
    std::int64_t number;
    RecordedValues values;
    long double length;
    double estimate;
    // the evaluations of J, J' and J'' together that the method had made by this record
    std::int64_t evaluationsSoFar = 0;
};

// What a method told while it ran in its observed or counted form, the only forms that tell how
// it ended and how often it evaluated J, J' and J'': its evaluations and end, and in the observed
// form its steps.
struct MethodTrace : MethodTally {
    std::vector<RecordedStep> records;
    // the steps it had counted when it returned or failed
    std::int32_t steps = 0;
    // the function it minimised, as its words name it
    FunctionSymbol function = FunctionSymbol::J;
    // start-up tests that were made but not kept, between the first and the last ones kept
    std::int64_t startUpTestsLeftOut = 0;
    // the minimiser of a student's function that its errors are measured from, where known
    std::optional<double> reference;
    // whether the method ran in its form for a variant, which differs from J's own for some
    bool variantForm = false;
};

// Leaves the arithmetic unit in its normal mode, with no fault pending, however the run ends.
class NormalArithmetic {
public:
    NormalArithmetic();
    ~NormalArithmetic();
    NormalArithmetic(const NormalArithmetic&) = delete;
    NormalArithmetic& operator=(const NormalArithmetic&) = delete;
};

// The start-up tests a trace keeps in full, and of those beyond them the last ones: a student's
// function can make a million of them, and a trace shows only its first and last few. J's
// start-up never makes that many.
inline constexpr std::int64_t kKeptStartUpTests = 64;
inline constexpr std::int64_t kKeptLastStartUpTests = 2;

// Counts the evaluations that an observed method tells into a tally, and keeps its end; keeps no
// step.
class Counter : public MethodObserver {
public:
    explicit Counter(MethodTally& tally) : tally_(tally) {}

    void Evaluated(Evaluation kind) override;
    void Record(const StepRecord&) override {}
    void Ended(MethodEnd reason) override;

private:
    MethodTally& tally_;
};

// Copies everything that an observed method tells into its trace.
class Recorder : public Counter {
public:
    explicit Recorder(MethodTrace& trace) : Counter(trace), trace_(trace) {}

    void Record(const StepRecord& record) override;

private:
    MethodTrace& trace_;
    std::int64_t startUpTests_ = 0;
};

// The observer of a method on a student's function (or J as one) that keeps the detail asked
// for in the column's trace, which it makes; none for the result alone.
class DetailObserver {
public:
    DetailObserver(std::optional<MethodTrace>& trace, MethodDetail detail);
    DetailObserver(const DetailObserver&) = delete;
    DetailObserver& operator=(const DetailObserver&) = delete;

    MethodObserver* Observer() { return observer_; }

private:
    std::optional<Counter> counter_;
    std::optional<Recorder> recorder_;
    MethodObserver* observer_ = nullptr;
};

// Where a result column failed: in the method, or at J(u) after it returned.
enum class FailedAt { Method, ValueAtU };

// One method's numbers, as its column got them.
struct ColumnResult {
    // the method's card, one of AllMethods(); never null in a run's result
    const MethodDescription* method;
    // the point the method returned; absent when it failed
    std::optional<double> u;
    // J(u); absent when the method or J failed
    std::optional<double> valueAtU;
    // the step count the method returned with; absent when it failed
    std::optional<std::int32_t> steps;
    // absent when the column was written whole
    std::optional<FailedAt> failedAt;
    // the fault that ended the column, where it failed in the arithmetic
    std::optional<platform::FaultKind> fault;
    // with a traced run
    std::optional<MethodTrace> trace;
    // where a student's function faulted, and in which of f, f′ and f″
    std::optional<double> faultAt;
    std::optional<Evaluation> faultIn;

    bool OutsideSegment(Segment segment) const { return u && (*u < segment.a || *u > segment.b); }

    // The method failed with the fault after the steps it had counted.
    void MethodFailed(std::optional<platform::FaultKind> kind, std::int32_t stepsCounted);
    // The method returned the point after its steps.
    void MethodReturned(double point, std::int32_t stepsCounted);
};

struct RunResult {
    RunEnd end = RunEnd::InputUnreadable;
    // the segment the methods were given, with AllMethodsDone and FailedInColumn
    std::optional<Segment> searched;
    // the lines of the report while it is shown
    platform::StringList report;
    // the methods that ran, in column order; with FailedInColumn the last one failed
    std::vector<ColumnResult> columns;
    // the message shown
    std::optional<std::string> message;
    // the function the run minimised: J, or a student's formula
    FunctionSymbol symbol = FunctionSymbol::J;
    // a student's variant: a formula, or Eps and δ of its own
    bool variant = false;
    MethodParams params{Eps, 0.001};
    // the formula as read
    std::string formulaText;
    // whether a formula computes, is continuous and has one minimum at most on the segment by
    // the check of its samples
    bool unimodalByCheck = true;
    // whether its f′ keeps one sign there, so that the minimum lies at an end
    bool monotoneByCheck = false;
    // the minimiser the errors are measured from, for a formula in a traced run where found
    std::optional<double> reference;

    // the column whose method or J failed, with FailedInColumn; else 0
    int FailedColumn() const {
        return end == RunEnd::FailedInColumn && !columns.empty() && columns.back().failedAt
                   ? columns.back().method->column
                   : 0;
    }
};

void FillHeaders(ResultTable& table);
void ClearGrid(ResultTable& table);
void ClearOutput(ResultTable& table, Report& report);
// ClearOutput, and the headers of the columns beside the grid of the methods the run computes.
void ClearRunOutput(const SearchRunIO& io);

// Runs the method on the segment and writes u, J(u) and the steps into its column, in this
// order, so that a failure computing J(u) leaves only the cell of u written. Any failure ends
// the column, which then says where. The column keeps the detail asked for in its trace.
// With params other than J's own, the method runs on J through the variant's checks and budget,
// with those Eps and δ.
ColumnResult RunMethod(ResultTable& table, const MethodDescription& method, Segment segment,
                       char separator, MethodDetail detail, const MethodParams* params = nullptr,
                       RunWatch* watch = nullptr);

// The detail that the run's methods keep.
MethodDetail DetailOf(const SearchRunIO& io);

// The whole run. Every failure ends in one message; at most one message is shown. Each cell is
// written when its number has been computed, and the result holds the same numbers.
RunResult SearchRun(const SearchRunIO& io);

// Adds the methods of the set that a run of J's own does not hold, as SearchRun asked for them
// would have made them after its own, keeping the detail asked for: nothing where the run did not
// get through its own. A fault in one ends the run with the message, which is not shown.
void AddMethods(RunResult& run, MethodSet methods, char separator, MethodDetail detail,
                RunWatch* watch = nullptr);

// Plain holders of the four things, for the companion program and the tests.

struct PlainInputTexts : InputTexts {
    std::string a;
    std::string b;
    PlainInputTexts(std::string textA, std::string textB)
        : a(std::move(textA)), b(std::move(textB)) {}
    std::string TextA() const override { return a; }
    std::string TextB() const override { return b; }
};

// The grid and the columns beside it: the headers' and one per method.
struct PlainResultTable : ResultTable {
    std::array<std::array<std::string, kGridRows>, kMethodCount + 1> cells;
    int RowCount() const override { return kGridRows; }
    void SetCell(int column, int row, const std::string& text) override;
    void ClearRow(int row) override;
    const std::string& Cell(int column, int row) const;
};

struct PlainReport : Report {
    platform::StringList lines;
    bool shown = false;
    void ClearLines() override { lines.clear(); }
    void SetLines(const platform::StringList& newLines) override { lines = newLines; }
    void SetShown(bool isShown) override { shown = isShown; }
};

struct PlainMessageOutput : MessageOutput {
    platform::StringList shown;
    void ShowMessage(const std::string& text) override { shown.push_back(text); }
};

} // namespace korvane
