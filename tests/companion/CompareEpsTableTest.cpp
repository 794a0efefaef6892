// SPDX-License-Identifier: GPL-3.0-or-later
// korvane-table --compare-eps and --plot-compare, run as a separate process.

#include "KorvaneTableRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace korvane {

namespace {

// Each test runs the program in a separate process through RunTable and checks the exit status,
// the error stream and the CSV rows that --compare-eps prints: a header, then one row per method
// at each Eps, or a single row with a message. Fields splits a row and RowsAt picks the rows of
// one Eps, which ExpectSameNumbers holds against the --csv rows of a single run, so the two modes
// must agree. The later tests read back the pictures written by --plot-compare and --plot, from
// paths in the running test's own folder. They also cover the runs that have nothing to draw or
// cannot write the file.
const std::string kHeader = "method,Eps,steps,J evaluations,J' evaluations,J'' evaluations,u,"
                            "J(u),error,end,message";

// The fields of a CSV line whose quoted fields hold no comma.
std::vector<std::string> Fields(const std::string& line) {
    // Starting from one empty field makes n commas give n + 1 fields, so empty ones are kept:
    // "a,,b," becomes "a", "", "b", "". Quotes stay in the text, and a comma inside them would
    // still split the field.
    std::vector<std::string> fields(1);
    for (const char c : line) {
        if (c == ',')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// The rows of the comparison at one Eps.
std::vector<std::vector<std::string>> RowsAt(const std::string& out, const std::string& eps) {
    // Eps is matched as text, not as a number: "0.01" finds no row written as "1e-2", so callers
    // pass the spelling used in the list. The header drops out because its second field is "Eps".
    // An Eps listed twice would give the rows of both runs.
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : Lines(out))
        if (const std::vector<std::string> fields = Fields(line); fields.at(1) == eps)
            rows.push_back(fields);
    return rows;
}

// A comparison row beside the --csv row of the single run: the same method and numbers.
void ExpectSameNumbers(const std::vector<std::string>& compared,
                       const std::vector<std::string>& single) {
    // The two sizes guard the fixed indexes below. A failed ASSERT leaves only this function, and
    // the calling test goes on to its next row.
    ASSERT_EQ(compared.size(), 11u);
    ASSERT_EQ(single.size(), 18u);
    // Puts the method's name into any failure below, since the callers compare the rows in a loop.
    SCOPED_TRACE(single[6]);
    EXPECT_EQ(compared[0], single[6]);  // method
    EXPECT_EQ(compared[2], single[11]); // steps
    EXPECT_EQ(compared[3], single[12]); // evaluations of J, J' and J''
    EXPECT_EQ(compared[4], single[13]);
    EXPECT_EQ(compared[5], single[14]);
    EXPECT_EQ(compared[6], single[9]);  // u
    EXPECT_EQ(compared[7], single[10]); // J(u)
    EXPECT_EQ(compared[9], single[15]); // end
    EXPECT_EQ(compared[10], single[17]);
}

TEST(CompareEpsTableTest, TheRowsForJsEpsAreThoseOfCsv) {
    // The header and four methods at each of three Eps make 13 lines. The single run below is
    // given no --eps, and its rows have to equal those listed under 0.01.
    const Result compared = RunTable("C", {"--compare-eps", "0.1 0.01 1e-3", "0.44", "3"});
    EXPECT_EQ(compared.status, 0);
    EXPECT_EQ(compared.err, "");
    const std::vector<std::string> lines = Lines(compared.out);
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0], kHeader);
    const Result single = RunTable("C", {"--csv", "0.44", "3"});
    ASSERT_EQ(single.status, 0);
    const std::vector<std::string> singleLines = Lines(single.out);
    ASSERT_EQ(singleLines.size(), 5u);
    const std::vector<std::vector<std::string>> rows = RowsAt(compared.out, "0.01");
    ASSERT_EQ(rows.size(), 4u);
    // singleLines[0] is the header, so row i of the comparison stands beside line i + 1.
    for (std::size_t i = 0; i < rows.size(); ++i)
        ExpectSameNumbers(rows[i], Fields(singleLines[i + 1]));
    // the numbers as written, the error from u = 1
    EXPECT_EQ(lines[5], "Метод деления отрезка пополам,0.01,9,18,0,0,0.99778222656250004,"
                        "3.3333725797968983,0.0022177734374999591,b - a < Eps,");
    EXPECT_EQ(lines[8], "Метод Ньютона,0.01,2,5,3,2,1.0005977881587478,3.3333361941332207,"
                        "0.00059778815874778068,|J'(u)| <= Eps,");
}

