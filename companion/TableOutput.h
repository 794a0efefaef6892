// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "run/USearchRun.h"
#include "run/VariantRun.h"
#include "words/TeachingText.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace korvane {

// korvane-table's outputs of one pair of texts: one search run, and what is printed of it. Every
// number and every trace printed comes from that one run.

// The four things of one run, as the run left them, and its result.
struct SegmentRun {
    PlainResultTable table;
    PlainReport report;
    PlainMessageOutput messages;
    RunResult result;
};

struct TableOutputs {
    bool exact = false;     // the number cells as doubles in round-trip form
    bool trace = false;     // a block per method after the table
    bool csv = false;       // CSV lines in place of the table
    bool plot = false;      // the traces are kept for a plot
    VariantTexts variant{}; // the student's function, Eps and δ, where given
    // the methods run: those beyond the four add a cell a row each, and their lines
    MethodSet methods = kWindowMethods;
};

// Runs the search once on the texts, as the window would with this separator, and prints to out
// what the outputs ask for: the report's lines when it is shown and the table, its cells joined
// by TAB, or the CSV table; then the traces. Each row of the table holds a cell per method run,
// in the order of their cards.
SegmentRun PrintSegment(std::ostream& out, const std::string& textA, const std::string& textB,
                        const TableOutputs& outputs, char separator);

// The variant fields of a run's CSV rows: empty for J's own run.
CsvVariant CsvVariantOf(const VariantTexts& variant, const RunResult& run);

// One line of a sweep file: A and B, and with TABs optionally Eps (empty: the default) and then
// the formula, the rest of the line; without TABs exactly two texts separated by spaces.
struct SweepLine {
    std::vector<std::string> texts; // A and B
    std::optional<std::string> eps;
    std::optional<std::string> function;
};
SweepLine SplitSweepLine(const std::string& line);

// The CSV rows of one line's run, its fields in place of the defaults' Eps and function; or a
// row that says that the line does not hold two texts. The run computes the methods given.
void PrintSweepLine(std::ostream& out, std::int64_t number, const std::string& line,
                    const VariantTexts& defaults, char separator,
                    MethodSet methods = kWindowMethods);

// The longest line of a sweep, its end of line excluded: room for the texts, an Eps and a formula
// many times over, and a bound on what one line costs.
inline constexpr std::size_t kLongestSweepLine = 65536;

// The row of a line longer than kLongestSweepLine, which says so; its texts are left out.
void PrintOverlongSweepLine(std::ostream& out, std::int64_t number);

} // namespace korvane
