// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/USearchRun.h"

#include "function/UFunction.h"
#include "methods/UGoldenSection.h"
#include "methods/UNewtonMethod.h"
#include "methods/UParabolas.h"
#include "methods/USegmentDivision.h"
#include "platform/FloatingPoint.h"
#include "platform/NumberText.h"

#include <optional>

namespace korvane {

namespace {

// Leaves the arithmetic unit in its normal mode, with no fault pending, however the run ends.
class NormalArithmetic {
public:
    // Construction makes the same call as destruction, so a run begins in the state that it leaves
    // behind, whatever mode or pending fault the calling code had.
    NormalArithmetic() { platform::ResetFloatingPoint(); }
    ~NormalArithmetic() { platform::ResetFloatingPoint(); }
    NormalArithmetic(const NormalArithmetic&) = delete;
    NormalArithmetic& operator=(const NormalArithmetic&) = delete;
};

} // namespace

std::string NumberCellText(double value) {
    return platform::FormatNumber(value);
}

namespace {

// The two forms of the method of each result column, columns 1 to 4 in order.
struct ColumnRoutines {
    MethodRoutine plain;
    ObservedMethodRoutine observed;
};

// Each routine name is overloaded. The field's pointer type selects the form: three parameters for
// plain, a further MethodObserver for observed. The order here must match the names in
// MethodHeader, since both are indexed by column - 1.
const ColumnRoutines kColumnRoutines[] = {{SegmentDivision, SegmentDivision},
                                          {GoldenSection, GoldenSection},
                                          {Parabolas, Parabolas},
                                          {NewtonMethod, NewtonMethod}};

// Columns 1 to 4 map to entries 0 to 3. Column 0, which holds the row labels, a negative column
// and 5 or more give null, which callers have to test before use.
const ColumnRoutines* RoutinesOfColumn(int column) {
    return column >= 1 && column < kGridColumns ? &kColumnRoutines[column - 1] : nullptr;
}

} // namespace

MethodRoutine MethodOfColumn(int column) {
    const ColumnRoutines* routines = RoutinesOfColumn(column);
    return routines ? routines->plain : nullptr;
}

ObservedMethodRoutine ObservedMethodOfColumn(int column) {
    const ColumnRoutines* routines = RoutinesOfColumn(column);
    return routines ? routines->observed : nullptr;
}

const char* MethodHeader(int column) {
    static const char* const headers[] = {"Метод деления отрезка пополам",
                                          "Метод \"золотого сечения\"", "Метод парабол",
                                          "Метод Ньютона"};
    return column >= 1 && column < kGridColumns ? headers[column - 1] : "";
}

// Column 0 receives the labels of rows 1 to 3 and row 0 the method names. Cell (0, 0) is left as
// it was.
void FillHeaders(ResultTable& table) {
    table.SetCell(0, 1, "Точка минимума (u):");
    table.SetCell(0, 2, "Минимум (J(u)):");
    table.SetCell(0, 3, "Число шагов:");
    for (int column = 1; column < kGridColumns; ++column)
        table.SetCell(column, 0, MethodHeader(column));
}

void ClearGrid(ResultTable& table) {
    // Starts at row 1, so the method names stay. Clearing a row can empty its label in column 0
    // too, as PlainResultTable does, hence the headers are written again afterwards.
    for (int row = 1; row < table.RowCount(); ++row)
        table.ClearRow(row);
    FillHeaders(table);
}

void ClearOutput(ResultTable& table, Report& report) {
    ClearGrid(table);
    report.ClearLines();
    report.SetShown(false);
}

void RunMethod(ResultTable& table, CellNumberWriter writeNumber, int column, MethodRoutine method,
               double a, double b) {
    std::int32_t steps = 0;
    // Only our own arithmetic may end the run: forget what the table's code raised.
    platform::ClearFloatingPointFaults();
    // If the method throws, the column stays empty, because no cell has been written yet.
    const double u = method(steps, a, b);
    table.SetCell(column, 1, writeNumber(u));
    // Writing the cell of u ran the number writer and the table's code, so the faults are
    // forgotten once more before J is computed.
    platform::ClearFloatingPointFaults();
    const double valueAtU = FuncJ(u);
    table.SetCell(column, 2, writeNumber(valueAtU));
    table.SetCell(column, 3, platform::IntToText(steps));
}

void RunMethod(ResultTable& table, CellNumberWriter writeNumber, int column, double a, double b) {
    // A column without a routine leaves the table untouched.
    if (const MethodRoutine method = MethodOfColumn(column))
        RunMethod(table, writeNumber, column, method, a, b);
}

RunOutcome SearchRun(const SearchRunIO& io) {
    const NormalArithmetic arithmetic;
    // outcome is set ahead of each stage to the end that holds if that stage throws. The handler
    // can then tell unreadable input from a failure later in the run.
    RunOutcome outcome{RunEnd::InputUnreadable, 0};
    std::optional<std::string> message;
    // Declared outside the try block so that the handler can read it. It is still 0 during
    // CheckUnimodality, so a failure there gives failedColumn 0.
    int column = 0;
    try {
        ClearOutput(io.table, io.report);
        platform::ClearFloatingPointFaults();
        double a = platform::TextToNumber(io.inputs.TextA());
        const double b = platform::TextToNumber(io.inputs.TextB());
        if (!CheckLength(a, b)) {
            outcome = {RunEnd::SegmentTooShort, 0};
            message = kMessageShortSegment;
        } else {
            io.report.SetShown(true);
            outcome = {RunEnd::FailedInColumn, 0};
            bool unimodal = false;
            const platform::StringList lines = CheckUnimodality(a, b, unimodal);
            io.report.SetLines(lines);
            if (!unimodal) {
                outcome = {RunEnd::NotUnimodal, 0};
            } else {
                // Stored before the first method runs, so that a run failing in a column still
                // reports its segment.
                outcome.searchedA = a;
                outcome.searchedB = b;
                for (column = 1; column < kGridColumns; ++column)
                    RunMethod(io.table, io.writeNumber, column, a, b);
                // Reached after the last column. Until then the end stays FailedInColumn.
                outcome.end = RunEnd::AllMethodsDone;
            }
        }
    } catch (...) {
        if (outcome.end == RunEnd::FailedInColumn)
            outcome.failedColumn = column;
        message = kMessageBadData;
    }
    // Shown outside the guarded block, so that a run never shows two messages.
    if (message)
        io.messages.ShowMessage(*message);
    return outcome;
}

void PlainResultTable::SetCell(int column, int row, const std::string& text) {
    // A negative index becomes a huge std::size_t, so at() throws std::out_of_range for it as for
    // one that is too large.
    cells.at(static_cast<std::size_t>(column)).at(static_cast<std::size_t>(row)) = text;
}

void PlainResultTable::ClearRow(int row) {
    for (auto& column : cells)
        column.at(static_cast<std::size_t>(row)).clear();
}

const std::string& PlainResultTable::Cell(int column, int row) const {
    return cells.at(static_cast<std::size_t>(column)).at(static_cast<std::size_t>(row));
}

} // namespace korvane