TEST(CompareEpsTableTest, AVariantsRowsAreThoseOfCsvWithItsEps) {
    // The two strings are spelled as in the list below, because RowsAt looks them up as text.
    for (const char* eps : {"0.1", "1e-5"}) {
        // The "--" ends the options, so that -2 is taken as an end of the interval and not as an
        // option.
        const Result compared = RunTable(
            "C", {"--compare-eps", "0.1 1e-5", "--function", "(u - 2)^2", "--", "-2", "20"});
        EXPECT_EQ(compared.status, 0);
        const Result single =
            RunTable("C", {"--csv", "--eps", eps, "--function", "(u - 2)^2", "--", "-2", "20"});
        const std::vector<std::string> singleLines = Lines(single.out);
        ASSERT_EQ(singleLines.size(), 5u);
        const std::vector<std::vector<std::string>> rows = RowsAt(compared.out, eps);
        ASSERT_EQ(rows.size(), 4u) << eps;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            ExpectSameNumbers(rows[i], Fields(singleLines[i + 1]));
            // the error from f's minimiser, 2
            EXPECT_FALSE(rows[i][8].empty()) << eps;
            // The equality is exact, with no tolerance: u and the error must both be printed with
            // enough digits for std::stod to give back the very doubles that the program
            // subtracted.
            EXPECT_EQ(std::stod(rows[i][8]), std::fabs(std::stod(rows[i][6]) - 2)) << eps;
        }
    }
}

TEST(CompareEpsTableTest, RowsInTheOrderOfTheList) {
    // A tab and a double space separate the entries as one space does, and the repeated 1e-3 is
    // run again, not merged.
    const Result r = RunTable("C", {"--compare-eps", "1e-3\t0.1  1e-3", "0", "3"});
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 13u);
    // Fields leaves the CSV quoting in place, so the golden section's name is expected with its
    // outer quotes and its doubled inner ones.
    const char* methods[] = {"Метод деления отрезка пополам", "\"Метод \"\"золотого сечения\"\"\"",
                             "Метод парабол", "Метод Ньютона"};
    const char* eps[] = {"1e-3", "0.1", "1e-3"};
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> fields = Fields(lines[i]);
        EXPECT_EQ(fields.at(0), methods[(i - 1) % 4]) << i;
        EXPECT_EQ(fields.at(1), eps[(i - 1) / 4]) << i;
    }
    EXPECT_EQ(lines[1], lines[9]);
}

