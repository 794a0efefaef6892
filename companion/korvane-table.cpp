// SPDX-License-Identifier: GPL-3.0-or-later
// korvane-table: the search run of the window, printed. For tabulating many segments from
// scripts, for teaching, and as the program's end-to-end test surface.
//
//   korvane-table [--exact] [--trace | --csv] [--plot FILE] [--plot-convergence FILE]
//                 [--size WxH] [--report FILE [--student TEXT] [--group TEXT] [--variant TEXT]]
//                 [VARIANT] [--] A B
//   korvane-table --sweep FILE [VARIANT]
//   korvane-table --compare-eps LIST [--plot-compare FILE] [--plot FILE]
//                 [--plot-convergence FILE] [--size WxH] [VARIANT without --delta] [--] A B
//   VARIANT: [--function TEXT [--anyway]] [--eps TEXT] [--delta TEXT]
//   --fibonacci, with any of them: the Fibonacci method after the four, a sixth cell in each row
//   --brent, with any of them: Brent's method after those, a cell after theirs in each row
//   korvane-table --help | --version
//
// A and B are the texts of the two fields, exactly as typed. On stdout: the report's two lines
// when it is shown, then the result table, row 0 to row 3, the five cells of a row joined by
// TAB. A message goes to stderr, and the exit status is then 1. --exact writes each number cell
// as the double in round-trip form (%.17g) instead of the number text. --trace adds one block
// per method with each of its steps; --csv prints, in place of the table, a CSV line per
// method; --plot draws the function (J, or the student's f) and the methods' iterates into an
// SVG or PNG file, --plot-convergence the methods' convergence; --report writes a lab report with
// the steps, the plots and the comparison across Eps as XHTML or PDF; --sweep runs every pair of
// texts of a file (- for stdin) into one CSV table. --function runs a student's own function in
// place of J, --eps and --delta their own Eps and δ. --compare-eps prints, in place of the table,
// the methods compared across a list of Eps as CSV, and --plot-compare draws their evaluations
// against lg Eps. Wrong arguments give status 2, a file or stdout that cannot be read or written,
// or memory that ran out, status 3.

#include "companion/PlotModule.h"
#include "companion/TableOutput.h"
#include "files/SaveWhole.h"
#include "formula/Formula.h"
#include "platform/AppIdentity.h"
#include "platform/Exhaustion.h"
#include "platform/Utf8.h"
#include "regional/RegionalSeparator.h"
#include "report/ReportText.h"
#include "run/CompareEps.h"
#include "view/CompareFromRun.h"
#include "view/StudyFromRun.h"
#include "words/CompareText.h"
#include "words/TeachingText.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

