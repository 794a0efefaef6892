// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "run/USearchRun.h"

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
    bool exact = false; // the number cells as doubles in round-trip form
    bool trace = false; // a block per method after the table
    bool csv = false;   // CSV lines in place of the table
    bool plot = false;  // the traces are kept for a plot
};

// Runs the search once on the texts, as the window would with this separator, and prints to out
// what the outputs ask for: the report's lines when it is shown and the table, its cells joined
// by TAB, or the CSV table; then the traces.
SegmentRun PrintSegment(std::ostream& out, const std::string& textA, const std::string& textB,
                        const TableOutputs& outputs, char separator);

// One line of a sweep file, already split into its texts: the CSV rows of their run, or a row
// that says that the line does not hold two texts.
void PrintSweepLine(std::ostream& out, int number, const std::string& line,
                    const std::vector<std::string>& texts, char separator);

} // namespace korvane
