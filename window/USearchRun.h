// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "methods/MethodObserver.h"
#include "platform/StringList.h"

#include <array>
#include <cstdint>
#include <string>

namespace korvane {

// The search run behind the button "Поиск", over four plain things: the two input texts, the
// result table, the report and the message output. The window binds them to its controls; the
// companion program holds them in the plain objects below.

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

// 5 columns by 4 rows of text cells, addressed (column, row); column 0 and row 0 are headers.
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

// How a number is written into a result cell: the number text, or a stand-in for it.
using CellNumberWriter = std::string (*)(double value);

// The number text with the regional decimal separator, as the window shows it.
std::string NumberCellText(double value);

struct SearchRunIO {
    const InputTexts& inputs;
    ResultTable& table;
    Report& report;
    MessageOutput& messages;
    CellNumberWriter writeNumber = NumberCellText;
};

// The ways in which a run can end.
enum class RunEnd {
    InputUnreadable, // report hidden, table at its headers
    SegmentTooShort, // report hidden, table at its headers
    NotUnimodal,     // report shown, table at its headers
    AllMethodsDone,  // report shown, all 12 result cells written
    FailedInColumn,  // report shown, the columns before failedColumn complete
};

struct RunOutcome {
    RunEnd end;
    int failedColumn; // the column whose method or J failed, with FailedInColumn; else 0
    // the segment that the methods were given, with AllMethodsDone and FailedInColumn
    double searchedA = 0;
    double searchedB = 0;
};

// One method routine: step counter, a, b -> the point taken for the minimiser.
using MethodRoutine = double (*)(std::int32_t& steps, double a, double b);

// The routine of a result column (1 to 4); null for a column without one.
MethodRoutine MethodOfColumn(int column);

// The same routine in its form that tells an observer what it does.
using ObservedMethodRoutine = double (*)(std::int32_t& steps, double a, double b,
                                         MethodObserver& observer);
ObservedMethodRoutine ObservedMethodOfColumn(int column);

// The header of a result column (1 to 4), the name of its method; empty for another column.
const char* MethodHeader(int column);

void FillHeaders(ResultTable& table);
void ClearGrid(ResultTable& table);
void ClearOutput(ResultTable& table, Report& report);

// Runs the method of the column on [a, b] and writes u, J(u) and the steps into the column, in
// this order, so that a failure computing J(u) leaves only the cell of u written.
void RunMethod(ResultTable& table, CellNumberWriter writeNumber, int column, double a, double b);
void RunMethod(ResultTable& table, CellNumberWriter writeNumber, int column, MethodRoutine method,
               double a, double b);

// The whole run. Every failure ends in one message; at most one message is shown.
RunOutcome SearchRun(const SearchRunIO& io);

// Plain holders of the four things, for the companion program and the tests.

struct PlainInputTexts : InputTexts {
    std::string a;
    std::string b;
    PlainInputTexts(std::string textA, std::string textB)
        : a(std::move(textA)), b(std::move(textB)) {}
    std::string TextA() const override { return a; }
    std::string TextB() const override { return b; }
};

struct PlainResultTable : ResultTable {
    std::array<std::array<std::string, kGridRows>, kGridColumns> cells;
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
