// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/StringList.h"
#include "run/USearchRun.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// The texts of korvane-table's teaching outputs: the trace of a method, and the CSV table,
// written from the numbers of a traced search run.

// A double in round-trip form, with a point.
std::string ExactText(double value);

// The error |u - 1| of a point, with three decimals in exponent form.
std::string ErrorText(double estimate);

// The error |u - u*| from the reference minimiser of a student's function; "—" where none is
// known.
std::string ErrorText(double estimate, std::optional<double> reference);

// "|u-1|" for J, "|u-u*|" for a student's function.
std::string ErrorName(FunctionSymbol symbol);

// An arithmetic fault in words: "деление на ноль".
std::string FaultWords(platform::FaultKind kind);

// The pieces of a record's line in a trace: what the record is ("шаг 3"), the values with their
// names, L, the rule that fired, the point the method would return now and its error.
struct TraceLineParts {
    std::string phase;
    std::string values;
    std::string length;
    std::string rule;
    std::string estimate;
    std::string error;
    std::string errorName = "|u-1|";
};
// The error of a student's function is measured from the reference minimiser.
TraceLineParts RecordParts(const RecordedStep& step, FunctionSymbol symbol = FunctionSymbol::J,
                           std::optional<double> reference = std::nullopt);
std::string TraceLine(const TraceLineParts& parts);

// The lines of a trace between its heading and its closing line: each shows a record, or, with
// leftOut moves, stands for the start-up tests left out of a long search from that record on.
struct TraceEntry {
    std::size_t record;
    std::size_t leftOut;
};
std::vector<TraceEntry> TraceEntries(const MethodTrace& trace);
// The same entries told one by one, for a trace too long to list them at once.
void ForEachTraceEntry(const MethodTrace& trace,
                       const std::function<void(const TraceEntry&)>& take);
std::string LeftOutLine(std::size_t leftOut);
std::string ClosingLine(const ColumnResult& column, Segment searched);

// Why the method of a column ended, in words: its end, or where it failed.
std::string EndText(const ColumnResult& column);

// One block of a column: a heading with the method and the segment searched, one line per
// record in the same format for every method, and a closing line with the result, the
// evaluations by kind and the end. A long start-up search shows its first and last tests with
// the number of moves in between.
platform::StringList TraceBlock(const ColumnResult& column, Segment searched);

// The header line of the CSV table, and one field quoted as CSV needs it, as valid UTF-8 (an
// ill-formed byte becomes U+FFFD) with its control and direction characters escaped
// (platform::EscapedText). A text is otherwise kept as typed: one that begins with = may be
// read as a formula by a spreadsheet.
std::string CsvHeader();
std::string CsvField(const std::string& text);

// The fields of a row in CsvHeader().
inline constexpr std::size_t kCsvFields = 18;

// The variant a row ran, as given: Eps and the function as typed, δ as it ran; all three empty
// for J's own run.
struct CsvVariant {
    std::string eps;
    std::string delta;
    std::string function;
};

// A row of CSV fields, each already quoted where it needs to be.
std::string Joined(const platform::StringList& fields);

// The first fields of a row: the line's number, its texts and its variant.
platform::StringList CsvStart(std::int64_t line, const std::string& textA, const std::string& textB,
                              const CsvVariant& variant);

// The CSV rows of the run on one pair of texts: a row per method that ran, up to the one that
// failed; a run that ended before the methods gives one row with its message, or with the
// report's outcome line where the function is not unimodal.
platform::StringList CsvRows(std::int64_t line, const std::string& textA, const std::string& textB,
                             const CsvVariant& variant, const RunResult& run);

// A rule of a method's step record, in words, said of the function named by symbol.
std::string RuleText(Rule rule, FunctionSymbol symbol);

// What a recorded value is, in words: "x1", "J(x1)", "J'(u)" for J, "f(x1)", "f'(u)" for a
// student's function.
std::string RoleText(ValueRole role, FunctionSymbol symbol);

} // namespace korvane
