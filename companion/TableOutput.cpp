// SPDX-License-Identifier: GPL-3.0-or-later
#include "companion/TableOutput.h"

#include "platform/NumberText.h"
#include "words/TeachingText.h"

#include <sstream>

namespace korvane {

namespace {

// Everything a segment prints starts here: the headers go in first, then VariantRun fills the
// table, report and messages held in the returned SegmentRun, so the printers below need only that
// object.
SegmentRun RunSegment(const std::string& textA, const std::string& textB,
                      const VariantTexts& variant, char separator, bool traced, bool counted,
                      MethodSet methods) {
    SegmentRun run;
    const PlainInputTexts inputs(textA, textB);
    FillHeaders(run.table);
    SearchRunIO io{inputs, run.table, run.report, run.messages, separator, traced};
    io.counted = counted;
    io.methods = methods;
    run.result = VariantRun(io, variant);
    return run;
}

// The table with the run's numbers in round-trip form in the cells that the run wrote.
PlainResultTable ExactTable(const SegmentRun& run) {
    // Works on a copy, so run.table keeps the text that the run itself wrote.
    PlainResultTable table = run.table;
    for (const ColumnResult& column : run.result.columns) {
        const int at = column.method->column;
        // u is tested apart from failedAt because a column can hold a point and still have failed;
        // then only row 1 becomes exact, and rows 2 and 3 keep what the run put there.
        if (column.u)
            table.SetCell(at, 1, ExactText(*column.u));
        if (!column.failedAt) {
            table.SetCell(at, 2, ExactText(*column.valueAtU));
            table.SetCell(at, 3, platform::IntToText(*column.steps));
        }
    }
    return table;
}

void PrintTable(std::ostream& out, const SegmentRun& run, const PlainResultTable& table,
                MethodSet methods) {
    if (run.report.shown)
        for (const std::string& line : run.report.lines)
            out << line << '\n';
    // Column 0 holds the row labels; after it come only the chosen methods, each read from its own
    // table column.
    for (int row = 0; row < kGridRows; ++row) {
        out << table.Cell(0, row);
        for (const MethodDescription& method : RunMethods(methods))
            out << '\t' << table.Cell(method.column, row);
        out << '\n';
    }
}

void PrintCsvRows(std::ostream& out, std::int64_t line, const std::string& textA,
                  const std::string& textB, const VariantTexts& variant, const RunResult& result) {
    for (const std::string& row :
         CsvRows(line, textA, textB, CsvVariantOf(variant, result), result))
        out << row << '\n';
}

// The row of a sweep line that did not run: its number, its text as A, and the message.
void PrintLineMessage(std::ostream& out, std::int64_t number, const std::string& text,
                      const std::string& message) {
    platform::StringList fields = CsvStart(number, text, "", CsvVariant{});
    // Pads the row with empty fields so that the message lands in the last of the kCsvFields
    // columns, whatever CsvStart filled.
    fields.resize(kCsvFields - 1);
    fields.push_back(CsvField(message));
    for (std::size_t i = 0; i < fields.size(); ++i)
        out << (i ? "," : "") << fields[i];
    out << '\n';
}

} // namespace

SegmentRun PrintSegment(std::ostream& out, const std::string& textA, const std::string& textB,
                        const TableOutputs& outputs, char separator) {
    // A plot needs the traces too, and the caller gets them in the returned run; evaluations are
    // counted only for CSV.
    SegmentRun run = RunSegment(textA, textB, outputs.variant, separator,
                                outputs.trace || outputs.plot, outputs.csv, outputs.methods);
    if (outputs.csv) {
        out << CsvHeader() << '\n';
        PrintCsvRows(out, 1, textA, textB, outputs.variant, run.result);
    } else {
        PrintTable(out, run, outputs.exact ? ExactTable(run) : run.table, outputs.methods);
    }
    // searched is dereferenced only inside the loop, so a run that left no columns need not have
    // it set.
    if (outputs.trace)
        for (const ColumnResult& column : run.result.columns) {
            out << '\n';
            for (const std::string& line : TraceBlock(column, *run.result.searched))
                out << line << '\n';
        }
    return run;
}

CsvVariant CsvVariantOf(const VariantTexts& variant, const RunResult& run) {
    // Blank Eps and δ count as not given, so a plain run on J gets empty variant fields.
    if (!run.variant && !variant.function && platform::TrimBlanks(variant.eps).empty() &&
        platform::TrimBlanks(variant.delta).empty())
        return {};
    // δ as it ran, once the run has read it
    const bool readParams = run.end != RunEnd::InputUnreadable &&
                            run.end != RunEnd::FormulaRejected &&
                            run.end != RunEnd::ParameterRejected;
    return {variant.eps, readParams ? ExactText(run.params.delta) : variant.delta,
            variant.function.value_or("")};
}

// One tab anywhere switches the line from blank-separated words to fields. "0.5 1.2" gives two
// texts and nothing else; "0.5<tab>1.2<tab><tab>u^2" gives the same two, an empty Eps and the
// formula u^2.
SweepLine SplitSweepLine(const std::string& line) {
    SweepLine split;
    if (line.find('\t') == std::string::npos) {
        std::istringstream words(line);
        for (std::string word; words >> word;)
            split.texts.push_back(word);
        return split;
    }
    std::size_t begin = 0;
    for (int field = 0; field < 3; ++field) {
        const std::size_t end = line.find('\t', begin);
        // After a trailing tab begin equals the line's size, and substr then yields an empty field
        // instead of throwing.
        std::string text = line.substr(begin, end == std::string::npos ? end : end - begin);
        if (field < 2)
            split.texts.push_back(std::move(text));
        else
            split.eps = std::move(text);
        if (end == std::string::npos)
            return split;
        begin = end + 1;
    }
    // The fourth field runs to the end of the line, further tabs included.
    split.function = line.substr(begin);
    return split;
}

void PrintSweepLine(std::ostream& out, std::int64_t number, const std::string& line,
                    const VariantTexts& defaults, char separator, MethodSet methods) {
    const SweepLine split = SplitSweepLine(line);
    const std::vector<std::string>& texts = split.texts;
    // A tabbed line always yields two texts, so this catches blank-separated ones: an empty line
    // gives 0, "1 2 3" gives 3.
    if (texts.size() != 2) {
        PrintLineMessage(out, number, line, "ожидаются два текста");
        return;
    }
    VariantTexts variant = defaults;
    // A blank Eps keeps the sweep's default, while a fourth field, even an empty one, replaces the
    // default formula.
    if (split.eps && !platform::TrimBlanks(*split.eps).empty())
        variant.eps = *split.eps;
    if (split.function)
        variant.function = split.function;
    PrintCsvRows(out, number, texts[0], texts[1], variant,
                 RunSegment(texts[0], texts[1], variant, separator, false, true, methods).result);
}

void PrintOverlongSweepLine(std::ostream& out, std::int64_t number) {
    // The line's own text is left out of the row; only its number and the limit are printed.
    PrintLineMessage(out, number, "",
                     "строка длиннее " + std::to_string(kLongestSweepLine) + " байт");
}

} // namespace korvane