// A bad Eps costs only its own rows: 0.1 still gets four, and 10, x and 1e-13 get one each, which
// with the header makes 8 lines. Such a row has the Eps as typed and the message, with the nine
// other fields empty, and the status stays 0. The message for 10 is quoted because it holds a
// comma.
TEST(CompareEpsTableTest, AnEpsWhoseRunEndsWithAMessageGetsOneRow) {
    const Result r = RunTable("C", {"--compare-eps", "0.1 10 x 1e-13", "0", "3"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[5], ",10,,,,,,,,,\"Длина отрезка [a, b] не должна быть меньше Eps!\"");
    EXPECT_EQ(lines[6], ",x,,,,,,,,,Ошибка! Данные некорректны. Повторите ввод.");
    EXPECT_EQ(lines[7], ",1e-13,,,,,,,,,Eps должно быть не меньше 1E-12");
}

TEST(CompareEpsTableTest, RunsThatDoNotReachTheMethodsSayWhy) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> rows;
    };
    // In the first two cases no method starts, and each Eps gets one row without a method. In the
    // third the two finished methods keep their rows, the parabolas' row has its evaluations and
    // the fault but no steps, u or J(u), and Newton's method gets no row.
    const Case cases[] = {
        {{"--compare-eps", "0.1 0.01", "0", "0.4"},
         {",0.1,,,,,,,,,На промежутке [0.00; 0.40] функция не унимодальна",
          ",0.01,,,,,,,,,На промежутке [0.00; 0.40] функция не унимодальна"}},
        {{"--compare-eps", "0.1", "x", "3"},
         {",0.1,,,,,,,,,Ошибка! Данные некорректны. Повторите ввод."}},
        // a fault in J's run ends it at the column that faults
        {{"--compare-eps", "0.01", "1", "2"},
         {"Метод деления отрезка пополам,0.01,7,14,0,0,1.00440234375,3.3334891765788202,"
          "0.0044023437500000373,b - a < Eps,",
          "\"Метод \"\"золотого сечения\"\"\",0.01,10,12,0,0,1.0040653093778915,"
          "3.333466175695063,0.0040653093778915128,b - a < Eps,",
          "Метод парабол,0.01,,3,0,0,,,,сбой вычислений в методе,"
          "Ошибка! Данные некорректны. Повторите ввод."}}};
    for (const Case& c : cases) {
        const Result r = RunTable("C", c.args);
        // The third argument, an end of the interval, differs between the cases and so names the
        // one that failed.
        EXPECT_EQ(r.status, 0) << c.args.at(2);
        EXPECT_EQ(r.err, "") << c.args.at(2);
        // The whole output is compared, so a surplus row fails the test as much as a missing one.
        std::vector<std::string> expected = {kHeader};
        expected.insert(expected.end(), c.rows.begin(), c.rows.end());
        EXPECT_EQ(Lines(r.out), expected) << c.args.at(2);
    }
}

// The regional separator reads the list; the numbers are written with a point all the same.
TEST(CompareEpsTableTest, TheCommaReadsTheListAndTheNumbersKeepThePoint) {
    const Result r = RunTable("ru_RU.UTF-8", {"--compare-eps", "0,01 1E-3", "0,44", "3"});
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 9u);
    // Eps is echoed as typed, and the comma in it makes the field quoted. Fields would split it in
    // two, so this line is compared whole, and only the 1E-3 row below goes through Fields.
    EXPECT_EQ(lines[1], "Метод деления отрезка пополам,\"0,01\",9,18,0,0,0.99778222656250004,"
                        "3.3333725797968983,0.0022177734374999591,b - a < Eps,");
    EXPECT_EQ(Fields(lines[5]).at(1), "1E-3");
}