namespace korvane {

namespace {

// One meaning per exit status.
constexpr int kDone = 0;
constexpr int kRunMessage = 1; // the run ended with a message
constexpr int kUsageError = 2;
constexpr int kInputOutputFailure = 3;

constexpr const char* kUsage =
    "usage: korvane-table [--exact] [--trace | --csv] [--plot FILE] [--plot-convergence FILE] "
    "[--size WxH] [--] A B | korvane-table --sweep FILE | korvane-table --compare-eps LIST "
    "[--plot-compare FILE] [--] A B\n";

std::string SizeText(PlotSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

std::string HelpText() {
    return "usage: korvane-table [--exact] [--trace | --csv] [--plot FILE]\n"
           "                     [--plot-convergence FILE] [--size WxH]\n"
           "                     [--report FILE [--student TEXT] [--group TEXT]\n"
           "                     [--variant TEXT]] [--] A B\n"
           "   or: korvane-table --sweep FILE\n"
           "   or: korvane-table --compare-eps LIST [--plot-compare FILE] [--plot FILE]\n"
           "                     [--plot-convergence FILE] [--size WxH] [--] A B\n"
           "All three take a student's variant before the texts:\n"
           "       [--function TEXT [--anyway]] [--eps TEXT] [--delta TEXT]\n"
           "--compare-eps without --delta, and --eps only for the run that --plot and\n"
           "--plot-convergence draw.\n"
           "Runs the search of the Korvane window on the texts A and B of its fields a and\n"
           "b and prints what the window shows: the report's two lines, when it is shown,\n"
           "and the result table, a row a line, its cells joined by TAB. A run that ends\n"
           "with a message writes the message to stderr. A and B are read as the window\n"
           "reads them, with the decimal separator of the regional settings (LC_ALL,\n"
           "LC_NUMERIC, LANG). A student's variant adds a third line to the report, Eps and\n"
           "δ; a method that faults on its function ends alone, and the run still ends with\n"
           "status 0.\n"
           "\n"
           "  --exact       write each number cell as the double in round-trip form (%.17g)\n"
           "  --trace       add a block per method with each of its steps\n"
           "  --csv         print a CSV line per method in place of the table\n"
           "  --fibonacci   add the Fibonacci method after the four: a sixth cell in each\n"
           "                row of the table, and its line, trace block and iterates in the\n"
           "                other outputs; with --sweep too\n"
           "  --brent       add Brent's method after the others: a cell after theirs in\n"
           "                each row of the table (the seventh with --fibonacci), and its\n"
           "                line, trace block and iterates in the other outputs; with\n"
           "                --sweep too\n"
           "  --plot FILE   draw the function (J, or f with --function) and the methods'\n"
           "                iterates into FILE, SVG or PNG by its name\n"
           "  --plot-convergence FILE\n"
           "                draw the error |u - u*| of the methods and the length of what\n"
           "                each holds against the evaluations into FILE, SVG or PNG by its\n"
           "                name; u* is the minimiser on the segment searched (1 for J\n"
           "                where 1 lies in it, else the nearer end)\n"
           "  --size WxH    the plots' size in pixels, " +
           SizeText(kSmallestPlot) + " to " + SizeText(kLargestPlot) +
           "\n"
           "                (default " +
           SizeText(PlotSize{}) +
           ")\n"
           "  --report FILE write a lab report into FILE, XHTML for .html or .htm, PDF (A4)\n"
           "                for .pdf: the variant, the results, every method's steps (a long\n"
           "                table shortened to its first and last rows), both plots and the\n"
           "                methods compared across Eps 1E-1 to 1E-7, or across the list of\n"
           "                --compare-eps, whose report is of the run at --eps\n"
           "  --student TEXT, --group TEXT, --variant TEXT\n"
           "                the student's name, group and variant number on the report\n"
           "  --sweep FILE  run every line of FILE (- for stdin) into one CSV table: two\n"
           "                texts separated by spaces, or by TABs A, B, then optionally Eps\n"
           "                (empty: the default) and the function, the rest of the line; a\n"
           "                line is at most " +
           std::to_string(kLongestSweepLine) +
           " bytes\n"
           "  --function TEXT\n"
           "                minimise the function TEXT of u (or x) instead of J, such as\n"
           "                \"(u - 2)^2\": numbers, u or x, pi, e, + - * / ^, implicit\n"
           "                multiplication (3u, 2(u+1)) and sqrt exp ln log lg log10 sin\n"
           "                cos tg tan ctg arcsin arccos arctg atan sh sinh ch cosh th tanh\n"
           "                abs; the segment is checked by f and the sign of f' instead of\n"
           "                J's check\n"
           "  --anyway      with --function, run the methods even where that check fails\n"
           "  --eps TEXT    the accuracy Eps, read as A and B are, at least 1E-12 (default\n"
           "                0.01)\n"
           "  --delta TEXT  the distance δ of halving's trial points, positive and below Eps\n"
           "                (default Eps/10, or 0.001 with the default Eps)\n"
           "  --compare-eps LIST\n"
           "                in place of the table, run the methods once for each Eps of\n"
           "                LIST, texts separated by spaces, each read as --eps is, with\n"
           "                δ = Eps/10, and print a CSV line per method and Eps in the order\n"
           "                of LIST: method,Eps,steps,J evaluations,J' evaluations,\n"
           "                J'' evaluations,u,J(u),error,end,message; error is |u - u*|, and\n"
           "                an Eps whose run ends with a message gets one line with the\n"
           "                message. With --plot or --plot-convergence, those draw the one\n"
           "                run of A and B at --eps\n"
           "  --plot-compare FILE\n"
           "                with --compare-eps, draw the evaluations of J, J' and J''\n"
           "                together of each method against lg Eps, with the theory's lines\n"
           "                of halving and the golden section (and the Fibonacci method,\n"
           "                with --fibonacci) faint, into FILE, SVG or PNG by its name\n"
           "  --help        print this help and exit\n"
           "  --version     print the version and exit\n"
           "  --            end the options: the texts that follow may begin with --\n"
           "A text that begins with one minus sign, such as -5, is a text, not an option.\n"
           "\n"
           "Exit status:\n"
           "  0  done\n"
           "  1  the run ended with a message (or, with a plot or a report, no method ran)\n"
           "  2  wrong arguments\n"
           "  3  a file, the standard input or the standard output could not be read or\n"
           "     written, or the memory ran out\n"
           "\n"
           "Report bugs to: " +
           std::string(kBugAddress) + "\n" + kAppName + " home page: <" + kHomePage + ">\n";
}

std::string VersionText() {
    return std::string("korvane-table (") + kAppName + ") " + kAppVersion +
           "\n"
           "Copyright (C) 2026 The Korvane developers\n"
           "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

// The options that add a method after the four, and the method each adds.
struct MethodOption {
    std::string_view name;
    MethodId method;
};
constexpr MethodOption kMethodOptions[] = {{"--fibonacci", MethodId::Fibonacci},
                                           {"--brent", MethodId::Brent}};

struct Options {
    bool help = false;
    bool version = false;
    bool exact = false;
    bool trace = false;
    bool csv = false;
    std::optional<std::string> sweep;
    std::optional<std::string> plot;
    std::optional<std::string> plotConvergence;
    std::optional<std::string> report;
    std::optional<std::string> student;
    std::optional<std::string> group;
    std::optional<std::string> variantNumber;
    std::optional<std::string> sizeText;
    std::optional<std::string> function;
    std::optional<std::string> eps;
    std::optional<std::string> delta;
    std::optional<std::string> compareEps;
    std::optional<std::string> plotCompare;
    bool anyway = false;
    // per one of kMethodOptions, whether it was given
    bool addedMethods[std::size(kMethodOptions)] = {};
    PlotKind plotKind = PlotKind::Svg;
    PlotKind convergenceKind = PlotKind::Svg;
    ReportFormat reportFormat = ReportFormat::Html;
    PlotKind compareKind = PlotKind::Svg;
    // the Eps of --compare-eps, in its order
    std::vector<std::string> compareList;
    std::optional<PlotSize> size;
    std::vector<std::string> texts;

    // The four, and those the options add.
    MethodSet Methods() const {
        MethodSet methods = kWindowMethods;
        for (std::size_t i = 0; i < std::size(kMethodOptions); ++i)
            if (addedMethods[i])
                methods = methods.With(kMethodOptions[i].method);
        return methods;
    }
};

// The flag of an option that adds a method, or null.
bool* MethodFlag(Options& options, std::string_view name) {
    for (std::size_t i = 0; i < std::size(kMethodOptions); ++i)
        if (kMethodOptions[i].name == name)
            return &options.addedMethods[i];
    return nullptr;
}

std::optional<int> Dimension(std::string_view& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data())
        return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

// WxH in decimal digits, within the sizes at which the picture is drawn correctly.
std::string ParseSize(const std::string& text, std::optional<PlotSize>& size) {
    std::string_view rest = text;
    const std::optional<int> width = rest.starts_with('-') ? std::nullopt : Dimension(rest);
    const bool times = width && rest.starts_with('x');
    if (times)
        rest.remove_prefix(1);
    const std::optional<int> height =
        times && !rest.starts_with('-') ? Dimension(rest) : std::nullopt;
    if (!height || !rest.empty())
        return "--size needs WxH, got '" + text + "'";
    if (*width < kSmallestPlot.width || *height < kSmallestPlot.height ||
        *width > kLargestPlot.width || *height > kLargestPlot.height)
        return "--size needs WxH from " + SizeText(kSmallestPlot) + " to " +
               SizeText(kLargestPlot) + ", got '" + text + "'";
    size = PlotSize{*width, *height};
    return "";
}

// A file name as Qt holds it, where it holds it whole: Qt takes file names as UTF-8, and would
// write another file for a name that is not.
std::optional<QString> QtFileName(const std::string& path) {
    const QString name = QFile::decodeName(path.c_str());
    return QFile::encodeName(name).toStdString() == path ? std::optional(name) : std::nullopt;
}

struct OutputFile {
    const char* option;
    std::string path;
};

// What is wrong where two of the outputs would write one file, or an empty text.
std::string SameFileError(const std::vector<OutputFile>& outputs) {
    for (std::size_t i = 0; i < outputs.size(); ++i)
        for (std::size_t j = i + 1; j < outputs.size(); ++j)
            if (SameFile(QByteArray::fromStdString(outputs[i].path),
                         QByteArray::fromStdString(outputs[j].path)))
                return std::string(outputs[i].option) + " and " + outputs[j].option +
                       " name the same file '" + outputs[i].path + "'";
    return "";
}

// Options come first, each an argument that begins with "--" (no number text begins with two
// signs), their values as the next argument or after '='; "--" ends them. Returns the options,
// or nothing with what is wrong in `error`.
std::optional<Options> ParseArguments(int argc, char** argv, std::string& error) {
    Options options;
    bool optionsEnded = false;
    int index = 1;
    for (; index < argc; ++index) {
        const std::string_view argument = argv[index];
        if (argument == "--") {
            optionsEnded = true;
            ++index;
            break;
        }
        if (!argument.starts_with("--"))
            break;
        const std::size_t equals = argument.find('=');
        const std::string name(argument.substr(0, equals));
        bool* flag = name == "--help"      ? &options.help
                     : name == "--version" ? &options.version
                     : name == "--exact"   ? &options.exact
                     : name == "--trace"   ? &options.trace
                     : name == "--csv"     ? &options.csv
                     : name == "--anyway"  ? &options.anyway
                                           : MethodFlag(options, name);
        std::optional<std::string>* value = name == "--sweep"  ? &options.sweep
                                            : name == "--plot" ? &options.plot
                                            : name == "--plot-convergence"
                                                ? &options.plotConvergence
                                            : name == "--report"       ? &options.report
                                            : name == "--student"      ? &options.student
                                            : name == "--group"        ? &options.group
                                            : name == "--variant"      ? &options.variantNumber
                                            : name == "--size"         ? &options.sizeText
                                            : name == "--function"     ? &options.function
                                            : name == "--eps"          ? &options.eps
                                            : name == "--delta"        ? &options.delta
                                            : name == "--compare-eps"  ? &options.compareEps
                                            : name == "--plot-compare" ? &options.plotCompare
                                                                       : nullptr;
        if (!flag && !value) {
            error = "unknown option '" + std::string(argument) + "'";
            return std::nullopt;
        }
        if (flag ? *flag : value->has_value()) {
            error = name + " given twice";
            return std::nullopt;
        }
        if (flag && equals != std::string_view::npos) {
            error = name + " takes no value, got '" + std::string(argument) + "'";
            return std::nullopt;
        }
        if (flag) {
            *flag = true;
            // the help and the version are what was asked for, whatever follows
            if (options.help || options.version)
                return options;
        } else if (equals != std::string_view::npos) {
            *value = std::string(argument.substr(equals + 1));
        } else if (index + 1 < argc) {
            *value = argv[++index];
        } else {
            error = name + (name == "--size"                       ? " needs WxH"
                            : name == "--function"                 ? " needs a formula"
                            : name == "--eps" || name == "--delta" ? " needs a number"
                            : name == "--compare-eps"              ? " needs a list of Eps"
                            : name == "--student" || name == "--group" || name == "--variant"
                                ? " needs a text"
                                : " needs a file name");
            return std::nullopt;
        }
    }
    for (; index < argc; ++index) {
        if (!optionsEnded && std::string_view(argv[index]).starts_with("--")) {
            error = std::string(argv[index]) + " must come before the texts";
            return std::nullopt;
        }
        options.texts.emplace_back(argv[index]);
    }

    if (options.anyway && !options.function) {
        error = "--anyway needs --function";
        return std::nullopt;
    }
    if (options.function) {
        const auto parsed = Formula::Parse(*options.function, RegionalSeparator());
        if (const FormulaError* bad = std::get_if<FormulaError>(&parsed)) {
            error = "--function: " + bad->message;
            return std::nullopt;
        }
    }
    if (options.sweep) {
        const char* other = options.exact             ? "--exact"
                            : options.trace           ? "--trace"
                            : options.csv             ? "--csv"
                            : options.plot            ? "--plot"
                            : options.plotConvergence ? "--plot-convergence"
                            : options.report          ? "--report"
                            : options.student         ? "--student"
                            : options.group           ? "--group"
                            : options.variantNumber   ? "--variant"
                            : options.sizeText        ? "--size"
                            : options.compareEps      ? "--compare-eps"
                            : options.plotCompare     ? "--plot-compare"
                                                      : nullptr;
        if (other)
            error = std::string("--sweep cannot be combined with ") + other;
        else if (!options.texts.empty())
            error = "--sweep takes no texts, got '" + options.texts.front() + "'";
        return error.empty() ? std::optional(options) : std::nullopt;
    }
    if (options.compareEps) {
        // the list gives Eps and δ, and the comparison takes the table's place
        const char* other = options.delta   ? "--delta"
                            : options.csv   ? "--csv"
                            : options.trace ? "--trace"
                            : options.exact ? "--exact"
                                            : nullptr;
        options.compareList = SplitEpsList(*options.compareEps);
        if (other)
            error = std::string("--compare-eps cannot be combined with ") + other;
        else if (options.compareList.empty())
            error = "--compare-eps needs a list of Eps, got '" + *options.compareEps + "'";
        // its Eps is that of the one run the plots draw, which is made only for them
        else if (options.eps && !options.plot && !options.plotConvergence && !options.report)
            error = "--eps with --compare-eps needs --plot, --plot-convergence or --report";
    } else if (options.plotCompare) {
        error = "--plot-compare needs --compare-eps";
    }
    if (!error.empty())
        return std::nullopt;
    if (options.trace && options.csv)
        error = "--trace and --csv exclude each other";
    else if (options.sizeText && !options.plot && !options.plotConvergence && !options.plotCompare)
        error = "--size needs --plot, --plot-convergence or --plot-compare";
    else if (options.sizeText)
        error = ParseSize(*options.sizeText, options.size);
    for (const auto& [name, text] :
         {std::pair{"--student", &options.student}, std::pair{"--group", &options.group},
          std::pair{"--variant", &options.variantNumber}})
        if (error.empty() && *text && !options.report)
            error = std::string(name) + " needs --report";
    if (error.empty() && options.report) {
        if (const std::optional<ReportFormat> format = ReportFormatOfName(*options.report))
            options.reportFormat = *format;
        else
            error = "--report needs a file name ending in .html, .htm or .pdf, got '" +
                    *options.report + "'";
    }
    for (const auto& [name, path, kind] :
         {std::tuple{"--plot", &options.plot, &options.plotKind},
          std::tuple{"--plot-convergence", &options.plotConvergence, &options.convergenceKind},
          std::tuple{"--plot-compare", &options.plotCompare, &options.compareKind}}) {
        if (!error.empty() || !*path)
            continue;
        if (const std::optional<PlotKind> named = PlotKindOfName(**path))
            *kind = *named;
        else
            error = std::string(name) + " needs a file name ending in .svg or .png, got '" +
                    **path + "'";
    }
    if (error.empty()) {
        std::vector<OutputFile> outputs;
        if (options.plot)
            outputs.push_back({"--plot", *options.plot});
        if (options.plotConvergence)
            outputs.push_back({"--plot-convergence", *options.plotConvergence});
        if (options.plotCompare)
            outputs.push_back({"--plot-compare", *options.plotCompare});
        if (options.report)
            outputs.push_back({"--report", *options.report});
        error = SameFileError(outputs);
    }
    if (error.empty() && options.texts.size() != 2)
        error = "expected two texts A and B, got " + std::to_string(options.texts.size());
    return error.empty() ? std::optional(options) : std::nullopt;
}

// With stdout closed, the next file opened would take its place and receive the output: keep
// the place taken by a descriptor that cannot be written, so that writing fails and says so.
void ReserveStandardOutput() {
    if (fcntl(STDOUT_FILENO, F_GETFD) != -1 || errno != EBADF)
        return;
    const int descriptor = open("/dev/null", O_RDONLY);
    if (descriptor == STDIN_FILENO)
        dup2(descriptor, STDOUT_FILENO);
}

// stdout, written through write(2) so that the reason of the first failure is kept, whenever
// the failing write happens; after it nothing more is written. Takes the place of std::cout's
// buffer while it lives.
class StandardOutput : public std::streambuf {
public:
    StandardOutput() : replaced_(std::cout.rdbuf(this)) { setp(buffer_, buffer_ + sizeof buffer_); }
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;
    ~StandardOutput() override {
        Drain();
        std::cout.rdbuf(replaced_);
    }

    // Everything written so far, out; the reason it could not be, or 0.
    int Flush() {
        std::cout.flush();
        return error_;
    }

protected:
    int_type overflow(int_type c) override {
        if (!Drain())
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return Drain() ? 0 : -1; }

private:
    bool Drain() {
        for (const char* next = pbase(); next < pptr() && !error_;) {
            const ssize_t written =
                write(STDOUT_FILENO, next, static_cast<std::size_t>(pptr() - next));
            if (written >= 0)
                next += written;
            else if (errno != EINTR)
                error_ = errno;
        }
        setp(buffer_, buffer_ + sizeof buffer_);
        return !error_;
    }

    std::streambuf* replaced_;
    int error_ = 0;
    char buffer_[1 << 16];
};

// Ends the program with everything written to stdout, or with the reason it could not be.
int Finish(StandardOutput& output, int status) {
    if (const int reason = output.Flush()) {
        std::cerr << "korvane-table: write error: " << std::strerror(reason) << '\n';
        return kInputOutputFailure;
    }
    return status;
}

int CannotRead(const std::string& name, int reason) {
    std::cerr << "korvane-table: cannot read " << platform::EscapedText(name) << ": "
              << std::strerror(reason) << '\n';
    return kInputOutputFailure;
}

// The lines of a sweep file, read through a buffer of fixed size so that memory stays the same
// whatever the file holds. The byte order mark of the first line and a carriage return before
// the line feed are not part of a line. A line longer than kLongestSweepLine is said to be as
// soon as it is, before the rest of it is read past: a file without an end may never have one.
class SweepReader {
public:
    enum class Read { Line, Overlong, End, Failed };

    explicit SweepReader(int descriptor) : descriptor_(descriptor) { line_.reserve(kHeld); }
    SweepReader(const SweepReader&) = delete;
    SweepReader& operator=(const SweepReader&) = delete;

    Read Next() {
        line_.clear();
        while (true) {
            if (next_ == end_ && !Fill())
                return error_ ? Read::Failed : line_.empty() ? Read::End : Ended();
            const char* from = next_;
            const auto* newline = static_cast<const char*>(
                std::memchr(from, '\n', static_cast<std::size_t>(end_ - from)));
            const char* stop = newline ? newline : end_;
            next_ = newline ? newline + 1 : end_;
            if (passing_) {
                passing_ = !newline;
                continue;
            }
            if (static_cast<std::size_t>(stop - from) > kHeld - line_.size()) {
                // too long whatever is taken off its ends
                passing_ = !newline;
                first_ = false;
                return Read::Overlong;
            }
            line_.append(from, stop);
            if (newline)
                return Ended();
        }
    }
    const std::string& Line() const { return line_; }
    int Error() const { return error_; }

private:
    // the longest line with a byte order mark before it and a carriage return after it
    static constexpr std::size_t kHeld = 3 + kLongestSweepLine + 1;

    bool Fill() {
        while (!ended_) {
            const ssize_t got = read(descriptor_, buffer_, sizeof buffer_);
            if (got > 0) {
                next_ = buffer_;
                end_ = buffer_ + got;
                return true;
            }
            if (got == 0) {
                ended_ = true;
            } else if (errno != EINTR) {
                error_ = errno;
                ended_ = true;
            }
        }
        return false;
    }

    // The line that ended, at a line feed or at the end of the file.
    Read Ended() {
        if (first_ && line_.starts_with("\xEF\xBB\xBF"))
            line_.erase(0, 3);
        first_ = false;
        if (!line_.empty() && line_.back() == '\r')
            line_.pop_back();
        return line_.size() > kLongestSweepLine ? Read::Overlong : Read::Line;
    }

    int descriptor_;
    char buffer_[1 << 16];
    const char* next_ = buffer_;
    const char* end_ = buffer_;
    std::string line_;
    bool first_ = true;    // the first line is yet to end
    bool passing_ = false; // reading past the rest of a line too long
    bool ended_ = false;
    int error_ = 0;
};

struct ClosedAtEnd {
    int descriptor;
    ~ClosedAtEnd() {
        if (descriptor >= 0)
            close(descriptor);
    }
};

int Sweep(const std::string& path, const VariantTexts& variant, char separator, MethodSet methods) {
    const bool standardInput = path == "-";
    const std::string name = standardInput ? "standard input" : path;
    const int descriptor = standardInput ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return CannotRead(name, errno);
    const ClosedAtEnd closing{standardInput ? -1 : descriptor};
    SweepReader reader(descriptor);
    // the header only once the file turned out readable: a directory opens, but is not read
    SweepReader::Read read = reader.Next();
    if (read == SweepReader::Read::Failed)
        return CannotRead(name, reader.Error());
    std::cout << CsvHeader() << '\n';
    for (std::int64_t number = 1;
         (read == SweepReader::Read::Line || read == SweepReader::Read::Overlong) && std::cout;
         read = reader.Next(), ++number) {
        const std::string& line = reader.Line();
        if (read == SweepReader::Read::Overlong) {
            // out at once: the rest of the line may never end
            PrintOverlongSweepLine(std::cout, number);
            std::cout.flush();
        } else if (!line.empty() && line.front() != '#') {
            PrintSweepLine(std::cout, number, line, variant, separator, methods);
        }
    }
    return read == SweepReader::Read::Failed ? CannotRead(name, reader.Error()) : kDone;
}

// Replaces the file at path by the bytes, whole or not at all: they go to a new file beside it
// that then takes its name, so that after a failure the old file is as it was and nothing of
// the new one is left. A FIFO is written as a shell redirection writes it, once a reader has
// it open. Returns an empty text, or the reason.
std::string WriteFile(const std::string& path, const std::string& bytes) {
    const std::optional<QString> name = QtFileName(path);
    if (!name)
        return std::strerror(EILSEQ);
    return SaveWhole(*name, QByteArray::fromStdString(bytes), PipeReader::Awaited).toStdString();
}

// Draws the pictures and the report asked for and writes each to its file, after the table:
// those of the one run, where it was made, and that of the comparison across Eps, where it was
// made, which the report holds too.
int WritePlots(const std::shared_ptr<const RunResult>& run, const EpsComparison* comparison,
               const Options& options, char separator) {
    std::vector<PlotFile> files;
    std::vector<std::string> paths;
    int status = kDone;
    const FunctionValues values = ValuesOf(options.function, separator);
    StudyModel model;
    ReportContent report;
    if (run && run->columns.empty()) {
        std::cerr << "korvane-table: nothing to "
                  << (options.plot || options.plotConvergence ? "plot" : "report")
                  << ": no method ran\n";
        status = kRunMessage;
    } else if (run) {
        model = StudyFromRun(run, separator, values);
        if (options.plot) {
            files.push_back({PlotPicture::Iterates, options.plotKind, {}});
            paths.push_back(*options.plot);
        }
        if (options.plotConvergence) {
            files.push_back({PlotPicture::Convergence, options.convergenceKind, {}});
            paths.push_back(*options.plotConvergence);
        }
        if (options.report) {
            report = MakeReport(model,
                                ReportRunOf(*run, options.function, options.texts[0],
                                            options.texts[1], separator, options.Methods()),
                                {options.student.value_or(""), options.group.value_or(""),
                                 options.variantNumber.value_or("")},
                                comparison);
            files.push_back(
                {PlotPicture::Report,
                 options.reportFormat == ReportFormat::Pdf ? PlotKind::Pdf : PlotKind::Html,
                 {},
                 &report});
            paths.push_back(*options.report);
        }
    }
    CompareModel compared;
    if (comparison && options.plotCompare) {
        compared = CompareFromRun(*comparison, separator);
        if (!compared.AnyMethodRan()) {
            std::cerr << "korvane-table: nothing to plot: no method ran at any Eps\n";
            status = kRunMessage;
        } else {
            files.push_back({PlotPicture::CompareEps, options.compareKind, {}});
            paths.push_back(*options.plotCompare);
        }
    }
    if (files.empty())
        return status;
    if (const std::string error =
            DrawPlots(model, values, options.size.value_or(PlotSize{}), files, &compared);
        !error.empty()) {
        std::cerr << "korvane-table: " << platform::EscapedText(error) << '\n';
        return kInputOutputFailure;
    }
    for (std::size_t i = 0; i < files.size(); ++i)
        if (const std::string reason = WriteFile(paths[i], files[i].bytes); !reason.empty()) {
            std::cerr << "korvane-table: cannot write " << platform::EscapedText(paths[i]) << ": "
                      << reason << '\n';
            status = kInputOutputFailure;
        }
    return status;
}

// The methods compared across the Eps of the list as CSV, in place of the table, and the
// pictures asked for: --plot and --plot-convergence of the one run of the texts at --eps, as
// without the list; and the report of that run, with this comparison.
int CompareEps(const Options& options, const VariantTexts& variant, char separator) {
    const EpsComparison comparison =
        CompareAcrossEps(variant, {options.texts[0], options.texts[1]}, options.compareList,
                         separator, {}, options.Methods());
    std::cout << CompareCsvHeader() << '\n';
    for (const std::string& row : CompareCsvRows(comparison))
        std::cout << row << '\n';
    std::cout.flush();
    if (!options.plot && !options.plotConvergence && !options.report)
        return options.plotCompare ? WritePlots(nullptr, &comparison, options, separator) : kDone;
    // the comparison takes the place of this run's table
    std::ostringstream unprinted;
    SegmentRun run =
        PrintSegment(unprinted, options.texts[0], options.texts[1],
                     {false, false, false, true, variant, options.Methods()}, separator);
    // shared with the view of the run, which makes its steps from the run's numbers
    const int status = std::max(run.messages.shown.empty() ? kDone : kRunMessage,
                                WritePlots(std::make_shared<const RunResult>(std::move(run.result)),
                                           &comparison, options, separator));
    for (const std::string& message : run.messages.shown)
        std::cerr << platform::EscapedText(message) << '\n';
    return status;
}

int Run(int argc, char** argv, StandardOutput& output) {
    std::string error;
    const std::optional<Options> options = ParseArguments(argc, argv, error);
    if (!options) {
        std::cerr << "korvane-table: " << platform::EscapedText(error) << '\n'
                  << kUsage << "Try 'korvane-table --help'.\n";
        return kUsageError;
    }
    if (options->help) {
        std::cout << HelpText();
        return Finish(output, kDone);
    }
    if (options->version) {
        std::cout << VersionText();
        return Finish(output, kDone);
    }
    const char separator = RegionalSeparator();
    const VariantTexts variant{options->function, options->eps.value_or(""),
                               options->delta.value_or(""), options->anyway};
    if (options->sweep)
        return Finish(output, Sweep(*options->sweep, variant, separator, options->Methods()));
    if (options->compareEps)
        return Finish(output, CompareEps(*options, variant, separator));

    const bool plots = options->plot || options->plotConvergence || options->report;
    SegmentRun run = PrintSegment(
        std::cout, options->texts[0], options->texts[1],
        {options->exact, options->trace, options->csv, plots, variant, options->Methods()},
        separator);
    std::cout.flush();
    int status = run.messages.shown.empty() ? 0 : 1;
    // a report compares the methods over the Eps a lab assignment asks for
    std::optional<EpsComparison> comparison;
    if (options->report && !run.result.columns.empty())
        comparison = CompareAcrossEps(
            variant, {options->texts[0], options->texts[1]},
            std::vector<std::string>(kDefaultComparisonEps.begin(), kDefaultComparisonEps.end()),
            separator, {}, options->Methods());
    if (plots)
        status =
            std::max(status, WritePlots(std::make_shared<const RunResult>(std::move(run.result)),
                                        comparison ? &*comparison : nullptr, *options, separator));
    for (const std::string& message : run.messages.shown)
        std::cerr << platform::EscapedText(message) << '\n';
    return Finish(output, status);
}

} // namespace

} // namespace korvane

int main(int argc, char** argv) {
    using namespace korvane;
    platform::EndWithMessageWhenExhausted("korvane-table", kInputOutputFailure);
    ReserveStandardOutput();
    StandardOutput output;
    // every end is one of the four statuses, with what went wrong
    const char* failure = nullptr;
    try {
        return Run(argc, argv, output);
    } catch (const std::bad_alloc&) {
        failure = "memory exhausted";
    } catch (const std::exception& error) {
        failure = error.what();
    }
    std::cerr << "korvane-table: " << platform::EscapedText(failure) << '\n';
    return Finish(output, kInputOutputFailure);
}
