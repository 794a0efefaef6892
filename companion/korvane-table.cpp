// korvane-table: the search run of the window, printed. For tabulating many segments from
// scripts, for teaching, and as the program's end-to-end test surface.
//
//   korvane-table [--exact] [--trace | --csv] A B
//   korvane-table --sweep FILE
//
// A and B are the texts of the two fields, exactly as typed. On stdout: the report's two lines
// when it is shown, then the result table, row 0 to row 3, the five cells of a row joined by
// TAB. A message goes to stderr, and the exit status is then 1. --exact writes each number cell
// as the double in round-trip form (%.17g) instead of the number text. --trace adds one block
// per method with each of its steps; --csv prints, in place of the table, a CSV line per
// method; --sweep runs every pair of texts of a file (- for stdin) into one CSV table.

#include "companion/MethodTrace.h"
#include "companion/TeachingText.h"
#include "window/USearchRun.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: korvane-table [--exact] [--trace | --csv] A B | korvane-table --sweep FILE\n";

struct Options {
    bool exact = false;
    bool trace = false;
    bool csv = false;
    std::optional<std::string> sweep;
    std::vector<std::string> texts;
};

// A leading "--" marks an option: no number text begins with two signs. Options come first.
std::optional<Options> ParseArguments(int argc, char** argv) {
    Options options;
    int index = 1;
    for (; index < argc && std::string_view(argv[index]).starts_with("--"); ++index) {
        const std::string_view option = argv[index];
        bool* flag = option == "--exact"   ? &options.exact
                     : option == "--trace" ? &options.trace
                     : option == "--csv"   ? &options.csv
                                           : nullptr;
        if (flag) {
            if (*flag)
                return std::nullopt;
            *flag = true;
        } else if (option == "--sweep" && !options.sweep && index + 1 < argc) {
            options.sweep = argv[++index];
        } else {
            return std::nullopt;
        }
    }
    for (; index < argc; ++index)
        options.texts.emplace_back(argv[index]);
    if (options.sweep)
        return !options.exact && !options.trace && !options.csv && options.texts.empty()
                   ? std::optional(options)
                   : std::nullopt;
    if (options.texts.size() != 2 || (options.trace && options.csv))
        return std::nullopt;
    return options;
}

std::string RoundTripText(double value) {
    return ExactText(value);
}

// One line of a sweep file: two texts separated by a TAB, or, without a TAB, by spaces.
std::vector<std::string> SweepTexts(const std::string& line) {
    std::vector<std::string> texts;
    if (line.find('\t') != std::string::npos) {
        std::size_t begin = 0;
        for (std::size_t end; (end = line.find('\t', begin)) != std::string::npos; begin = end + 1)
            texts.push_back(line.substr(begin, end - begin));
        texts.push_back(line.substr(begin));
        return texts;
    }
    std::istringstream words(line);
    for (std::string word; words >> word;)
        texts.push_back(word);
    return texts;
}

int Sweep(const std::string& path) {
    std::ifstream file;
    if (path != "-") {
        file.open(path);
        if (!file) {
            std::cerr << "korvane-table: cannot read " << path << '\n';
            return 2;
        }
    }
    std::istream& in = path == "-" ? std::cin : file;
    std::cout << CsvHeader() << '\n';
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == '#')
            continue;
        const std::vector<std::string> texts = SweepTexts(line);
        if (texts.size() != 2) {
            std::cout << number << ',' << CsvField(line) << ",,,,,,,,,,,,,"
                      << CsvField("ожидаются два текста") << '\n';
            continue;
        }
        for (const std::string& row : CsvRows(number, texts[0], texts[1]))
            std::cout << row << '\n';
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = ParseArguments(argc, argv);
    if (!options) {
        std::cerr << kUsage;
        return 2;
    }
    if (options->sweep)
        return Sweep(*options->sweep);

    const PlainInputTexts inputs(options->texts[0], options->texts[1]);
    PlainResultTable table;
    PlainReport report;
    PlainMessageOutput messages;
    FillHeaders(table);
    const RunOutcome outcome = SearchRun(
        {inputs, table, report, messages, options->exact ? RoundTripText : NumberCellText});

    if (options->csv) {
        std::cout << CsvHeader() << '\n';
        for (const std::string& row : CsvRows(1, inputs.a, inputs.b))
            std::cout << row << '\n';
    } else {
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
    }
    if (options->trace &&
        (outcome.end == RunEnd::AllMethodsDone || outcome.end == RunEnd::FailedInColumn)) {
        const int lastColumn =
            outcome.end == RunEnd::FailedInColumn ? outcome.failedColumn : kGridColumns - 1;
        for (int column = 1; column <= lastColumn; ++column) {
            std::cout << '\n';
            const MethodTrace trace = TraceColumn(column, outcome.searchedA, outcome.searchedB);
            for (const std::string& line : TraceBlock(trace, table.Cell(column, 0)))
                std::cout << line << '\n';
        }
    }
    std::cout.flush();
    for (const std::string& message : messages.shown)
        std::cerr << message << '\n';
    return messages.shown.empty() ? 0 : 1;
}
