// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "companion/MethodTrace.h"
#include "platform/StringList.h"

#include <string>
#include <string_view>

namespace korvane {

// The texts of korvane-table's teaching outputs: the trace of a method, and the CSV table.

// A double in round-trip form, with a point.
std::string ExactText(double value);

// One block: a heading with the method and its segment, one line per record in the same format
// for every method, and a closing line with the result, the evaluations by kind and the end. A
// long start-up search shows its first and last tests with the number of moves in between.
platform::StringList TraceBlock(const MethodTrace& trace, const std::string& methodName);

// The header line of the CSV table, and one field quoted as CSV needs it.
std::string CsvHeader();
std::string CsvField(const std::string& text);

// The CSV rows of one pair of texts: a row per method that ran, up to the one that failed; a
// run that ended before the methods gives one row with its message, or with the report's
// outcome line where the function is not unimodal.
platform::StringList CsvRows(int line, const std::string& textA, const std::string& textB);

// A rule of a method's step record, in words.
std::string_view RuleText(Rule rule);

} // namespace korvane
