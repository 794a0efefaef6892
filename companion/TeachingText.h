// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/StringList.h"
#include "window/USearchRun.h"

#include <string>

namespace korvane {

// The texts of korvane-table's teaching outputs: the trace of a method, and the CSV table,
// written from the numbers of a traced search run.

// A double in round-trip form, with a point.
std::string ExactText(double value);

// Why the method of a column ended, in words: its end, or where it failed.
std::string EndText(const ColumnResult& column);

// One block of a column: a heading with the method and the segment searched, one line per
// record in the same format for every method, and a closing line with the result, the
// evaluations by kind and the end. A long start-up search shows its first and last tests with
// the number of moves in between.
platform::StringList TraceBlock(const ColumnResult& column, Segment searched);

// The header line of the CSV table, and one field quoted as CSV needs it.
std::string CsvHeader();
std::string CsvField(const std::string& text);

// The CSV rows of the run on one pair of texts: a row per method that ran, up to the one that
// failed; a run that ended before the methods gives one row with its message, or with the
// report's outcome line where the function is not unimodal.
platform::StringList CsvRows(int line, const std::string& textA, const std::string& textB,
                             const RunResult& run);

} // namespace korvane
