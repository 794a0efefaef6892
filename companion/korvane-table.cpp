// SPDX-License-Identifier: GPL-3.0-or-later
// korvane-table: the search run of the window, printed. For tabulating many segments from
// scripts, for teaching, and as the program's end-to-end test surface.
//
//   korvane-table [--exact] [--trace | --csv] [--plot FILE [--size WxH]] A B
//   korvane-table --sweep FILE
//
// A and B are the texts of the two fields, exactly as typed. On stdout: the report's two lines
// when it is shown, then the result table, row 0 to row 3, the five cells of a row joined by
// TAB. A message goes to stderr, and the exit status is then 1. --exact writes each number cell
// as the double in round-trip form (%.17g) instead of the number text. --trace adds one block
// per method with each of its steps; --csv prints, in place of the table, a CSV line per
// method; --plot draws J and the methods' iterates into an SVG or PNG file; --sweep runs every
// pair of texts of a file (- for stdin) into one CSV table.

#include "companion/MethodPlot.h"
#include "companion/TableOutput.h"
#include "companion/TeachingText.h"
#include "window/RegionalSeparator.h"

#include <QtGui/QGuiApplication>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

namespace korvane {

namespace {

constexpr const char* kUsage = "usage: korvane-table [--exact] [--trace | --csv] [--plot FILE "
                               "[--size WxH]] A B | korvane-table --sweep FILE\n";

struct Options {
    bool exact = false;
    bool trace = false;
    bool csv = false;
    std::optional<std::string> sweep;
    std::optional<std::string> plot;
    std::optional<PlotSize> size;
    std::vector<std::string> texts;
};

std::optional<PlotSize> ParseSize(std::string_view text) {
    PlotSize size;
    char tail = 0;
    const std::string copy(text);
    if (std::sscanf(copy.c_str(), "%dx%d%c", &size.width, &size.height, &tail) != 2 ||
        size.width < 320 || size.height < 240 || size.width > 8000 || size.height > 8000)
        return std::nullopt;
    return size;
}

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
        } else if (option == "--plot" && !options.plot && index + 1 < argc) {
            options.plot = argv[++index];
        } else if (option == "--size" && !options.size && index + 1 < argc) {
            options.size = ParseSize(argv[++index]);
            if (!options.size)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    for (; index < argc; ++index)
        options.texts.emplace_back(argv[index]);
    if (options.sweep)
        return !options.exact && !options.trace && !options.csv && !options.plot && !options.size &&
                       options.texts.empty()
                   ? std::optional(options)
                   : std::nullopt;
    if (options.texts.size() != 2 || (options.trace && options.csv) ||
        (options.size && !options.plot))
        return std::nullopt;
    return options;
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

int Sweep(const std::string& path, char separator) {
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
        PrintSweepLine(std::cout, number, line, SweepTexts(line), separator);
    }
    return 0;
}

} // namespace

} // namespace korvane

int main(int argc, char** argv) {
    using namespace korvane;
    const std::optional<Options> options = ParseArguments(argc, argv);
    if (!options) {
        std::cerr << kUsage;
        return 2;
    }
    const char separator = RegionalSeparator();
    if (options->sweep)
        return Sweep(*options->sweep, separator);

    const SegmentRun run = PrintSegment(
        std::cout, options->texts[0], options->texts[1],
        {options->exact, options->trace, options->csv, options->plot.has_value()}, separator);
    std::cout.flush();
    int status = run.messages.shown.empty() ? 0 : 1;
    if (options->plot) {
        // drawn off screen: the companion needs no display
        qputenv("QT_QPA_PLATFORM", "offscreen");
        int qtArgc = 1;
        char* qtArgv[] = {argv[0], nullptr};
        const QGuiApplication application(qtArgc, qtArgv);
        const std::string error =
            WritePlot(run.result, *options->plot, options->size.value_or(PlotSize{}), separator);
        if (!error.empty()) {
            std::cerr << "korvane-table: " << error << '\n';
            status = 2;
        }
    }
    for (const std::string& message : run.messages.shown)
        std::cerr << message << '\n';
    return status;
}
