// SPDX-License-Identifier: GPL-3.0-or-later
// korvane-table --report, run as a separate process: the report reads back as XML with a
// picture per plot, its numbers are the trace's at 6 significant digits, the PDF's text holds the
// methods and their results, and a report is written whole or not at all, after checks that run
// before anything else.

#include "KorvaneTableRun.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

namespace {

namespace fs = std::filesystem;

// A new empty folder of the test's own: ctest runs the tests side by side.
std::string FreshDirectory() {
    const std::string path = TestPath("report");
    // Several tests compare the folder's whole contents through Names, so leftovers of an earlier
    // run must be gone before the folder is made again.
    fs::remove_all(path);
    fs::create_directories(path);
    return path;
}

// Replaces a file that is already there. The stream is a temporary, closed at the end of its
// statement, so the content is on disk before a test starts the program.
void Write(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// The names directly in the folder, not in its subfolders. A directory iterator promises no order,
// so they are sorted to compare equal with a list written in a test.
std::vector<std::string> Names(const std::string& directory) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

using Row = std::vector<std::string>;

// What an XHTML report holds: its tables by id (the header row first), the pictures inline, and
// whether it read back as XML to its end.
struct ReadReport {
    // A table without an id is left out, and the rows of two tables with the same id would run on
    // under one key.
    std::map<std::string, std::vector<Row>> tables;
    int pictures = 0;
    // Empty when the whole text was well formed. Tests check this first, since the tables and the
    // picture count of a broken text hold just what came before the break.
    std::string error;
};

// One pass over the tokens, with the open table's id, the current row and the current cell as
// state. A cell goes into its row at its end tag, and a row into its table at the row's end tag.
// Text inside an inline element of a cell counts as the cell's text, because inCell stays set
// until the cell itself closes.
ReadReport ReadXhtml(const std::string& text) {
    ReadReport report;
    QXmlStreamReader xml(QByteArray::fromStdString(text));
    std::string table;
    Row row;
    std::string cell;
    bool inCell = false;
    // atEnd also turns true on a parse error, so malformed text ends the loop instead of hanging
    // it. The hasError check after the loop tells the two endings apart.
    while (!xml.atEnd()) {
        xml.readNext();
        const QString name = xml.name().toString();
        if (xml.isStartElement()) {
            // name() is the local name without a prefix, so the namespace decides whether the
            // element is really an SVG picture. An svg written without its namespace is not
            // counted.
            if (name == "svg" && xml.namespaceUri() == QStringLiteral("http://www.w3.org/2000/svg"))
                ++report.pictures;
            if (name == "table")
                table = xml.attributes().value(QStringLiteral("id")).toString().toStdString();
            if (name == "tr")
                row.clear();
            if (name == "td" || name == "th") {
                inCell = true;
                cell.clear();
            }
        } else if (xml.isCharacters() && inCell) {
            // Appended rather than assigned, because an inline element inside a cell splits its
            // text into several tokens.
            cell += xml.text().toString().toStdString();
        } else if (xml.isEndElement()) {
            if (name == "td" || name == "th") {
                row.push_back(cell);
                inCell = false;
            }
            // The id is cleared at the end of each table and is empty for a table without one, so
            // such rows are dropped here.
            if (name == "tr" && !table.empty())
                report.tables[table].push_back(row);
            if (name == "table")
                table.clear();
        }
    }
    if (xml.hasError())
        report.error =
            xml.errorString().toStdString() + " at line " + std::to_string(xml.lineNumber());
    return report;
}

// The blocks of korvane-table --trace: per method, its lines after the heading, the closing line
// last.
std::map<std::string, std::vector<std::string>> TraceBlocks(const std::vector<std::string>& args) {
    // The option goes first, so that a "--" among the arguments cannot turn it into a plain text.
    // The run is in the C locale, where the numbers have decimal points and a comma can serve as a
    // separator.
    std::vector<std::string> traced = {"--trace"};
    traced.insert(traced.end(), args.begin(), args.end());
    std::map<std::string, std::vector<std::string>> blocks;
    std::string method;
    for (const std::string& line : Lines(RunTable("C", traced).out)) {
        // A heading is an unindented line with " на [" in it, and the method's name is what stands
        // before that: "Метод парабол на [" gives "Метод парабол".
        const std::size_t at = line.find(" на [");
        if (!line.starts_with(' ') && at != std::string::npos) {
            method = line.substr(0, at);
            continue;
        }
        // Lines indented by two blanks belong to the last heading. Any other line closes the
        // block, so indented text further on is not credited to that method. A method gets its
        // entry with its first line, so a block in the map is never empty and its back() can be
        // read.
        if (!method.empty() && line.starts_with("  "))
            blocks[method].push_back(line.substr(2));
        else
            method.clear();
    }
    return blocks;
}

// A number as the report writes it, "4.5·10⁻⁶" or "0.44", read back.
std::optional<double> CellNumber(std::string text) {
    // A digit's place in the list is its value. The entries differ in length: ¹, ² and ³ take two
    // bytes in UTF-8 and the others three, so the reading position moves on by the size of the
    // entry found.
    static const std::vector<std::string> kSuperscripts = {"⁰", "¹", "²", "³", "⁴",
                                                           "⁵", "⁶", "⁷", "⁸", "⁹"};
    // The power is rewritten in the form strtod reads: "4.5·10⁻⁶" has the exponent "-6" collected
    // from its superscripts and becomes "4.5e-6". With no superscript after "·10" the text would
    // end in a bare "e", which strtod leaves unread, and the check at the end refuses it.
    if (const std::size_t times = text.find("·10"); times != std::string::npos) {
        std::string exponent;
        for (std::size_t at = times + std::string("·10").size(); at < text.size();) {
            // The superscript minus takes three bytes in UTF-8.
            if (text.compare(at, 3, "⁻") == 0) {
                exponent += '-';
                at += 3;
                continue;
            }
            const auto digit =
                std::find_if(kSuperscripts.begin(), kSuperscripts.end(), [&](const std::string& d) {
                    return text.compare(at, d.size(), d) == 0;
                });
            if (digit == kSuperscripts.end())
                return std::nullopt;
            exponent += static_cast<char>('0' + (digit - kSuperscripts.begin()));
            at += digit->size();
        }
        text = text.substr(0, times) + "e" + exponent;
    }
    // A report made under a regional locale has decimal commas, so "0,44" and "0.44" read as the
    // same number.
    std::replace(text.begin(), text.end(), ',', '.');
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod reads nothing from an empty text and stops at its terminator, which alone would pass
    // for the number 0, so emptiness is tested as well. Anything left after the number refuses the
    // cell.
    if (text.empty() || *end != '\0')
        return std::nullopt;
    return value;
}

// A trace's number at the 6 significant digits of the report.
double AtSixDigits(double value) {
    // Rounding goes through decimal text, so the result is the very double that CellNumber reads
    // from a cell with the same digits, and tests can compare with == and no tolerance. For
    // example, 144276194791376.03 prints as "1.44276e+14", which equals a cell holding
    // "1.44276·10¹⁴".
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    return std::strtod(buffer, nullptr);
}

// The report's names of the values a trace line names, where they differ: the parabola's vertex
// is v, Newton's iterates uₖ and uₖ₊₁, and the derivatives are primed.
std::string ReportName(std::string name, bool parabolas, bool formula) {
    static const std::map<std::string, std::string> kParabolas = {
        {"u", "v"},
        {"J(u)", "J(v)"},
        {"J(x2 - Eps)", "J(x2 − Eps)"},
        {"J(x2 + Eps)", "J(x2 + Eps)"},
        {"J(x2 - Eps/2)", "J(x2 − Eps/2)"},
        {"J(x2 + Eps/2)", "J(x2 + Eps/2)"},
        {"x2'", "x2 после сдвигов"},
    };
    // Used for each method but the parabolas. A name that is not listed passes through unchanged.
    static const std::map<std::string, std::string> kNewton = {{"u", "uₖ"},
                                                               {"J'(u)", "J′(uₖ)"},
                                                               {"J''(u)", "J″(uₖ)"},
                                                               {"u'", "uₖ₊₁"},
                                                               {"J'(u-Eps/2)", "J′(uₖ − Eps/2)"},
                                                               {"J'(u+Eps/2)", "J′(uₖ + Eps/2)"}};
    // The tables are written for J, while a run with --function names its values f. The first
    // letter is swapped for the lookup and swapped back after it: "f'(u)" is looked up as "J'(u)",
    // found as "J′(uₖ)" and returned as "f′(uₖ)".
    if (formula && name.starts_with("f"))
        name[0] = 'J';
    const auto& names = parabolas ? kParabolas : kNewton;
    const auto found = names.find(name);
    std::string report = found == names.end() ? name : found->second;
    if (formula && report.starts_with("J"))
        report[0] = 'f';
    return report;
}

// The first words of a text.
std::string Words(const std::string& text, int count) {
    // Each turn looks for the next blank after the one found before, so end stops at the blank
    // behind the last word wanted. A text with fewer words comes back whole, as end is then npos.
    // Words("проверка после 1 сдвигов", 3) is "проверка после 1".
    std::size_t end = 0;
    for (int i = 0; i < count && end != std::string::npos; ++i)
        end = text.find(' ', end + (i > 0 ? 1 : 0));
    return text.substr(0, end);
}

// -1 when there is no such column. Callers must test for it before they index a row.
int ColumnOf(const Row& headers, const std::string& header) {
    const auto at = std::find(headers.begin(), headers.end(), header);
    return at == headers.end() ? -1 : static_cast<int>(at - headers.begin());
}

// Compares a row of a steps table with a line of the trace, value by value at 6 significant
// digits; no value stands in the row that the line does not have; the error from u*.
void CompareRowWithTrace(const Row& headers, const Row& row, const std::string& line,
                         bool parabolas, bool formula, double minimiser) {
    SCOPED_TRACE(line);
    // The line for skipped shifts stands alone in its row. "…" takes three bytes and a blank
    // follows, so the search from 4 finds the blank after "ещё", and the next search the one after
    // the count. What is compared is "… ещё 16", without the noun whose form may differ.
    if (line.starts_with("…")) {
        // "… ещё 16 сдвигов x2 на Eps …", in the form its count asks for
        ASSERT_EQ(row.size(), 1u);
        EXPECT_EQ(row[0].substr(0, row[0].find(' ', row[0].find(' ', 4) + 1)),
                  line.substr(0, line.find(' ', line.find(' ', 4) + 1)));
        EXPECT_TRUE(row[0].ends_with(" x2 на Eps …"));
        return;
    }
    ASSERT_EQ(row.size(), headers.size());
    // The line is cut at its " | " bars: the first part holds the phase and its values, the second
    // the length, the last the estimate of u. At the last part bar is npos, and substr limits the
    // huge count to the rest of the line.
    std::vector<std::string> parts;
    for (std::size_t from = 0;;) {
        const std::size_t bar = line.find(" | ", from);
        parts.push_back(line.substr(from, bar - from));
        if (bar == std::string::npos)
            break;
        from = bar + 3;
    }
    const std::size_t colon = parts[0].find(": ");
    // "проверка после 1 сдвигов" of the trace is "проверка после 1 сдвига" in the report
    const std::string phase = parts[0].substr(0, colon);
    // The noun after the count may differ in form, so a check phase is compared by three words, up
    // to its count, and the others by two.
    EXPECT_EQ(Words(row[0], phase.starts_with("проверка") ? 3 : 2),
              Words(phase, phase.starts_with("проверка") ? 3 : 2));
    // Counts the trace's values found in the row. The filled cells are subtracted from it further
    // down, so 0 at the end means that the row holds no value the line lacks.
    int shown = 0;
    // GCC 12 warns falsely inside std::regex under the sanitizers: Qt's expressions instead
    const QRegularExpression pair(QStringLiteral(R"(([Jf]\(x2 [-+] Eps(?:/2)?\)|\S+)=(\S+))"));
    const QString values = QString::fromStdString(parts[0].substr(colon + 2));
    for (auto matches = pair.globalMatch(values); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        const std::string name = match.captured(1).toStdString();
        const int column = ColumnOf(headers, ReportName(name, parabolas, formula));
        EXPECT_GE(column, 0) << name;
        // The expectation before this records the failure without leaving the function, so the
        // index -1 has to be kept away from the row here.
        if (column < 0)
            continue;
        // A cell that is no number gives nullopt, which equals no double, so an empty or garbled
        // cell fails here too.
        EXPECT_EQ(CellNumber(row[column]), AtSixDigits(match.captured(2).toDouble()))
            << name << " in " << row[column];
        ++shown;
    }
    // Newton's method on a variant holds a bracket [lo; hi]
    const int length = ColumnOf(headers, parabolas                               ? "L = x3 − x1"
                                         : ColumnOf(headers, "L = hi − lo") >= 0 ? "L = hi − lo"
                                                                                 : "L = b − a");
    ASSERT_GE(length, 0);
    // The cells from column 2 up to the length are the value columns. With three pairs matched and
    // three cells filled the sum is 0, while a fourth filled cell makes it -1.
    for (int column = 2; column < length; ++column)
        shown -= row[column].empty() ? 0 : 1;
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(CellNumber(row[length]), AtSixDigits(std::stod(parts[1].substr(2))));
    // Skips the two characters before the number and stops at the first blank. Without a blank the
    // count is huge, and substr takes the rest.
    const std::string estimate = parts.back().substr(2, parts.back().find(' ') - 2);
    const int u = ColumnOf(headers, "u");
    EXPECT_EQ(CellNumber(row[u]), AtSixDigits(std::stod(estimate)));
    // The column next to u holds the error. It is worked out from the estimate as the trace prints
    // it and rounded only then: 0.99778223 against 1 gives 0.00221777, while an estimate already
    // cut to 0.997782 would give 0.002218.
    EXPECT_EQ(CellNumber(row[u + 1]), AtSixDigits(std::fabs(std::stod(estimate) - minimiser)));
}

// The number after the name in a trace's closing line.
std::string Field(const std::string& line, const std::string& name) {
    // The text from behind the name up to the next comma or semicolon, or to the end of the line.
    // An absent name gives an empty string. Names are passed with the punctuation after them, so
    // "J': " does not match inside "J'': ".
    const std::size_t at = line.find(name);
    if (at == std::string::npos)
        return "";
    const std::size_t from = at + name.size();
    return line.substr(from, line.find_first_of(",;", from) - from);
}

struct TraceCase {
    std::vector<std::string> args; // the variant and the texts
    double minimiser;              // of the function on the segment searched
};

// GoogleTest finds this overload by the argument's type and uses it to show the parameter, where
// it would otherwise print the object's raw bytes.
void PrintTo(const TraceCase& c, std::ostream* out) {
    for (const std::string& arg : c.args)
        *out << arg << ' ';
}

class ReportNumbersTest : public ::testing::TestWithParam<TraceCase> {};

// Two runs with the same arguments are compared, one writing the report and one printing the
// trace. A method's place in the list below fixes its results row and the id of its steps table:
// the third, the parabolas, has row 3 and "steps-3".
TEST_P(ReportNumbersTest, AreTheTracesAtSixSignificantDigits) {
    const std::string path = FreshDirectory() + "/r.html";
    std::vector<std::string> args = {"--report", path};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const Result r = RunTable("C", args);
    // Looks for the program's own messages alone. The exit status and other text on stderr do not
    // decide here.
    ASSERT_EQ(r.err.find("korvane-table:"), std::string::npos) << r.err;
    const ReadReport report = ReadXhtml(ReadFile(path));
    ASSERT_EQ(report.error, "");
    EXPECT_EQ(report.pictures, 3);
    const bool formula = std::find(GetParam().args.begin(), GetParam().args.end(), "--function") !=
                         GetParam().args.end();
    const auto blocks = TraceBlocks(GetParam().args);
    // Without any block the loop below would skip every method and the test would pass without
    // comparing a number.
    ASSERT_FALSE(blocks.empty());
    const std::vector<Row>& results = report.tables.at("results");
    std::vector<std::string> methods = {"Метод деления отрезка пополам",
                                        "Метод \"золотого сечения\"", "Метод парабол",
                                        "Метод Ньютона"};
    if (GetParam().args.front() == "--fibonacci")
        methods.push_back("Метод Фибоначчи");
    ASSERT_EQ(results.size(), methods.size() + 1);
    for (std::size_t m = 0; m < methods.size(); ++m) {
        SCOPED_TRACE(methods[m]);
        const auto block = blocks.find(methods[m]);
        const std::string id = "steps-" + std::to_string(m + 1);
        // A method that the trace does not have must have no steps table in the report either. Its
        // row in the results is then not looked at.
        EXPECT_EQ(block == blocks.end(), !report.tables.contains(id));
        if (block == blocks.end())
            continue;
        const std::vector<std::string>& trace = block->second;
        const std::vector<Row>& table = report.tables.at(id);
        const Row& headers = table.front();
        const std::size_t rows = table.size() - 1;
        // The block's last line is the closing one, which is compared with the results table and
        // not with the steps.
        const std::size_t lines = trace.size() - 1;
        // a long table keeps its first 40 and last 20 rows, with a row for those between
        const bool shortened = lines > 80;
        ASSERT_EQ(rows, shortened ? 61u : lines);
        for (std::size_t i = 0; i < rows; ++i) {
            if (shortened && i == 40) {
                // The noun and verb are in the form Russian uses after counts ending in 2 to 4, so
                // a new case with a long trace has to skip such a number of rows or this text must
                // follow the count.
                EXPECT_EQ(table[i + 1],
                          Row{"… " + std::to_string(lines - 60) + " строки пропущены …"});
                continue;
            }
            const std::size_t line = shortened && i > 40 ? lines - 61 + i : i;
            CompareRowWithTrace(headers, table[i + 1], trace[line], m == 2, formula,
                                GetParam().minimiser);
            // An ASSERT inside the helper leaves the helper alone, so the test has to stop itself.
            // It also keeps one shifted row from failing all the rows after it.
            if (::testing::Test::HasFailure())
                return;
        }
        // the results: u, the value there and the steps, as the closing line has them
        const Row& result = results[m + 1];
        EXPECT_EQ(result[0], methods[m]);
        const std::string& closing = trace.back();
        const std::string name = formula ? "f" : "J";
        // A closing line without this text has no numbers to read, and std::stod would throw on an
        // empty field. The evaluation counts are compared either way.
        if (closing.find("итог: u=") != std::string::npos) {
            EXPECT_EQ(CellNumber(result[1]), AtSixDigits(std::stod(Field(closing, "итог: u="))));
            EXPECT_EQ(CellNumber(result[2]),
                      AtSixDigits(std::stod(Field(closing, ", " + name + "(u)="))));
            EXPECT_EQ(result[3], Field(closing, "шагов: "));
        }
        EXPECT_EQ(result[4], Field(closing, "вычислений " + name + ": ") + ", " +
                                 Field(closing, name + "': ") + ", " +
                                 Field(closing, name + "'': "));
    }
}

// The cases put the minimum inside the segment, at its left end ({2, 3} and {1, 2}), and in a very
// long segment. Near 1.44·10¹⁴ doubles lie 0.03125 apart, so the ends .03 and .06 are neighbouring
// doubles with none between them. The last case has a formula, whose values are named f.
INSTANTIATE_TEST_SUITE_P(
    Runs, ReportNumbersTest,
    ::testing::Values(
        TraceCase{{"0", "3"}, 1}, TraceCase{{"2", "3"}, 2}, TraceCase{{"1", "2"}, 1},
        TraceCase{{"0", "1e6"}, 1}, TraceCase{{"0.9", "1.2"}, 1},
        TraceCase{{"144276194791376.03", "144276194791376.06"}, 144276194791376.03},
        TraceCase{{"--fibonacci", "0", "3"}, 1},
        TraceCase{{"--fibonacci", "144276194791376.03", "144276194791376.06"}, 144276194791376.03},
        TraceCase{{"--function", "(u - 2)^2", "--eps", "1e-3", "--", "-2", "20"}, 2}));

// The fields of a CSV line, its quotes taken off.
std::vector<std::string> CsvFields(const std::string& line) {
    // Begins with one field, so n separators give n + 1 fields and an empty line gives a single
    // empty one.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Inside quotes a doubled quote stands for one quote character, and the second is skipped
        // so that it does not close the field. Thus "Метод ""золотого сечения""" in its outer
        // quotes is read with single quotes around the last two words.
        if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

struct CompareCase {
    std::vector<std::string> args; // before the texts
    std::string list;              // the Eps the report compares over
};

void PrintTo(const CompareCase& c, std::ostream* out) {
    *out << c.list;
}

class ReportComparisonTest : public ::testing::TestWithParam<CompareCase> {};

// Over 10^-1 … 10^-7 without a list, over the list's Eps with one: a row per method and Eps with
// the numbers of --compare-eps at 6 significant digits, and its plot.
TEST_P(ReportComparisonTest, HoldsTheNumbersOfCompareEps) {
    const std::string path = FreshDirectory() + "/r.html";
    std::vector<std::string> args = {"--report", path};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    args.insert(args.end(), {"0", "3"});
    const Result r = RunTable("C", args);
    ASSERT_EQ(r.status, 0) << r.err;
    const ReadReport report = ReadXhtml(ReadFile(path));
    ASSERT_EQ(report.error, "");
    EXPECT_EQ(report.pictures, 3);
    const std::vector<Row>& table = report.tables.at("compare");
    // The expected numbers come from a second run that prints the same comparison as CSV, its
    // header line first.
    const std::vector<std::string> csv =
        Lines(RunTable("C", {"--compare-eps", GetParam().list, "0", "3"}).out);
    ASSERT_GT(csv.size(), 1u);
    // Equal sizes, with each row found in the CSV below, leave no room for extra rows in the
    // report.
    ASSERT_EQ(table.size(), csv.size());
    EXPECT_EQ(table.front(), (Row{"Метод", "Eps", "Шагов", "Вычислений J, J′, J″", "u", "J(u)",
                                  "|u − 1|", "Причина остановки"}));
    std::vector<std::string> methods;
    for (std::size_t i = 1; i < table.size(); ++i) {
        const Row& row = table[i];
        SCOPED_TRACE(row[0] + " " + row[1]);
        // A name is added when it differs from the row before, so a method whose rows were split
        // up would appear twice in the list and fail the comparison at the end.
        if (methods.empty() || methods.back() != row[0])
            methods.push_back(row[0]);
        // Eps is matched as text, so the report has to write it just as the list and the CSV do:
        // "1E-1" would not match "0.1".
        const auto line = std::find_if(csv.begin() + 1, csv.end(), [&](const std::string& l) {
            const std::vector<std::string> fields = CsvFields(l);
            return fields[0] == row[0] && fields[1] == row[1];
        });
        ASSERT_NE(line, csv.end());
        const std::vector<std::string> fields = CsvFields(*line);
        EXPECT_EQ(row[2], fields[2]);
        EXPECT_EQ(row[3], fields[3] + ", " + fields[4] + ", " + fields[5]);
        // The report joins the three evaluation counts in one cell where the CSV has three fields,
        // so from there on a field's index is two above its cell's: u is cell 4 and field 6.
        for (const auto& [cell, field] : {std::pair{4, 6}, std::pair{5, 7}, std::pair{6, 8}})
            EXPECT_EQ(CellNumber(row[cell]), AtSixDigits(std::stod(fields[field])));
    }
    // a method's rows together, in the columns' order
    EXPECT_EQ(methods, (std::vector<std::string>{"Метод деления отрезка пополам",
                                                 "Метод \"золотого сечения\"", "Метод парабол",
                                                 "Метод Ньютона"}));
}

// The first case gives no list and expects the default one. The last adds --eps, which must not
// change the Eps compared.
INSTANTIATE_TEST_SUITE_P(Lists, ReportComparisonTest,
                         ::testing::Values(CompareCase{{}, "1E-1 1E-2 1E-3 1E-4 1E-5 1E-6 1E-7"},
                                           CompareCase{{"--compare-eps", "0.1 0.001"}, "0.1 0.001"},
                                           CompareCase{{"--compare-eps", "1e-4", "--eps", "0.001"},
                                                       "1e-4"}));

// With a list, the CSV takes the table's place, and the report is of the one run at --eps.
TEST(ReportTest, WithAListTheReportIsOfTheRunAtItsEps) {
    const std::string path = FreshDirectory() + "/r.html";
    const Result r =
        RunTable("C", {"--compare-eps", "0.1", "--eps", "0.001", "--report", path, "0", "3"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Lines(r.out).at(0),
              "method,Eps,steps,J evaluations,J' evaluations,J'' evaluations,u,J(u),error,end,"
              "message");
    const std::string html = ReadFile(path);
    // The heading has the Eps of --eps and a δ of a tenth of it, not the 0.1 from the list.
    EXPECT_NE(html.find("<b>Eps:</b> 0.001</p>"), std::string::npos);
    EXPECT_NE(html.find("<b>δ:</b> 0.0001</p>"), std::string::npos);
    const ReadReport report = ReadXhtml(html);
    // The header and one row for each of the four methods at the single Eps of the list.
    ASSERT_EQ(report.tables.at("compare").size(), 5u);
    EXPECT_EQ(report.tables.at("compare").at(1).at(1), "0.1");
}

// Six thousand five hundred Eps from 10^-1 down to 10^-12, evenly in the logarithm.
std::vector<std::string> ThousandsOfEps() {
    // Dividing by 6499 puts both ends on the grid: i = 0 gives 1.000000e-01 and i = 6499 gives
    // 1.000000e-12. Neighbours differ by about 0.4 percent, so seven digits keep them distinct.
    // They stay texts because the report's Eps cells are compared as text.
    std::vector<std::string> eps;
    for (int i = 0; i < 6500; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%.6e", std::pow(10.0, -1 - 11.0 * i / 6499));
        eps.push_back(text);
    }
    return eps;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Over 6 500 Eps the picture draws each method's line alone through at most 2 601 of its points,
// the legend and the caption saying how many; the table keeps each method's first and last 300
// rows; the picture stays under 512 KiB, the report under 2 MiB (drawn whole, 7.7 and 14 MB).
TEST(ReportTest, AComparisonOverThousandsOfEpsIsThinnedAndStaysSmall) {
    const std::string folder = FreshDirectory();
    const std::string path = folder + "/r.html";
    const std::string picture = folder + "/compared.svg";
    const std::vector<std::string> eps = ThousandsOfEps();
    std::string list;
    for (const std::string& text : eps)
        list += (list.empty() ? "" : " ") + text;
    const Result r = RunTable(
        "C", {"--report", path, "--plot-compare", picture, "--compare-eps", list, "0", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // One header line and 4 × 6500 rows: the CSV is not shortened, whatever the picture and the
    // table leave out.
    EXPECT_EQ(Lines(r.out).size(), 26001u);

    const std::string svg = ReadFile(picture);
    EXPECT_LT(svg.size(), std::size_t{512} << 10);
    // Thinned lines are drawn without a marker at each point.
    EXPECT_EQ(svg.find("<circle"), std::string::npos);
    const QRegularExpression shown(
        QStringLiteral(" \\(показан[аы] (\\d+) из 6500 точек\\)</text>"));
    std::size_t points = 0;
    int lines = 0;
    // next() in the body moves to the following match, while the loop's header counts the legends.
    // The counts add up to the total that the report's caption must name.
    for (auto match = shown.globalMatch(QString::fromStdString(svg)); match.hasNext(); ++lines) {
        const std::size_t count = match.next().captured(1).toULongLong();
        EXPECT_GE(count, 2600u);
        EXPECT_LE(count, 2601u);
        points += count;
    }
    EXPECT_EQ(lines, 4);

    const std::string html = ReadFile(path);
    EXPECT_LT(html.size(), std::size_t{2} << 20);
    const ReadReport report = ReadXhtml(html);
    ASSERT_EQ(report.error, "");
    EXPECT_EQ(report.pictures, 3);
    // The verb follows the number. Four lines of 2600 or 2601 points make 10400 to 10404 in all,
    // and of these 10401 takes the singular "показана".
    const std::string caption =
        std::string("<figcaption>Рисунок 3. Вычисления J, J′ и J″ вместе против lg Eps, δ = "
                    "Eps/10; штрихом — теория; ") +
        (points % 10 == 1 && points % 100 != 11 ? "показана " : "показаны ") +
        std::to_string(points) + " из 26000 точек</figcaption>";
    EXPECT_NE(html.find(caption), std::string::npos) << caption;
    EXPECT_NE(
        html.find("<p>Таблица сокращена: где у метода больше 600 строк, показаны первые 300 и "
                  "последние 300; все строки — в таблице окна «Сравнение по Eps» и в "
                  "korvane-table --compare-eps.</p>"),
        std::string::npos);
    EXPECT_EQ(Occurrences(html, "из 6500 точек)</text>"), 4u);
    const std::vector<Row>& table = report.tables.at("compare");
    // Per method 300 first rows, one row for the gap and 300 last rows, after a single header:
    // 2405 in all.
    ASSERT_EQ(table.size(), 1 + 4 * 601u);
    for (std::size_t m = 0; m < 4; ++m)
        for (std::size_t i = 0; i < 601; ++i) {
            const Row& row = table[1 + m * 601 + i];
            SCOPED_TRACE(std::to_string(m) + " " + std::to_string(i));
            if (i == 300) {
                EXPECT_EQ(row, Row{"… 5900 строк пропущено …"});
                continue;
            }
            ASSERT_EQ(row.size(), 8u);
            // Past the gap the index counts from the end of the list: row 301 is Eps 6200 and row
            // 600 is Eps 6499, so 300 to 6199, the 5900 named in the gap's row, are absent.
            EXPECT_EQ(row[1], eps[i < 300 ? i : eps.size() - 601 + i]);
        }
}

TEST(ReportTest, TheStudentAndTheRegionalSeparator) {
    const std::string path = FreshDirectory() + "/r.htm";
    // The name has angle brackets to show that they are escaped, without which the report would
    // not read back as XML. The variant is given in the joined form with an equals sign, and the
    // locale brings decimal commas into the results.
    const Result r = RunTable("ru_RU.UTF-8", {"--report", path, "--student", "Иванов <И. И.>",
                                              "--group", "ПМ-21", "--variant=7", "0", "3"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Lines(r.out).size(), 6u);
    const std::string html = ReadFile(path);
    const ReadReport report = ReadXhtml(html);
    ASSERT_EQ(report.error, "");
    EXPECT_NE(html.find("<b>Студент:</b> Иванов &lt;И. И.&gt;</p>"), std::string::npos);
    EXPECT_NE(html.find("<b>Группа:</b> ПМ-21</p>"), std::string::npos);
    EXPECT_NE(html.find("<b>Вариант:</b> 7</p>"), std::string::npos);
    EXPECT_EQ(report.tables.at("results").at(1),
              (Row{"Метод деления отрезка пополам", "0,997782", "3,33337", "9", "18, 0, 0",
                   "0,00221777", "b − a < Eps", ""}));
}

// The PDF's text as poppler's pdftotext reads it, its blanks and line ends made single spaces.
std::optional<std::string> PdfText(const std::string& pdf) {
    // The tool may be absent on a machine, so nullopt lets the caller skip instead of fail.
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
        return std::nullopt;
    const std::string text = pdf + ".txt";
    EXPECT_EQ(std::system(("pdftotext -enc UTF-8 '" + pdf + "' '" + text + "'").c_str()), 0);
    std::string spaced;
    // Line ends and gaps depend on the page layout, so each run of blanks becomes one space and a
    // search can cross line breaks. The cast matters: bytes of Cyrillic letters are negative where
    // char is signed, and std::isspace is undefined for such values.
    for (const char c : ReadFile(text))
        if (!std::isspace(static_cast<unsigned char>(c)))
            spaced += c;
        else if (!spaced.empty() && spaced.back() != ' ')
            spaced += ' ';
    return spaced;
}

TEST(ReportTest, ThePdfsTextHoldsTheMethodsAndTheirResults) {
    const std::string directory = FreshDirectory();
    // The upper-case ending shows that the format is chosen without regard to case.
    const Result pdf = RunTable(
        "ru_RU.UTF-8", {"--report", directory + "/r.PDF", "--student", "Иванов И. И.", "0", "3"});
    ASSERT_EQ(pdf.status, 0);
    const std::string bytes = ReadFile(directory + "/r.PDF");
    // Checked before the text is asked for, so a machine without pdftotext still tests that a PDF
    // was written.
    ASSERT_EQ(bytes.rfind("%PDF-", 0), 0u);
    const std::optional<std::string> text = PdfText(directory + "/r.PDF");
    if (!text)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // The same search written as HTML supplies the expected texts, which ReadXhtml can take apart
    // cell by cell.
    RunTable("ru_RU.UTF-8", {"--report", directory + "/r.html", "0", "3"});
    const ReadReport html = ReadXhtml(ReadFile(directory + "/r.html"));
    const std::vector<Row>& results = html.tables.at("results");
    ASSERT_EQ(results.size(), 5u);
    EXPECT_NE(text->find("Иванов И. И."), std::string::npos);
    for (std::size_t m = 1; m < results.size(); ++m) {
        SCOPED_TRACE(results[m][0]);
        // each method's heading over its steps, and its u, J(u) and steps in the results
        EXPECT_NE(text->find("4." + std::to_string(m) + ". " + results[m][0]), std::string::npos);
        // The spaces on both sides make the match a whole number: a step count of 9 must not be
        // found inside 19.
        for (std::size_t cell = 1; cell <= 3; ++cell)
            EXPECT_NE(text->find(" " + results[m][cell] + " "), std::string::npos)
                << results[m][cell];
    }
    // One complete row of the results, showing that its cells follow one another in the text in
    // the table's order.
    EXPECT_NE(text->find("1,0006 3,33334 2 5, 3, 2 0,000597788"), std::string::npos);
}

// The text of each page of the PDF, as pdftotext reads it (a form feed ends a page), its blanks
// and line ends made single spaces.
std::vector<std::string> PdfPages(const std::string& pdf) {
    const std::string text = pdf + ".pages.txt";
    EXPECT_EQ(std::system(("pdftotext -enc UTF-8 '" + pdf + "' '" + text + "'").c_str()), 0);
    std::vector<std::string> pages(1);
    // The form feed has to be tested first, since std::isspace counts it as a blank and the pages
    // would run together.
    for (const char c : ReadFile(text))
        if (c == '\f')
            pages.emplace_back();
        else if (!std::isspace(static_cast<unsigned char>(c)))
            pages.back() += c;
        else if (!pages.back().empty() && pages.back().back() != ' ')
            pages.back() += ' ';
    // A form feed also ends the last page and opens an empty entry after it, which would make the
    // page count one too high.
    if (pages.back().empty())
        pages.pop_back();
    return pages;
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// For a value too long for its line: wrapping puts blanks into the extracted text at places the
// test cannot foresee.
std::string WithoutBlanks(const std::string& text) {
    std::string kept;
    for (const char c : text)
        if (c != ' ')
            kept += c;
    return kept;
}

// The person fields are text: a name that looks like the mark of a plot stays a name on the title
// page, and the plots stay on their page; a field of several lines, or too long for the foot, is
// whole on the title page and shortened on the foot of every page, beside the page's number.
TEST(ReportTest, ThePersonFieldsOfThePdfAreTextAndTheFootOneLine) {
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const std::string directory = FreshDirectory();
    // 240 letters without a blank, so the text can neither fit in one line nor be broken between
    // words.
    std::string longest;
    for (int i = 0; i < 40; ++i)
        longest += "Иванов";
    const Result r =
        RunTable("C", {"--report", directory + "/r.pdf", "--student", "[[plot 0]]", "--group",
                       "ПМ-21\nвторая строка", "--variant", longest, "0", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> pages = PdfPages(directory + "/r.pdf");
    ASSERT_GE(pages.size(), 3u);
    const std::string& title = pages[0];
    // The line break of the group reads as a space here, because PdfPages folds line ends.
    EXPECT_NE(title.find("Студент: [[plot 0]] Группа: ПМ-21 вторая строка Вариант:"),
              std::string::npos)
        << title;
    EXPECT_NE(WithoutBlanks(title).find("Вариант:" + longest + "1.Задание"), std::string::npos);
    // The foot keeps the group's first line and marks the cut with "…". Of the long variant only
    // the beginning is expected, since where it is cut depends on the width.
    const std::string foot = "[[plot 0]], группа ПМ-21 …, вариант ИвановИванов";
    const std::string total = " из " + std::to_string(pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        const std::string& page = pages[i];
        const std::size_t at = page.find(foot);
        ASSERT_NE(at, std::string::npos) << page;
        // the foot is one line: the name shortened, then the page's number
        const std::string rest = page.substr(at);
        const std::size_t number = rest.find("стр. " + std::to_string(i + 1) + total);
        ASSERT_NE(number, std::string::npos) << rest;
        // The page number must come before half of the long text could have passed, and the "…"
        // before it shows that the text was cut and not pushed onto another line.
        EXPECT_LT(number, foot.size() + longest.size() / 2) << rest;
        EXPECT_NE(rest.substr(0, number).find("… "), std::string::npos) << rest;
        EXPECT_EQ(Count(page, "вторая строка"), i == 0 ? 1u : 0u);
        // the name on the title page and the foot, the plots' marks nowhere
        EXPECT_EQ(Count(page, "[[plot"), i == 0 ? 2u : 1u) << page;
    }
    const auto plots = std::find_if(pages.begin(), pages.end(), [](const std::string& page) {
        return page.find("Рисунок 1.") != std::string::npos;
    });
    ASSERT_NE(plots, pages.end());
    // A plot put in place of the student's name would bring the figure onto the title page.
    EXPECT_NE(plots, pages.begin());
    EXPECT_NE(plots->find("Рисунок 2."), std::string::npos);
}

struct UsageCase {
    std::vector<std::string> args; // before the texts; FILE stands for the report's path
    std::string error;
};

void PrintTo(const UsageCase& c, std::ostream* out) {
    *out << c.error;
}

class ReportUsageTest : public ::testing::TestWithParam<UsageCase> {};

// Checked before anything runs: nothing on stdout, and no file.
TEST_P(ReportUsageTest, IsAUsageError) {
    const std::string directory = FreshDirectory();
    std::vector<std::string> args;
    // FILE becomes a path in the test's own folder, where the check at the end would see a file
    // the program had made. The same path is put into the expected message below.
    for (const std::string& arg : GetParam().args)
        args.push_back(arg == "FILE" ? directory + "/report.txt" : arg);
    args.insert(args.end(), {"0", "3"});
    const Result r = RunTable("C", args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    std::string error = GetParam().error;
    if (const std::size_t file = error.find("FILE"); file != std::string::npos)
        error.replace(file, 4, directory + "/report.txt");
    // front() needs at least one line. The first line alone is compared, so more text may follow
    // the message.
    ASSERT_FALSE(Lines(r.err).empty());
    EXPECT_EQ(Lines(r.err).front(), "korvane-table: " + error);
    EXPECT_TRUE(Names(directory).empty());
}

// The last ending decides, so r.html.txt is refused, and .xhtml is not among the accepted ones
// although the report is XHTML.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ReportUsageTest,
    ::testing::Values(
        UsageCase{{"--report", "FILE"},
                  "--report needs a file name ending in .html, .htm or .pdf, got 'FILE'"},
        UsageCase{{"--report", "r.html.txt"},
                  "--report needs a file name ending in .html, .htm or .pdf, got 'r.html.txt'"},
        UsageCase{{"--report", "r.xhtml"},
                  "--report needs a file name ending in .html, .htm or .pdf, got 'r.xhtml'"},
        UsageCase{{"--student", "Иванов"}, "--student needs --report"},
        UsageCase{{"--group", "ПМ-21"}, "--group needs --report"},
        UsageCase{{"--variant", "7"}, "--variant needs --report"},
        UsageCase{{"--report", "r.html", "--report", "s.html"}, "--report given twice"}));

TEST(ReportTest, AReportCannotGoWithASweepAndItsTextsNeedTheirValues) {
    const Result sweep = RunTable("C", {"--sweep", "/dev/null", "--report", "r.html"});
    EXPECT_EQ(sweep.status, 2);
    EXPECT_EQ(sweep.out, "");
    EXPECT_EQ(Lines(sweep.err).at(0), "korvane-table: --sweep cannot be combined with --report");
    for (const char* option : {"--student", "--group", "--variant"}) {
        // The option comes last and the segment is left out, because a following "0" would be
        // taken as its text.
        const Result r = RunTable("C", {"--report", "r.html", option});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(Lines(r.err).at(0), "korvane-table: " + std::string(option) + " needs a text");
    }
}

// r.html made as another name of a picture's file
struct SameFileCase {
    // Chooses the kind of link and begins the test's name.
    const char* name;
    const char* option;
};

void PrintTo(const SameFileCase& c, std::ostream* out) {
    *out << c.name << ' ' << c.option;
}

class ReportSameFileTest : public ::testing::TestWithParam<SameFileCase> {};

// The two paths differ as texts, so the program has to find out that they lead to one file. It
// must do so before it opens either, or the old picture would already be lost.
TEST_P(ReportSameFileTest, IsAUsageError) {
    const std::string directory = FreshDirectory();
    const std::string picture = directory + "/p.svg";
    const std::string report = directory + "/r.html";
    Write(picture, "an old picture");
    // The symbolic link's target is relative and is resolved from the folder the link lies in, so
    // "p.svg" means the picture beside it.
    if (std::string(GetParam().name) == "HardLink")
        fs::create_hard_link(picture, report);
    else
        fs::create_symlink("p.svg", report);
    const Result r = RunTable("C", {GetParam().option, picture, "--report", report, "0", "3"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Lines(r.err).at(0), "korvane-table: " + std::string(GetParam().option) +
                                      " and --report name the same file '" + picture + "'");
    EXPECT_EQ(ReadFile(picture), "an old picture");
}

INSTANTIATE_TEST_SUITE_P(Names, ReportSameFileTest,
                         ::testing::Values(SameFileCase{"HardLink", "--plot"},
                                           SameFileCase{"SymbolicLink", "--plot"},
                                           SameFileCase{"SymbolicLink", "--plot-convergence"}),
                         [](const auto& info) {
                             // Test names may hold letters, digits and underscores but no dashes,
                             // so the option is turned into a word: HardLinkPlot, SymbolicLinkPlot
                             // and SymbolicLinkConvergence, all distinct as GoogleTest requires.
                             return std::string(info.param.name) +
                                    (std::string(info.param.option) == "--plot" ? "Plot"
                                                                                : "Convergence");
                         });

TEST(ReportTest, AReportWithPlotsIsWrittenBesideThem) {
    const std::string directory = FreshDirectory();
    const Result r =
        RunTable("C", {"--plot", directory + "/p.svg", "--plot-convergence", directory + "/c.png",
                       "--report", directory + "/r.pdf", "0", "3"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The list is exact, so a temporary file left beside the three would fail the test.
    EXPECT_EQ(Names(directory), (std::vector<std::string>{"c.png", "p.svg", "r.pdf"}));
    EXPECT_EQ(ReadFile(directory + "/r.pdf").rfind("%PDF-", 0), 0u);
}

TEST(ReportTest, AReportThatCannotBeWrittenWholeLeavesTheOldFileAndNoOther) {
    // files of at most 8 blocks, with the signal for a larger one ignored: a write past that
    // fails as on a full disk, for root as well
    const std::string directory = FreshDirectory();
    const std::string old = directory + "/r.html";
    Write(old, "an old report");
    // The shell is started in the program's place. After its -c script the first argument becomes
    // $0, here the real program, and the rest "$@". The limit and the ignored signal outlast exec,
    // and with exec the status that comes back is the program's own.
    RunSetup setup;
    setup.program = "/bin/sh";
    const Result r = RunTable("C",
                              {"-c", "trap '' XFSZ; ulimit -f 8; exec \"$0\" \"$@\"", TablePath(),
                               "--report", old, "0", "3"},
                              setup);
    EXPECT_EQ(r.status, 3);
    // The results still reach stdout, though the report fails and the status is 3.
    EXPECT_EQ(Lines(r.out).size(), 6u);
    EXPECT_EQ(r.err, "korvane-table: cannot write " + old + ": File too large\n");
    EXPECT_EQ(ReadFile(old), "an old report");
    // The old report is alone in its folder: whatever was written of the new one has been removed.
    EXPECT_EQ(Names(directory), std::vector<std::string>{"r.html"});
}

TEST(ReportTest, NeedsAMethodThatRan) {
    const std::string directory = FreshDirectory();
    // Two ways to have no method run: a segment on which the function is not unimodal, and one
    // whose length is below Eps, here 1 − 2 = -1. The second adds its own message after the
    // program's. Both end with status 1, not the 3 of a report that cannot be written.
    const Result notUnimodal = RunTable("C", {"--report", directory + "/r.html", "-5", "0.3"});
    EXPECT_EQ(notUnimodal.status, 1);
    EXPECT_EQ(notUnimodal.err, "korvane-table: nothing to report: no method ran\n");
    const Result shortSegment = RunTable("C", {"--report", directory + "/r.pdf", "2", "1"});
    EXPECT_EQ(shortSegment.status, 1);
    EXPECT_EQ(shortSegment.err, "korvane-table: nothing to report: no method ran\n"
                                "Длина отрезка [a, b] не должна быть меньше Eps!\n");
    EXPECT_TRUE(Names(directory).empty());
}

TEST(ReportTest, WithoutThePlotModuleSaysSo) {
    // The program looks in this folder as well, so with the module installed there the failure
    // cannot be produced.
    if (fs::exists(KORVANE_PLOT_MODULE_DIR "/korvane-plot.so"))
        GTEST_SKIP() << "the plot module is installed in " KORVANE_PLOT_MODULE_DIR;
    const std::string directory = FreshDirectory();
    const std::string program = directory + "/korvane-table";
    // A copy alone in an empty folder has no module beside it, which leaves the installed folder,
    // found empty of it above, as the other place to look.
    fs::copy_file(TablePath(), program, fs::copy_options::overwrite_existing);
    RunSetup setup;
    setup.program = program;
    const Result r = RunTable("C", {"--report", directory + "/r.pdf", "0", "3"}, setup);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(Lines(r.out).size(), 6u);
    EXPECT_EQ(r.err, "korvane-table: cannot load the plot module: korvane-plot.so is neither "
                     "beside the program nor in " KORVANE_PLOT_MODULE_DIR "\n");
    // The copy is all that remains: no report and no part of one.
    EXPECT_EQ(Names(directory), std::vector<std::string>{"korvane-table"});
}

} // namespace

} // namespace korvane