TEST(CompareEpsTableTest, PlotCompareWritesAnSvgOfTheEvaluations) {
    const std::string path = TestPath("evaluations.svg");
    // A picture left at this path can then not pass for the one this run writes.
    std::remove(path.c_str());
    const Result r = RunTable("C", {"--compare-eps", "1E-1 1E-2 1E-3 1E-4 1E-5 1E-6 1E-7",
                                    "--plot-compare", path, "0", "3"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The header and four rows at each of seven Eps: 1 + 7 * 4 = 29.
    EXPECT_EQ(Lines(r.out).size(), 29u);
    const std::string svg = ReadFile(path);
    // rfind from position 0 tests the prefix alone. It has to be an ASSERT: for an empty file,
    // size() - 7 below would wrap round and substr would throw.
    ASSERT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    EXPECT_NE(svg.find("viewBox=\"0 0 960 640\""), std::string::npos);
    // a text may be drawn in runs of one font each
    for (const char* text :
         {">lg Eps</text>", ">вычисления </text>", ">J + J′ + J″</text>", ">Метод парабол</text>",
          ">Метод Ньютона</text>", ">Метод деления отрезка пополам, теория: 2·</text>",
          ">Метод &quot;золотого сечения&quot;, теория: 2 + </text>", ">−7</text>", ">−1</text>"})
        EXPECT_NE(svg.find(text), std::string::npos) << text;
    // Newton's and the parabolas' counts have no theory
    EXPECT_EQ(svg.find(">Метод Ньютона, теория"), std::string::npos);
    // a disc at each of the 28 points and in each method's entry of the legend, which leaves
    // none out
    std::size_t discs = 0;
    for (std::size_t at = svg.find("<circle"); at != std::string::npos;
         at = svg.find("<circle", at + 1))
        ++discs;
    // Seven Eps by four methods give 28 points, and the legend adds four.
    EXPECT_EQ(discs, 32u);
    EXPECT_EQ(svg.find("точ"), std::string::npos);
}

TEST(CompareEpsTableTest, PlotCompareOfAStudentsFunctionAsPngOfTheSizeAsked) {
    const std::string path = TestPath("evaluations.png");
    std::remove(path.c_str());
    const Result r =
        RunTable("ru_RU.UTF-8", {"--compare-eps", "0,1 0,01", "--function", "exp(u) - 2u",
                                 "--plot-compare", path, "--size", "800x500", "0", "3"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const std::string png = ReadFile(path);
    // The header fields read below end at byte 24.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // A PNG has its width and height as big-endian 32-bit numbers at bytes 16 and 20: 0x0320 is
    // 800 and 0x01f4 is 500. The length 8 is passed because the literal starts with a zero byte,
    // at which a plain C string would end.
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x03\x20\0\0\x01\xf4", 8));
}

// The plots of the one run at --eps beside the comparison, and its message.
TEST(CompareEpsTableTest, PlotAndConvergenceDrawTheOneRunAtItsEps) {
    const std::string iterates = TestPath("one-run.svg");
    const std::string compared = TestPath("one-run-compared.svg");
    std::remove(iterates.c_str());
    std::remove(compared.c_str());
    const Result r = RunTable("C", {"--compare-eps", "0.1 0.01", "--plot", iterates, "--eps",
                                    "1e-4", "--plot-compare", compared, "0", "3"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Lines(r.out).size(), 9u);
    // The iterates are drawn for the single run at 1e-4, an Eps that is not in the list, while the
    // table and the other plot keep to 0.1 and 0.01.
    EXPECT_NE(ReadFile(iterates).find(">u = 1</text>"), std::string::npos);
    EXPECT_NE(ReadFile(compared).find(">lg Eps</text>"), std::string::npos);
    // that run's message, and nothing to plot; the comparison still printed
    const Result failed =
        RunTable("C", {"--compare-eps", "0.1", "--plot", iterates, "--", "x", "3"});
    // Status 1 comes from the plot that had nothing to draw. The two lines are the header and the
    // message row for 0.1.
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(Lines(failed.out).size(), 2u);
    EXPECT_EQ(failed.err, "korvane-table: nothing to plot: no method ran\n"
                          "Ошибка! Данные некорректны. Повторите ввод.\n");
}

TEST(CompareEpsTableTest, PlotCompareWhereNoMethodRanSaysSo) {
    const std::string path = TestPath("nothing.svg");
    std::remove(path.c_str());
    // Both Eps are longer than the interval, so each yields a message row and no counts to plot.
    const Result r = RunTable("C", {"--compare-eps", "10 20", "--plot-compare", path, "0", "3"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Lines(r.out).size(), 3u);
    EXPECT_EQ(r.err, "korvane-table: nothing to plot: no method ran at any Eps\n");
    // ReadFile gives an empty string for an absent file as for an empty one.
    EXPECT_EQ(ReadFile(path), "");
}

TEST(CompareEpsTableTest, PlotCompareThatCannotBeWrittenSaysWhy) {
    const std::string path = TestPath("no-such-directory/c.svg");
    const Result r = RunTable("C", {"--compare-eps", "0.1", "--plot-compare", path, "0", "3"});
    // The missing folder makes the write fail after the comparison is printed in full, a header
    // and four rows. That ends with status 3, not the 1 of a plot without data.
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(Lines(r.out).size(), 5u);
    EXPECT_EQ(r.err, "korvane-table: cannot write " + path + ": No such file or directory\n");
}

} // namespace

} // namespace korvane
