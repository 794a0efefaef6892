// SPDX-License-Identifier: GPL-3.0-or-later
#include "companion/TableOutput.h"

#include "platform/NumberText.h"
#include "words/TeachingText.h"

namespace korvane {

namespace {

SegmentRun RunSegment(const std::string& textA, const std::string& textB, char separator,
                      bool traced) {
    SegmentRun run;
    const PlainInputTexts inputs(textA, textB);
    FillHeaders(run.table);
    run.result = SearchRun({inputs, run.table, run.report, run.messages, separator, traced});
    return run;
}

// The table with the run's numbers in round-trip form in the cells that the run wrote.
PlainResultTable ExactTable(const SegmentRun& run) {
    PlainResultTable table = run.table;
    for (const ColumnResult& column : run.result.columns) {
        const int at = column.method->column;
        if (column.u)
            table.SetCell(at, 1, ExactText(*column.u));
        if (!column.failedAt) {
            table.SetCell(at, 2, ExactText(*column.valueAtU));
            table.SetCell(at, 3, platform::IntToText(*column.steps));
        }
    }
    return table;
}

void PrintTable(std::ostream& out, const SegmentRun& run, const PlainResultTable& table) {
    if (run.report.shown)
        for (const std::string& line : run.report.lines)
            out << line << '\n';
    for (int row = 0; row < kGridRows; ++row) {
        for (int column = 0; column < kGridColumns; ++column) {
            if (column > 0)
                out << '\t';
            out << table.Cell(column, row);
        }
        out << '\n';
    }
}

void PrintCsvRows(std::ostream& out, int line, const std::string& textA, const std::string& textB,
                  const RunResult& result) {
    for (const std::string& row : CsvRows(line, textA, textB, CsvVariant{}, result))
        out << row << '\n';
}

} // namespace

SegmentRun PrintSegment(std::ostream& out, const std::string& textA, const std::string& textB,
                        const TableOutputs& outputs, char separator) {
    SegmentRun run =
        RunSegment(textA, textB, separator, outputs.trace || outputs.csv || outputs.plot);
    if (outputs.csv) {
        out << CsvHeader() << '\n';
        PrintCsvRows(out, 1, textA, textB, run.result);
    } else {
        PrintTable(out, run, outputs.exact ? ExactTable(run) : run.table);
    }
    if (outputs.trace)
        for (const ColumnResult& column : run.result.columns) {
            out << '\n';
            for (const std::string& line : TraceBlock(column, *run.result.searched))
                out << line << '\n';
        }
    return run;
}

void PrintSweepLine(std::ostream& out, int number, const std::string& line,
                    const std::vector<std::string>& texts, char separator) {
    if (texts.size() != 2) {
        platform::StringList fields = CsvStart(number, line, "", CsvVariant{});
        fields.resize(kCsvFields - 1);
        fields.push_back(CsvField("ожидаются два текста"));
        for (std::size_t i = 0; i < fields.size(); ++i)
            out << (i ? "," : "") << fields[i];
        out << '\n';
        return;
    }
    PrintCsvRows(out, number, texts[0], texts[1],
                 RunSegment(texts[0], texts[1], separator, true).result);
}

} // namespace korvane
