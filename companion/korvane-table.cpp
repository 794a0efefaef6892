// korvane-table: the search run of the window, printed. For tabulating many segments from
// scripts, and as the program's end-to-end test surface.
//
//   korvane-table [--exact] A B
//
// A and B are the texts of the two fields, exactly as typed. On stdout: the report's two lines
// when it is shown, then the result table, row 0 to row 3, the five cells of a row joined by
// TAB. A message goes to stderr, and the exit status is then 1. --exact writes each number cell
// as the double in round-trip form (%.17g) instead of the number text.

#include "window/USearchRun.h"

#include <cstdio>
#include <iostream>
#include <string_view>

namespace {

std::string RoundTripText(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

} // namespace

int main(int argc, char** argv) {
    // A leading "--" marks an option: no number text begins with two signs.
    const bool exact = argc > 1 && std::string_view(argv[1]) == "--exact";
    const int first = exact ? 2 : 1;
    if (argc - first != 2 || std::string_view(argv[1]).starts_with("--") != exact) {
        std::cerr << "usage: korvane-table [--exact] A B\n";
        return 2;
    }

    const PlainInputTexts inputs(argv[first], argv[first + 1]);
    PlainResultTable table;
    PlainReport report;
    PlainMessageOutput messages;
    FillHeaders(table);
    SearchRun({inputs, table, report, messages, exact ? RoundTripText : NumberCellText});

    if (report.shown)
        for (const std::string& line : report.lines)
            std::cout << line << '\n';
    for (int row = 0; row < kGridRows; ++row) {
        for (int column = 0; column < kGridColumns; ++column) {
            if (column > 0)
                std::cout << '\t';
            std::cout << table.Cell(column, row);
        }
        std::cout << '\n';
    }
    std::cout.flush();
    for (const std::string& message : messages.shown)
        std::cerr << message << '\n';
    return messages.shown.empty() ? 0 : 1;
}
