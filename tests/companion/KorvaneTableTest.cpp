// SPDX-License-Identifier: GPL-3.0-or-later
// korvane-table run as a separate process, as scripts run it.

#include "KorvaneTableRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace korvane {

namespace {

// The report's first line with its newline. The tests join it with an interval line of their own
// and with either kHeaderRow and filled rows or HeadersOnly(), then compare whole outputs byte for
// byte. A successful run on two texts therefore gives six lines: 0 this text, 1 the interval, 2
// the method names, 3 the points, 4 the minima, 5 the step counts. The indexes used with Lines()
// in the tests rest on that order.
const std::string kDescription = "Функция J(u) = u^5 - (2/3)u^3 - 3u +6 унимодальна при u > "
                                 "sqrt(1/5). Точное решение: u=1\n";
// Starts with a TAB because the first column holds the row labels, so each row of the table splits
// into five cells: a label and four methods.
const std::string kHeaderRow =
    "\tМетод деления отрезка пополам\tМетод \"золотого сечения\"\tМетод парабол\tМетод Ньютона\n";

// The table as printed when no method has a result: each label keeps its four TABs, so the rows
// still have five cells. The description and the interval are left out, since some failures hide
// them; tests that expect them put them in front.
std::string HeadersOnly() {
    return kHeaderRow +
           "Точка минимума (u):\t\t\t\t\nМинимум (J(u)):\t\t\t\t\nЧисло шагов:\t\t\t\t\n";
}

// The left end 0 is shown as 0.44, with a point and without a space after the semicolon even under
// a comma locale, while the right end follows the locale. The comparison of the whole output pins
// this mixed form.
TEST(KorvaneTableTest, DefaultTextsWithTheComma) {
    const Result r = RunTable("ru_RU.UTF-8", {"0", "3"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, kDescription + "Промежуток унимодальности: [0.44;3,00]\n" + kHeaderRow +
                         "Точка минимума (u):\t1,00\t1,00\t1,00\t1,00\n"
                         "Минимум (J(u)):\t3,33\t3,33\t3,33\t3,33\n"
                         "Число шагов:\t9\t12\t7\t2\n");
}

TEST(KorvaneTableTest, DefaultTextsWithThePoint) {
    // The empty string makes LC_ALL an empty entry, which must give the same point as C and en_US.
    for (const char* locale : {"C", "en_US.UTF-8", ""}) {
        const Result r = RunTable(locale, {"0", "3"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, kDescription + "Промежуток унимодальности: [0.44;3.00]\n" + kHeaderRow +
                             "Точка минимума (u):\t1.00\t1.00\t1.00\t1.00\n"
                             "Минимум (J(u)):\t3.33\t3.33\t3.33\t3.33\n"
                             "Число шагов:\t9\t12\t7\t2\n")
            << locale;
    }
}

// One environment and the decimal mark it must lead to. The name becomes the end of the test's
// name, so it has to be unique in the suite and hold only characters GoogleTest accepts there.
struct LocaleCase {
    const char* name;
    std::vector<std::string> environment;
    char separator;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LocaleCase; without it a failure would show the parameter as raw bytes.
void PrintTo(const LocaleCase& c, std::ostream* out) {
    *out << c.name << " '" << c.separator << "'";
}

class SeparatorOfTheLocale : public ::testing::TestWithParam<LocaleCase> {};

// The regional settings as the environment names them, read through Qt's locale data, which
// needs no generated locale of the C library.
TEST_P(SeparatorOfTheLocale, ReadsAndWritesTheNumbers) {
    const std::string s(1, GetParam().separator);
    // The first text, 2, has no mark and is readable in each locale, so only the second one tests
    // reading. A left end of 2 is also kept as given, unlike 0, which would be shown as 0.44, so
    // both ends of the interval show the mark.
    const Result r = RunTableIn(GetParam().environment, {"2", "3" + s + "0"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(r.out).at(1), "Промежуток унимодальности: [2" + s + "00; 3" + s + "00]");
    // The last two methods end left of the segment [2; 3], at 1.62 and 1.63, while the first two
    // stay at its left end.
    EXPECT_EQ(Lines(r.out).at(3),
              "Точка минимума (u):\t2" + s + "00\t2" + s + "00\t1" + s + "62\t1" + s + "63");
    // the other mark is not a number here
    const Result other = RunTableIn(GetParam().environment, {"2", s == "," ? "3.0" : "3,0"});
    // Status 1, not 2: a text that is no number is a fault of the data, met when the run reads it,
    // not a wrong use of the options.
    EXPECT_EQ(other.status, 1);
}

// The last cases fix the order in which the variables count: LC_ALL, then LC_NUMERIC, then LANG.
// LcAllFirst must give a point although both other variables name a comma locale, and
// EmptyLcAllIsUnset passes over the empty LC_ALL to the point of LC_NUMERIC without reaching LANG.
// With nothing set the mark is a point. The lambda makes the name of each case the end of its
// test's name.
INSTANTIATE_TEST_SUITE_P(
    Locales, SeparatorOfTheLocale,
    ::testing::Values(
        LocaleCase{"ru_RU", {"LC_ALL=ru_RU.UTF-8"}, ','},
        LocaleCase{"de_DE", {"LC_ALL=de_DE.UTF-8"}, ','},
        LocaleCase{"fr_FR", {"LC_ALL=fr_FR.UTF-8"}, ','},
        LocaleCase{"en_US", {"LC_ALL=en_US.UTF-8"}, '.'}, LocaleCase{"C", {"LC_ALL=C"}, '.'},
        LocaleCase{"tt_RU", {"LC_ALL=tt_RU.UTF-8"}, ','},
        LocaleCase{"sah_RU", {"LC_ALL=sah_RU"}, ','},
        LocaleCase{"os_RU", {"LC_ALL=os_RU.UTF-8"}, ','},
        LocaleCase{"fy_NL", {"LC_ALL=fy_NL"}, ','},
        LocaleCase{"nds_DE", {"LC_ALL=nds_DE.UTF-8"}, ','},
        LocaleCase{"br_FR", {"LC_ALL=br_FR"}, ','}, LocaleCase{"eo", {"LC_ALL=eo"}, ','},
        LocaleCase{"az_IR", {"LC_ALL=az_IR"}, '.'},
        LocaleCase{"ar_EG", {"LC_ALL=ar_EG.UTF-8"}, '.'}, LocaleCase{"Unset", {}, '.'},
        LocaleCase{"LcAllFirst", {"LC_ALL=C", "LC_NUMERIC=ru_RU.UTF-8", "LANG=ru_RU.UTF-8"}, '.'},
        LocaleCase{"ThenLcNumeric", {"LC_NUMERIC=ru_RU.UTF-8", "LANG=en_US.UTF-8"}, ','},
        LocaleCase{
            "EmptyLcAllIsUnset", {"LC_ALL=", "LC_NUMERIC=en_US.UTF-8", "LANG=ru_RU.UTF-8"}, '.'},
        LocaleCase{"ThenLang", {"LANG=de_DE.UTF-8"}, ','}),
    [](const auto& info) { return std::string(info.param.name); });

// The option changes only the cells: the interval keeps two decimals and the comma of the locale,
// while the numbers in the table get a point and all their digits.
TEST(KorvaneTableTest, ExactShowsTheDoublesAndLeavesTheReport) {
    const Result r = RunTable("ru_RU.UTF-8", {"--exact", "0", "3"});
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> lines = Lines(r.out);
    // An assertion, not an expectation, because the lines are indexed without a check below; it
    // ends the test before a short output could be read past its end.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], "Промежуток унимодальности: [0.44;3,00]");
    // The cells have 17 significant digits, enough to tell any two doubles apart, so comparing the
    // texts catches a change in the last bit of a result.
    EXPECT_EQ(Cells(lines[3]),
              (std::vector<std::string>{"Точка минимума (u):", "0.99778222656250004",
                                        "0.99873006075046933", "0.99559139969064581",
                                        "1.0005977881587478"}));
    EXPECT_EQ(Cells(lines[4]), (std::vector<std::string>{"Минимум (J(u)):", "3.3333725797968983",
                                                         "3.3333462161964169", "3.3334880215520712",
                                                         "3.3333361941332207"}));
    // The same counts as without the option, so showing more digits does not change the search.
    EXPECT_EQ(Cells(lines[5]), (std::vector<std::string>{"Число шагов:", "9", "12", "7", "2"}));
}

// Under a comma locale 0.5 is unreadable, so there is no segment to report on: the description and
// the interval are missing, the empty table goes to standard output and the message to standard
// error.
TEST(KorvaneTableTest, UnreadableTextPrintsTheHeadersAndTheMessage) {
    const Result r = RunTable("ru_RU.UTF-8", {"0.5", "3"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, HeadersOnly());
    EXPECT_EQ(r.err, "Ошибка! Данные некорректны. Повторите ввод.\n");
}

TEST(KorvaneTableTest, TextsArePassedOnUnchanged) {
    // The spaces are part of the single argument and reach the program; they must not keep 5 from
    // being read. The second text shows that an exponent is accepted: 1e3 is printed as 1000,00.
    const Result spaced = RunTable("ru_RU.UTF-8", {" 5 ", "1e3"});
    EXPECT_EQ(spaced.status, 0);
    EXPECT_NE(spaced.out.find("Промежуток унимодальности: [5,00; 1000,00]\n"), std::string::npos);
    // A number may begin with the mark itself. The value 0.5 lies above sqrt(1/5), about 0.447, so
    // the left end is shown as given and not as 0.44.
    const Result comma = RunTable("ru_RU.UTF-8", {",5", "3"});
    EXPECT_EQ(Lines(comma.out).at(1), "Промежуток унимодальности: [0,50; 3,00]");
    // A text with one minus sign is a number, not an option. The segment ends at 0.3, left of
    // sqrt(1/5), so the report says that the function is not unimodal there and no method fills
    // its column, yet the run counts as done with status 0.
    const Result negative = RunTable("ru_RU.UTF-8", {"-5", "0,3"});
    EXPECT_EQ(negative.status, 0);
    EXPECT_EQ(negative.out, kDescription + "На промежутке [-5,00; 0,30] функция не унимодальна\n" +
                                HeadersOnly());
}

// Ends given in the wrong order are not swapped: 0 - 3 gives a length of -3, which falls under the
// same message as a segment that is too short, and the report is hidden.
TEST(KorvaneTableTest, ShortSegmentPrintsTheLengthMessage) {
    const Result r = RunTable("C", {"3", "0"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, HeadersOnly());
    EXPECT_EQ(r.err, "Длина отрезка [a, b] не должна быть меньше Eps!\n");
}

// The ends are 1e70 and 2e70. Both are valid doubles, so the segment is accepted and reported, but
// u^5 would be about 1e350, past the largest double of about 1.8e308. No column is filled, yet the
// report printed for the segment stays, unlike after an unreadable text.
TEST(KorvaneTableTest, FaultInTheFirstMethodKeepsTheReport) {
    const Result r = RunTable("C", {"1" + std::string(70, '0'), "2" + std::string(70, '0')});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              kDescription +
                  "Промежуток унимодальности: [1.00000000000000007E70; 2.00000000000000015E70]\n" +
                  HeadersOnly());
    EXPECT_EQ(r.err, "Ошибка! Данные некорректны. Повторите ввод.\n");
}

// The methods run in the order of the columns, and the first fault ends the run: the two finished
// columns keep their results, and the cells of the third and fourth stay empty, which leaves two
// TABs at the end of each row.
TEST(KorvaneTableTest, FaultInTheParabolaMethodKeepsTheFirstTwoColumns) {
    const Result r = RunTable("ru_RU.UTF-8", {"1", "2"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kDescription + "Промежуток унимодальности: [1,00; 2,00]\n" + kHeaderRow +
                         "Точка минимума (u):\t1,00\t1,00\t\t\n"
                         "Минимум (J(u)):\t3,33\t3,33\t\t\n"
                         "Число шагов:\t7\t10\t\t\n");
    EXPECT_EQ(r.err, "Ошибка! Данные некорректны. Повторите ввод.\n");
}

// Up to 43 steps from a segment a million long let rounding build up, so a rewrite of the
// arithmetic that is equal on paper can still show in these digits. A change here means that the
// order of the operations changed.
TEST(KorvaneTableTest, LongSegmentToTheLastBit) {
    const Result r = RunTable("C", {"--exact", "0", "1000000"});
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(Cells(lines[3]),
              (std::vector<std::string>{"Точка минимума (u):", "1.0030185869969426",
                                        "0.99953793255810819", "0.97644146621046046",
                                        "1.0003935388306322"}));
    EXPECT_EQ(Cells(lines[5]), (std::vector<std::string>{"Число шагов:", "27", "39", "27", "43"}));
}

// What follows the error line after each wrong use. It is compared whole, so a change of the
// program's synopsis has to be made here too.
const std::string kUsageLines =
    "usage: korvane-table [--exact] [--trace | --csv] [--plot FILE] [--plot-convergence FILE] "
    "[--size WxH] [--] A B | korvane-table --sweep FILE | korvane-table --compare-eps LIST "
    "[--plot-compare FILE] [--] A B\n"
    "Try 'korvane-table --help'.\n";

// The arguments without the program's name, and the error without the "korvane-table: " prefix and
// the newline, which the test adds.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    std::string error; // the first line, which names what is wrong
};

// Prints the name alone, so that the control bytes some cases carry in their arguments do not
// reach the test's log through the parameter.
void PrintTo(const UsageCase& c, std::ostream* out) {
    *out << c.name;
}

class UsageErrorTest : public ::testing::TestWithParam<UsageCase> {};

// An empty standard output together with status 2 shows that the arguments are checked before the
// report starts, so a script never gets half a table from a mistyped option.
TEST_P(UsageErrorTest, NamesTheArgumentBeforeAnyOutput) {
    const Result r = RunTable("C", GetParam().args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "korvane-table: " + GetParam().error + "\n" + kUsageLines);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, UsageErrorTest,
    ::testing::Values(
        UsageCase{"NoText", {}, "expected two texts A and B, got 0"},
        UsageCase{"OneText", {"0"}, "expected two texts A and B, got 1"},
        UsageCase{"ThreeTexts", {"0", "3", "4"}, "expected two texts A and B, got 3"},
        UsageCase{"OptionAlone", {"--exact"}, "expected two texts A and B, got 0"},
        UsageCase{"OptionAndOneText", {"--exact", "0"}, "expected two texts A and B, got 1"},
        UsageCase{"UnknownOption", {"--precise", "0", "3"}, "unknown option '--precise'"},
        UsageCase{"UnknownOptionWithValue", {"--foo=1", "0", "3"}, "unknown option '--foo=1'"},
        UsageCase{"TextWithTwoSignsNeedsTheEnd", {"--1", "3"}, "unknown option '--1'"},
        UsageCase{"OptionTwice", {"--exact", "--exact", "0", "3"}, "--exact given twice"},
        UsageCase{
            "PlotTwice", {"--plot", "p.svg", "--plot", "q.svg", "0", "3"}, "--plot given twice"},
        UsageCase{
            "OptionAfterTheTexts", {"0", "--exact", "3"}, "--exact must come before the texts"},
        UsageCase{"FlagWithValue",
                  {"--exact=yes", "0", "3"},
                  "--exact takes no value, got '--exact=yes'"},
        UsageCase{
            "TraceAndCsv", {"--trace", "--csv", "0", "3"}, "--trace and --csv exclude each other"},
        UsageCase{"SweepWithoutFile", {"--sweep"}, "--sweep needs a file name"},
        UsageCase{"SweepWithTexts", {"--sweep", "-", "0", "3"}, "--sweep takes no texts, got '0'"},
        UsageCase{"SweepWithAnOptionAfter",
                  {"--sweep", "-", "--exact"},
                  "--sweep cannot be combined with --exact"},
        UsageCase{"SweepWithAnOptionBefore",
                  {"--exact", "--sweep", "-"},
                  "--sweep cannot be combined with --exact"},
        UsageCase{"PlotWithoutFile", {"--plot"}, "--plot needs a file name"},
        UsageCase{"PlotOfAnotherKind",
                  {"--plot", "p.gif", "0", "3"},
                  "--plot needs a file name ending in .svg or .png, got 'p.gif'"},
        UsageCase{"PlotWithoutKind",
                  {"--plot=plot", "0", "3"},
                  "--plot needs a file name ending in .svg or .png, got 'plot'"},
        UsageCase{"SizeWithoutPlot",
                  {"--size", "800x500", "0", "3"},
                  "--size needs --plot, --plot-convergence or --plot-compare"},
        UsageCase{"ConvergenceWithoutFile",
                  {"--plot-convergence"},
                  "--plot-convergence needs a file name"},
        UsageCase{"ConvergenceTwice",
                  {"--plot-convergence", "c.svg", "--plot-convergence=d.png", "0", "3"},
                  "--plot-convergence given twice"},
        UsageCase{"ConvergenceOfAnotherKind",
                  {"--plot", "p.svg", "--plot-convergence", "c.jpg", "0", "3"},
                  "--plot-convergence needs a file name ending in .svg or .png, got 'c.jpg'"},
        UsageCase{"BothPlotsOfAnotherKind",
                  {"--plot-convergence", "c.pdf", "--plot", "p.gif", "0", "3"},
                  "--plot needs a file name ending in .svg or .png, got 'p.gif'"},
        UsageCase{"BothPlotsInOneFile",
                  {"--plot", "p.svg", "--plot-convergence", "p.svg", "0", "3"},
                  "--plot and --plot-convergence name the same file 'p.svg'"},
        UsageCase{"BothPlotsInOneFileFromHere",
                  {"--plot", "p.svg", "--plot-convergence", "./p.svg", "0", "3"},
                  "--plot and --plot-convergence name the same file 'p.svg'"},
        UsageCase{
            "BothPlotsInOneFileCleaned",
            {"--plot-convergence", "/nowhere//a/../p.png", "--plot", "/nowhere/./p.png", "0", "3"},
            "--plot and --plot-convergence name the same file '/nowhere/./p.png'"},
        UsageCase{"SweepWithConvergence",
                  {"--sweep", "-", "--plot-convergence", "c.svg"},
                  "--sweep cannot be combined with --plot-convergence"},
        UsageCase{"SizeOfConvergenceTooSmall",
                  {"--plot-convergence", "c.png", "--size", "640x399", "0", "3"},
                  "--size needs WxH from 640x400 to 8000x8000, got '640x399'"},
        UsageCase{"SizeWithoutValue", {"--plot", "p.png", "--size"}, "--size needs WxH"},
        UsageCase{"SizeOneNumber",
                  {"--size", "10", "--plot", "p.png", "0", "3"},
                  "--size needs WxH, got '10'"},
        UsageCase{"SizeWithATail",
                  {"--plot", "p.png", "--size", "800x500x", "0", "3"},
                  "--size needs WxH, got '800x500x'"},
        UsageCase{"SizeNegative",
                  {"--plot", "p.png", "--size", "-800x500", "0", "3"},
                  "--size needs WxH, got '-800x500'"},
        UsageCase{"SizeTooSmall",
                  {"--plot", "p.png", "--size=639x400", "0", "3"},
                  "--size needs WxH from 640x400 to 8000x8000, got '639x400'"},
        UsageCase{"SizeTooLow",
                  {"--plot", "p.png", "--size", "320x240", "0", "3"},
                  "--size needs WxH from 640x400 to 8000x8000, got '320x240'"},
        UsageCase{"SizeTooLarge",
                  {"--plot", "p.png", "--size", "8000x8001", "0", "3"},
                  "--size needs WxH from 640x400 to 8000x8000, got '8000x8001'"},
        UsageCase{"CompareEpsWithoutList", {"--compare-eps"}, "--compare-eps needs a list of Eps"},
        // a text echoed with what would act on the terminal escaped
        UsageCase{"ControlBytesEscaped",
                  {"--\x1b]0;title\x07", "0", "3"},
                  "unknown option '--\\x1b]0;title\\x07'"},
        UsageCase{"BidiOverrideEscaped",
                  {"--size",
                   "640x4\xE2\x80\xAE"
                   "00",
                   "--plot", "p.svg", "0", "3"},
                  "--size needs WxH, got '640x4\\u202e00'"},
        UsageCase{"LineEndEscaped",
                  {"--eps", "0.01", "--delta\nforged line", "0", "3"},
                  "unknown option '--delta\\x0aforged line'"},
        UsageCase{"CompareEpsWithAnEmptyList",
                  {"--compare-eps", " \t ", "0", "3"},
                  "--compare-eps needs a list of Eps, got ' \t '"},
        UsageCase{"CompareEpsWithDelta",
                  {"--compare-eps", "0.1 0.01", "--delta", "0.001", "0", "3"},
                  "--compare-eps cannot be combined with --delta"},
        UsageCase{"CompareEpsWithCsv",
                  {"--csv", "--compare-eps=0.1", "0", "3"},
                  "--compare-eps cannot be combined with --csv"},
        UsageCase{"CompareEpsWithTrace",
                  {"--compare-eps", "0.1", "--trace", "0", "3"},
                  "--compare-eps cannot be combined with --trace"},
        UsageCase{"CompareEpsWithExact",
                  {"--compare-eps", "0.1", "--exact", "0", "3"},
                  "--compare-eps cannot be combined with --exact"},
        UsageCase{"CompareEpsWithSweep",
                  {"--sweep", "-", "--compare-eps", "0.1"},
                  "--sweep cannot be combined with --compare-eps"},
        UsageCase{"CompareEpsWithEpsAndNoPlot",
                  {"--compare-eps", "0.1", "--eps", "0.01", "0", "3"},
                  "--eps with --compare-eps needs --plot, --plot-convergence or --report"},
        UsageCase{"CompareEpsWithABadFunction",
                  {"--compare-eps", "0.1", "--function", "2u+", "0", "3"},
                  "--function: Ошибка в формуле, позиция 4: ожидалось число, u или «(»"},
        UsageCase{"CompareEpsWithoutTexts",
                  {"--compare-eps", "0.1", "0"},
                  "expected two texts A and B, got 1"},
        UsageCase{"PlotCompareWithoutList",
                  {"--plot-compare", "c.svg", "0", "3"},
                  "--plot-compare needs --compare-eps"},
        UsageCase{"PlotCompareWithSweep",
                  {"--sweep", "-", "--plot-compare", "c.svg"},
                  "--sweep cannot be combined with --plot-compare"},
        UsageCase{"PlotCompareWithoutFile",
                  {"--compare-eps", "0.1", "--plot-compare"},
                  "--plot-compare needs a file name"},
        UsageCase{"PlotCompareOfAnotherKind",
                  {"--compare-eps", "0.1", "--plot-compare", "c.pdf", "0", "3"},
                  "--plot-compare needs a file name ending in .svg or .png, got 'c.pdf'"},
        UsageCase{
            "PlotCompareTooSmall",
            {"--compare-eps", "0.1", "--plot-compare", "c.png", "--size", "600x400", "0", "3"},
            "--size needs WxH from 640x400 to 8000x8000, got '600x400'"},
        UsageCase{
            "PlotCompareInThePlotsFile",
            {"--compare-eps", "0.1", "--plot", "p.svg", "--plot-compare", "./p.svg", "0", "3"},
            "--plot and --plot-compare name the same file 'p.svg'"},
        UsageCase{"PlotCompareInTheConvergencesFile",
                  {"--compare-eps", "0.1", "--plot-compare", "/nowhere/c.png", "--plot-convergence",
                   "/nowhere//c.png", "0", "3"},
                  "--plot-convergence and --plot-compare name the same file '/nowhere//c.png'"}),
    [](const auto& info) { return std::string(info.param.name); });

// The second set of arguments has only one text, which alone would be a usage error; --help wins
// over that check and still ends with status 0.
TEST(KorvaneTableTest, HelpOnStdoutListsTheOptionsAndTheStatuses) {
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"--help"}, {"--exact", "--help", "0"}}) {
        const Result r = RunTable("C", args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        // Searching backwards from position 0 can match only at the very start, so the result is 0
        // when the help begins with this text.
        EXPECT_EQ(
            r.out.rfind("usage: korvane-table [--exact] [--trace | --csv] [--plot FILE]\n"
                        "                     [--plot-convergence FILE] [--size WxH]\n"
                        "                     [--report FILE [--student TEXT] [--group TEXT]\n"
                        "                     [--variant TEXT]] [--] "
                        "A B\n   or: korvane-table --sweep FILE\n",
                        0),
            0u);
        // The leading newline ties each entry to the start of a line, and the spaces after a name
        // hold the column where the descriptions begin.
        for (const char* line :
             {"\n  --exact       ", "\n  --trace       ", "\n  --csv         ",
              "\n  --fibonacci   ", "\n  --plot FILE   ",
              "\n  --plot-convergence FILE\n                draw the error |u - u*| of the methods",
              "\n  --size WxH    the plots' size in pixels, 640x400 to 8000x8000\n"
              "                (default 960x640)\n",
              "\n  --report FILE write a lab report into FILE, XHTML for .html or .htm, PDF (A4)\n",
              "\n  --student TEXT, --group TEXT, --variant TEXT\n", "\n  --sweep FILE  ",
              "\n  --compare-eps LIST\n                in place of the table, ",
              "\n  --plot-compare FILE\n                with --compare-eps, draw ",
              "\n  --help        ", "\n  --version     ", "\n  --            ",
              "\nExit status:\n  0  done\n  1  the run ended with a message",
              "\n  2  wrong arguments\n  3  a file, the standard input or the standard output "
              "could not be read or\n     written, or the memory ran out\n"})
            EXPECT_NE(r.out.find(line), std::string::npos) << line;
        // where to report bugs and the home page, last
        const std::string end = "\n\nReport bugs to: https://korvane.org/bugs\n"
                                "Korvane home page: <https://korvane.org/>\n";
        // Must hold before the subtraction below: the sizes are unsigned, so with a shorter output
        // the difference would wrap to a huge position and substr would throw.
        ASSERT_GT(r.out.size(), end.size());
        // The text begins with two newlines, so a blank line has to stand before the addresses,
        // and nothing may follow them.
        EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end);
    }
}

// In characters, not bytes: δ is two bytes in UTF-8.
std::size_t CharactersOf(const std::string& line) {
    // Counts each byte except the UTF-8 continuation bytes, which have the form 10xxxxxx. For δ,
    // bytes CE B4, CE & C0 is C0 and counts, B4 & C0 is 80 and does not. The mask leaves the same
    // value whether char is signed or not. The result is the number of code points, which equals
    // the columns only for text without wide or combining characters.
    return static_cast<std::size_t>(
        std::count_if(line.begin(), line.end(), [](char byte) { return (byte & 0xC0) != 0x80; }));
}

TEST(KorvaneTableTest, HelpAndVersionFitEightyColumns) {
    for (const char* asked : {"--help", "--version"}) {
        const Result r = RunTable("C", {asked});
        EXPECT_EQ(r.status, 0) << asked;
        const std::vector<std::string> lines = Lines(r.out);
        // Keeps the loop below from passing on an output that is empty or nearly so.
        EXPECT_GT(lines.size(), 4u) << asked;
        for (const std::string& line : lines)
            EXPECT_LE(CharactersOf(line), 80u) << asked << ": " << line;
    }
    // Checks the counting itself: this text has 10 characters in 11 bytes, so a count of bytes
    // would give 11.
    EXPECT_EQ(CharactersOf("δ = Eps/10"), 10u);
}

TEST(KorvaneTableTest, VersionOnStdout) {
    const Result r = RunTable("C", {"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = Lines(r.out);
    // Fixes the whole length, since the first line is indexed and the other four are compared as
    // one list.
    ASSERT_EQ(lines.size(), 5u) << r.out;
    const std::string prefix = "korvane-table (Korvane) ";
    ASSERT_EQ(lines[0].rfind(prefix, 0), 0u) << r.out;
    // the version: three numbers joined by points
    const std::string version = lines[0].substr(prefix.size()) + "\n";
    // The newline added to the version marks its end for the checks that follow. Two points, none
    // of them at the start, at the end or next to the other, leave exactly three numbers, none of
    // them empty.
    EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 2) << version;
    // The first character that is neither a digit nor a point must be the added newline: for
    // "1.2.3\n" that is index 5 of 6 characters. A suffix such as "-rc" would be found earlier.
    EXPECT_EQ(version.find_first_not_of("0123456789."), version.size() - 1) << version;
    EXPECT_EQ(version.back(), '\n');
    EXPECT_NE(version.front(), '.');
    EXPECT_EQ(version.find(".."), std::string::npos) << version;
    // A point just before the added newline would mean that the third number is missing.
    EXPECT_EQ(version.find(".\n"), std::string::npos) << version;
    // then the copyright and the license
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
              (std::vector<std::string>{
                  "Copyright (C) 2026 The Korvane developers",
                  "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.",
                  "This is free software: you are free to change and redistribute it.",
                  "There is NO WARRANTY, to the extent permitted by law."}));
}

// Arguments that are valid in form, with the outcome of the run on the texts they leave. Unlike in
// UsageCase, err is the complete standard error, newline included.
struct TextCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string report; // the report's second line, or empty where the report is hidden
    std::string err;
};

void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.name;
}

class TextArgumentTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextArgumentTest, RunsTheSearchOnTheTexts) {
    const TextCase& c = GetParam();
    const Result r = RunTable("C", c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    // An empty report stands for a refused text and calls for the exact empty table. Otherwise
    // only the interval line is compared, which is enough to show which texts were taken as A and
    // B, as the values of the table are tested above.
    if (c.report.empty()) {
        EXPECT_EQ(r.out, HeadersOnly());
    } else {
        const std::vector<std::string> lines = Lines(r.out);
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(lines[1], c.report);
    }
}

// Printed with status 1 both for a text that is no number and for a method that fails on a
// readable segment; the table on standard output tells the two apart.
const std::string kDataMessage = "Ошибка! Данные некорректны. Повторите ввод.\n";

// After "--" each argument is a text, so "--1" and "--exact" fail as numbers with status 1, where
// "--1" without it is an unknown option with status 2. Only the first "--" ends the options: the
// second one is the text B. A single minus sign needs no "--", and a left end of -1 is shown as
// 0.44, just as 0 is.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextArgumentTest,
    ::testing::Values(
        TextCase{"TwoSignsAfterTheEnd", {"--", "--1", "3"}, 1, "", kDataMessage},
        TextCase{"OptionNameAfterTheEnd", {"--", "0", "--exact"}, 1, "", kDataMessage},
        TextCase{"EndAlone", {"--", "0", "3"}, 0, "Промежуток унимодальности: [0.44;3.00]", ""},
        TextCase{"EndAfterAnOption",
                 {"--exact", "--", "-1", "3"},
                 0,
                 "Промежуток унимодальности: [0.44;3.00]",
                 ""},
        TextCase{"OneSignIsAText", {"-1", "3"}, 0, "Промежуток унимодальности: [0.44;3.00]", ""},
        TextCase{"SecondEndIsAText", {"--", "0", "--"}, 1, "", kDataMessage}),
    [](const auto& info) { return std::string(info.param.name); });

// Output that could not be delivered must not pass for success, whichever kind of output it was:
// the table, the help, the version or the trace. A full device and a closed descriptor differ only
// in the system's reason, which stays in English under the Russian locale.
TEST(KorvaneTableTest, WriteErrorOnStdoutEndsWithTheReason) {
    struct Case {
        std::vector<std::string> args;
        StandardOutput output;
        std::string err;
    };
    for (const Case& c : std::vector<Case>{
             {{"0", "3"},
              StandardOutput::Full,
              "korvane-table: write error: No space left on device\n"},
             {{"--help"},
              StandardOutput::Full,
              "korvane-table: write error: No space left on device\n"},
             {{"--version"},
              StandardOutput::Closed,
              "korvane-table: write error: Bad file descriptor\n"},
             {{"--trace", "0", "3"},
              StandardOutput::Closed,
              "korvane-table: write error: Bad file descriptor\n"},
             // the run's message comes first, the status is the write error's
             {{"0.5", "3"},
              StandardOutput::Full,
              kDataMessage + "korvane-table: write error: No space left on device\n"}}) {
        RunSetup setup;
        setup.output = c.output;
        const Result r = RunTable("ru_RU.UTF-8", c.args, setup);
        // Status 3 takes the place of the run's own status: the unreadable 0.5 would give 1 by
        // itself, and a complete run 0.
        EXPECT_EQ(r.status, 3) << c.args.front();
        EXPECT_EQ(r.err, c.err) << c.args.front();
    }
}

// Puts the content in a file in the running test's folder, replacing an earlier one, and returns
// its path. Binary mode keeps the bytes as they are, ill-formed UTF-8 included. The stream is a
// temporary, destroyed at the end of its statement, so the file is flushed and closed before a
// program started with the path reads it.
std::string Written(const std::string& name, const std::string& content) {
    const std::string path = TestPath(name);
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

TEST(KorvaneTableTest, UnreadableSweepFileGivesTheReasonAndNoTable) {
    // Serves both as the named file and as standard input. A directory can be opened for reading
    // and fails only when read, so these cases need the error of the read to be reported, while
    // the missing file fails at opening.
    const std::string directory = TestFolder();
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string err;
    };
    for (const Case& c : std::vector<Case>{
             {{"--sweep", TestPath("none")},
              "",
              "korvane-table: cannot read " + TestPath("none") + ": No such file or directory\n"},
             {{"--sweep", directory},
              "",
              "korvane-table: cannot read " + directory + ": Is a directory\n"},
             {{"--sweep", "-"},
              directory,
              "korvane-table: cannot read standard input: Is a directory\n"}}) {
        const Result r = RunTable("C", c.args, c.input);
        EXPECT_EQ(r.status, 3) << c.err;
        // Not even the header row of the CSV comes out, so a script cannot take a failed read for
        // a sweep of an empty file.
        EXPECT_EQ(r.out, "") << c.err;
        EXPECT_EQ(r.err, c.err);
    }
}

TEST(KorvaneTableTest, SweepSkipsALeadingByteOrderMark) {
    // The literal is split after the mark because a hex escape takes all the hex digits that
    // follow it: joined, \xBF and the 0 of the first line would be read as one escape.
    const Result r = RunTable("C", {"--sweep", Written("bom.txt", "\xEF\xBB\xBF"
                                                                  "0 3\n1 2\n")});
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> lines = Lines(r.out);
    // The header, four rows for "0 3" and three for "1 2", whose run stops at the third method.
    // With the mark left in front of the 0, the first line would be unreadable and would give a
    // single row with a message.
    ASSERT_EQ(lines.size(), 1 + 4 + 3u);
    // The columns A and B keep the texts as typed, 0 and 3, while a and b are the segment
    // searched, from 0.44. The empty cells between are Eps, delta and function, for which the line
    // gives no values.
    EXPECT_EQ(lines[1].rfind("1,0,3,,,,Метод деления отрезка пополам,0.44,3,", 0), 0u);
    EXPECT_EQ(lines[5].rfind("2,1,2,,,,Метод деления отрезка пополам,1,2,", 0), 0u);
}

TEST(KorvaneTableTest, CsvEchoesIllFormedBytesAsReplacementCharacters) {
    // Four ways to break UTF-8: a lead byte without its continuation, a byte that is never valid,
    // an overlong lead between quotes, and a sequence cut at the end of the line, whose two bytes
    // give one replacement character. The quotes belong to the text, so the CSV doubles them and
    // encloses the cell. A space or a TAB separates the texts.
    const Result sweep = RunTable(
        "C", {"--sweep", Written("latin1.txt", "1\xE9 2\nlonely\xFF\n\"\xC0\"\t3\n0\xE2\x82\n")});
    // Lines that fail are rows with a message in the last column and do not change the status of
    // the sweep.
    EXPECT_EQ(sweep.status, 0);
    EXPECT_EQ(
        Lines(sweep.out),
        (std::vector<std::string>{
            "line,A,B,Eps,delta,function,method,a,b,u,J(u),steps,J evaluations,"
            "J' evaluations,J'' evaluations,end,outside,message",
            "1,1\uFFFD,2,,,,,,,,,,,,,,,Ошибка! Данные некорректны. Повторите ввод.",
            "2,lonely\uFFFD,,,,,,,,,,,,,,,,ожидаются два текста",
            "3,\"\"\"\uFFFD\"\"\",3,,,,,,,,,,,,,,,Ошибка! Данные некорректны. Повторите ввод.",
            "4,0\uFFFD,,,,,,,,,,,,,,,,ожидаются два текста"}));
    // The same replacement for an argument from the command line. Here the run has only this one
    // pair of texts, so its failure does set the status to 1.
    const Result csv = RunTable("C", {"--csv", "0", "3\xBF"});
    EXPECT_EQ(csv.status, 1);
    EXPECT_EQ(Lines(csv.out).at(1),
              "1,0,3\uFFFD,,,,,,,,,,,,,,,Ошибка! Данные некорректны. Повторите ввод.");
}

TEST(KorvaneTableTest, TableLinksNoQtGui) {
    // the libraries the program needs are named in its dynamic section
    const std::string program = ReadFile(TablePath());
    // Shows that the search works at all: ReadFile gives an empty string for a file it cannot
    // read, and the checks for absent names would then pass. The names are sought anywhere in the
    // file, so a mere mention of one in a string of the program would fail the test too.
    EXPECT_NE(program.find("libQt6Core.so"), std::string::npos);
    for (const char* library : {"libQt6Gui", "libQt6Widgets", "libQt6Svg", "libqcustomplot"})
        EXPECT_EQ(program.find(library), std::string::npos) << library;
}

TEST(KorvaneTableTest, PlotsSayNothingOfQt) {
    // run without XDG_RUNTIME_DIR, of which Qt would otherwise complain
    for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{
             {"--plot", TestPath("quiet.svg")},
             {"--plot", TestPath("quiet.PNG")},
             {"--plot-convergence", TestPath("quiet-c.svg")},
             {"--plot-convergence", TestPath("quiet-c.png"), "--plot", TestPath("quiet-i.Svg")}}) {
        std::vector<std::string> args = options;
        // The options alternate with their files, so the files stand at the odd indexes. They are
        // removed first, so that a picture found after the run was written by it.
        for (std::size_t i = 1; i < options.size(); i += 2)
            std::remove(options[i].c_str());
        args.insert(args.end(), {"0", "3"});
        const Result r = RunTable("C", args);
        EXPECT_EQ(r.status, 0) << options[1];
        // Any warning of a library would end up on standard error and fail here, which matters to
        // scripts that treat output there as trouble.
        EXPECT_EQ(r.err, "") << options[1];
        EXPECT_EQ(Lines(r.out).size(), 6u) << options[1];
        // The size sets a low bar that a missing file, read as empty, or a bare header does not
        // reach. The mixed case of .PNG and .Svg shows that the kind is recognised whatever the
        // case of the letters.
        for (std::size_t i = 1; i < options.size(); i += 2)
            EXPECT_GT(ReadFile(options[i]).size(), 1000u) << options[i];
    }
}

// The table is printed in full before the picture is tried, so a failed plot does not cost the
// user the numbers; the status alone tells a script that a file is missing.
TEST(KorvaneTableTest, PlotThatCannotBeWrittenSaysWhyAfterTheTable) {
    const std::string path = TestPath("no-such-directory/plot.svg");
    const Result r = RunTable("C", {"--plot", path, "0", "3"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(Lines(r.out).size(), 6u);
    EXPECT_EQ(r.err, "korvane-table: cannot write " + path + ": No such file or directory\n");
    // the run's message stays; the status is the failure to write
    const Result both = RunTable("C", {"--plot", path, "1", "2"});
    EXPECT_EQ(both.status, 3);
    // Here the failure to write stands before the run's message, the reverse of a write error on
    // standard output, which comes last.
    EXPECT_EQ(both.err, "korvane-table: cannot write " + path + ": No such file or directory\n" +
                            kDataMessage);
    // the picture that can be written is
    const std::string written = TestPath("written-c.png");
    std::remove(written.c_str());
    // The file of --plot can be written and that of --plot-convergence cannot; one failure must
    // not keep the other picture from being made.
    const Result one = RunTable("C", {"--plot", written, "--plot-convergence", path, "0", "3"});
    EXPECT_EQ(one.status, 3);
    EXPECT_EQ(Lines(one.out).size(), 6u);
    EXPECT_EQ(one.err, "korvane-table: cannot write " + path + ": No such file or directory\n");
    // A PNG begins with the byte 89 and then these three letters, so the check skips the first
    // byte.
    EXPECT_EQ(ReadFile(written).substr(1, 3), "PNG");
    const std::string directory = TestPath("directory.png");
    // The name ends in .png and passes the check of the arguments, so the directory is noticed
    // only when the picture is to be written. The reason is then the program's own text, not one
    // of the system's.
    std::filesystem::create_directories(directory);
    const Result notAFile = RunTable("C", {"--plot-convergence", directory, "0", "3"});
    EXPECT_EQ(notAFile.status, 3);
    EXPECT_EQ(notAFile.err, "korvane-table: cannot write " + directory + ": не обычный файл\n");
}

TEST(KorvaneTableTest, PlotWithoutItsModuleSaysSo) {
    // The program looks beside itself and then in this folder, so with the module installed there
    // the copy below would find it and no message would come. The macro is a string literal,
    // joined with its neighbours at compile time.
    if (std::filesystem::exists(KORVANE_PLOT_MODULE_DIR "/korvane-plot.so"))
        GTEST_SKIP() << "the plot module is installed in " KORVANE_PLOT_MODULE_DIR;
    const std::string program = TestPath("alone/korvane-table");
    std::filesystem::create_directories(TestPath("alone"));
    // The copy stands in a folder without the module, while the built program may have it as a
    // neighbour.
    std::filesystem::copy_file(TablePath(), program,
                               std::filesystem::copy_options::overwrite_existing);
    RunSetup setup;
    setup.program = program;
    // Without a plot option the lone program works, so the module must be loaded only when a
    // picture is asked for.
    EXPECT_EQ(RunTable("C", {"0", "3"}, setup).status, 0);
    for (const char* option : {"--plot", "--plot-convergence"}) {
        const Result r = RunTable("C", {option, TestPath("alone/p.svg"), "0", "3"}, setup);
        EXPECT_EQ(r.status, 3) << option;
        // The missing module is met after the table has been printed, as with a file that cannot
        // be written. The folder of p.svg exists, so the module is the only obstacle.
        EXPECT_EQ(Lines(r.out).size(), 6u) << option;
        EXPECT_EQ(r.err, "korvane-table: cannot load the plot module: korvane-plot.so is neither "
                         "beside the program nor in " KORVANE_PLOT_MODULE_DIR "\n")
            << option;
    }
}

// A point in the units of the viewBox, which are the pixels given to --size. As in SVG, y grows
// downwards: a smaller y is higher in the picture.
struct Place {
    double x;
    double y;
};

// Where each text of an SVG that is exactly `text` begins, in the order drawn: its own x and y
// moved by the translation of the group that holds it.
std::vector<Place> SvgTextPlaces(const std::string& svg, const std::string& text) {
    std::vector<Place> places;
    // The text has to fill its element from the closing bracket of the tag to its end, so "1" does
    // not match "u = 1". It is compared with the raw file, so a quotation mark has to be given as
    // &quot;. When nothing matches, the list stays empty and a caller's at(0) throws, which fails
    // the test.
    const std::string closing = ">" + text + "</text>";
    for (std::size_t at = svg.find(closing); at != std::string::npos;
         at = svg.find(closing, at + 1)) {
        // Searching backwards from the match finds the tag the text belongs to, and from there the
        // nearest group opened before it, which is taken as the one that holds the text.
        const std::size_t start = svg.rfind("<text", at);
        const std::size_t group = svg.rfind("<g ", start);
        const std::size_t matrix = svg.find("transform=\"matrix(", group);
        std::vector<double> m;
        // A transform found after the start of the text belongs to a later group and is ignored;
        // so is npos, which is larger than any position.
        if (matrix < start) {
            // The 18 characters skipped are transform="matrix( itself. Each number is followed by
            // one character, a comma or the closing bracket, which ignore(1) drops:
            // "1,0,0,1,80,20)" gives the six values 1 0 0 1 80 20.
            std::istringstream numbers(svg.substr(matrix + 18, 120));
            for (double number; m.size() < 6 && numbers >> number; numbers.ignore(1))
                m.push_back(number);
        }
        // Without six numbers the matrix becomes the identity, which leaves the text's own x and y
        // unchanged.
        if (m.size() != 6)
            m = {1, 0, 0, 1, 0, 0};
        const double x = std::stod(svg.substr(svg.find(" x=\"", start) + 4));
        const double y = std::stod(svg.substr(svg.find(" y=\"", start) + 4));
        // SVG's matrix(a,b,c,d,e,f) maps x to a*x + c*y + e and y to b*x + d*y + f. With
        // 1,0,0,1,80,20 a text at 5, 10 lands at 85, 30.
        places.push_back({m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]});
    }
    return places;
}

// Draws the segment from 0 to 3 at the smallest size allowed and returns the SVG. The path is put
// right after the options, so the last of them must be the one that takes the file; the first also
// names the file, as in laid-out--plot.svg. A failed run is reported, but the caller still gets
// whatever the file holds.
std::string DrawnSvg(const std::vector<std::string>& options) {
    const std::string path = TestPath("laid-out" + options.front() + ".svg");
    std::remove(path.c_str());
    std::vector<std::string> args = options;
    args.insert(args.end(), {path, "--size=640x400", "0", "3"});
    EXPECT_EQ(RunTable("C", args).status, 0);
    return ReadFile(path);
}

TEST(KorvaneTableTest, PlotAtTheSmallestSizeIsLaidOut) {
    const std::string svg = DrawnSvg({"--plot"});
    // the u axis runs from left to right right of the J axis, with u = 1 marked above its tick
    const Place one = SvgTextPlaces(svg, "1").at(0);
    const Place two = SvgTextPlaces(svg, "2").at(0);
    const Place three = SvgTextPlaces(svg, "3").at(0);
    // Leaves at least 40 pixels on the left for the J axis with its numbers, and 8 on the right,
    // so that the last number is not cut off.
    EXPECT_LT(40, one.x);
    EXPECT_LT(one.x, two.x);
    EXPECT_LT(two.x, three.x);
    EXPECT_LT(three.x, 640 - 8);
    // The numbers of one axis share a baseline, so their y is equal to the last digit and needs no
    // tolerance.
    EXPECT_EQ(one.y, three.y);
    const Place exact = SvgTextPlaces(svg, "u = 1").at(0);
    // The label is placed near the tick, not exactly over it, hence the 12 pixels allowed.
    EXPECT_NEAR(exact.x, one.x, 12);
    EXPECT_LT(exact.y, one.y);
    EXPECT_EQ(SvgTextPlaces(svg, "√(1/5)").size(), 1u);
    // the legend under the axis, two entries a row, inside the picture
    const std::vector<Place> legend = SvgTextPlaces(svg, "Метод деления отрезка пополам");
    ASSERT_EQ(legend.size(), 1u);
    const Place newton = SvgTextPlaces(svg, "Метод Ньютона").at(0);
    const Place parabolas = SvgTextPlaces(svg, "Метод парабол").at(0);
    // The name of the axis must stay above the legend. The parabolas' entry shares the column of
    // the bisection's one row lower, and Newton's stands in the column to the left of them.
    EXPECT_LT(SvgTextPlaces(svg, "u").at(0).y, legend[0].y);
    EXPECT_LT(legend[0].y, parabolas.y);
    EXPECT_EQ(parabolas.x, legend[0].x);
    EXPECT_LT(newton.x, parabolas.x);
    // Leaves 200 pixels for the text itself, since only the place where it begins is known.
    EXPECT_LT(parabolas.x, 640 - 200);
    EXPECT_LT(newton.y, 400);
}

TEST(KorvaneTableTest, ConvergenceAtTheSmallestSizeIsLaidOut) {
    const std::string svg = DrawnSvg({"--plot-convergence"});
    // the evaluations from left to right, the legend under their axis, a method a line
    const Place five = SvgTextPlaces(svg, "5").at(0);
    const Place thirty = SvgTextPlaces(svg, "30").at(0);
    EXPECT_LT(40, five.x);
    EXPECT_LT(five.x, thirty.x);
    EXPECT_LT(thirty.x, 640 - 8);
    // The title of the axis is found by one of its runs, with the space at its end: only a text
    // that fills its whole element is matched.
    const Place axis = SvgTextPlaces(svg, "вычисления ").at(0);
    EXPECT_LT(five.y, axis.y);
    // The y of the last thing passed, at first the axis title. Each entry has to lie below it and
    // then takes its place, which checks the order of the four methods as well as that no two
    // share a row.
    double above = axis.y;
    // the parabolas' entry, in Cyrillic and Latin runs, by its first
    for (const char* method : {"Метод деления отрезка пополам: сжатие отрезка за вычисление: "
                               "0.714 (теория: 1/√2 ≈ 0.707)",
                               "Метод &quot;золотого сечения&quot;: сжатие отрезка за "
                               "вычисление: 0.618 (теория: (√5 − 1)/2 ≈ 0.618)",
                               "Метод парабол: сжатие ",
                               "Метод Ньютона: порядок: 1.90 (теория: порядок 2 у простого "
                               "минимума)"}) {
        const std::vector<Place> entry = SvgTextPlaces(svg, method);
        ASSERT_EQ(entry.size(), 1u) << method;
        EXPECT_LT(above, entry[0].y) << method;
        EXPECT_LT(entry[0].y, 400) << method;
        EXPECT_LT(entry[0].x, 60) << method;
        above = entry[0].y;
    }
    const Place parabolas = SvgTextPlaces(svg, "Метод парабол: сжатие ").at(0);
    // The Latin run of the parabolas' entry is an element of its own and must share the baseline
    // of the Cyrillic one, or the line would look broken in two.
    EXPECT_EQ(SvgTextPlaces(svg, "x2 = x3: 0.500 (").at(0).y, parabolas.y);
}

// One plot option, with or without a size, and the size both kinds of file must then declare. The
// plot option has to come first in options, because the test puts the file name right after it.
struct PictureCase {
    const char* name;
    std::vector<std::string> options; // the plot option and, where given, the size
    std::string pngSize;              // IHDR's width and height
    std::string svgHead;              // the declared size at 96 dpi
};

void PrintTo(const PictureCase& c, std::ostream* out) {
    *out << c.name;
}

class PictureSizeTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureSizeTest, PngAndSvgHaveTheSizeAsked) {
    for (const char* kind : {".png", ".svg"}) {
        const std::string path = TestPath(std::string("sized-") + GetParam().name + kind);
        std::remove(path.c_str());
        std::vector<std::string> args = GetParam().options;
        // Turns {"--plot", "--size", "640x400"} into {"--plot", path, "--size", "640x400"}; with
        // the plot option alone the path simply goes to the end.
        args.insert(args.begin() + 1, path);
        args.insert(args.end(), {"0", "3"});
        const Result r = RunTable("C", args);
        EXPECT_EQ(r.status, 0) << kind;
        EXPECT_EQ(r.err, "") << kind;
        const std::string file = ReadFile(path);
        if (std::string(kind) == ".png") {
            // The fields read below lie in the first 33 bytes: the signature of 8, then the length
            // of the first chunk, its type at 12, the width at 16, the height at 20, and the rest
            // of IHDR with its checksum.
            ASSERT_GT(file.size(), 36u);
            EXPECT_EQ(file.substr(0, 8), "\x89PNG\r\n\x1a\n");
            EXPECT_EQ(file.substr(12, 4), "IHDR");
            EXPECT_EQ(file.substr(16, 8), GetParam().pngSize);
            // The last chunk of a PNG is twelve bytes, a length, the type and a checksum, so its
            // type begins 8 bytes before the end. Finding it there shows that the file was written
            // to its end, as the closing tag does for the SVG.
            EXPECT_EQ(file.substr(file.size() - 8, 4), "IEND");
        } else {
            EXPECT_NE(file.find(GetParam().svgHead), std::string::npos) << file.substr(0, 300);
            EXPECT_EQ(file.substr(file.size() - 7), "</svg>\n");
        }
    }
}

// The PNG sizes are two big-endian numbers of four bytes: 640 is 02 80 and 400 is 01 90. The
// length 8 is given because the bytes begin with zeros, at which a plain C string would end. The
// SVG sizes are pixels * 25.4 / 96, so 640 gives 169.333 mm and 960 gives 254 mm.
INSTANTIATE_TEST_SUITE_P(
    Sizes, PictureSizeTest,
    ::testing::Values(
        PictureCase{"IteratesSmallest",
                    {"--plot", "--size", "640x400"},
                    std::string("\0\0\x02\x80\0\0\x01\x90", 8),
                    "<svg width=\"169.333mm\" height=\"105.833mm\"\n viewBox=\"0 0 640 400\""},
        PictureCase{"IteratesDefault",
                    {"--plot"},
                    std::string("\0\0\x03\xc0\0\0\x02\x80", 8),
                    "<svg width=\"254mm\" height=\"169.333mm\"\n viewBox=\"0 0 960 640\""},
        PictureCase{"IteratesTwiceTheDefault",
                    {"--plot", "--size=1920x1280"},
                    std::string("\0\0\x07\x80\0\0\x05\x00", 8),
                    "<svg width=\"508mm\" height=\"338.667mm\"\n viewBox=\"0 0 1920 1280\""},
        PictureCase{"ConvergenceSmallest",
                    {"--plot-convergence", "--size", "640x400"},
                    std::string("\0\0\x02\x80\0\0\x01\x90", 8),
                    "<svg width=\"169.333mm\" height=\"105.833mm\"\n viewBox=\"0 0 640 400\""},
        PictureCase{"ConvergenceDefault",
                    {"--plot-convergence"},
                    std::string("\0\0\x03\xc0\0\0\x02\x80", 8),
                    "<svg width=\"254mm\" height=\"169.333mm\"\n viewBox=\"0 0 960 640\""},
        PictureCase{"ConvergenceNarrowAndTall",
                    {"--plot-convergence", "--size", "700x1000"},
                    std::string("\0\0\x02\xbc\0\0\x03\xe8", 8),
                    "<svg width=\"185.208mm\" height=\"264.583mm\"\n viewBox=\"0 0 700 1000\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KorvaneTableTest, BothPlotsAtOnce) {
    const std::string iterates = TestPath("both-i.png");
    const std::string convergence = TestPath("both-c.svg");
    std::remove(iterates.c_str());
    std::remove(convergence.c_str());
    // The convergence is asked for first and in the other format, so a mix-up of the two files or
    // of their kinds would show in the checks below. The one --size holds for both pictures.
    const Result r = RunTable("ru_RU.UTF-8", {"--plot-convergence", convergence, "--plot", iterates,
                                              "--size", "800x500", "0", "3"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Lines(r.out).size(), 6u);
    // 800 is 03 20 and 500 is 01 f4 in the PNG's big-endian header.
    EXPECT_EQ(ReadFile(iterates).substr(16, 8), std::string("\0\0\x03\x20\0\0\x01\xf4", 8));
    const std::string svg = ReadFile(convergence);
    EXPECT_NE(svg.find("viewBox=\"0 0 800 500\""), std::string::npos);
    // the convergence, not J, with the regional separator
    EXPECT_EQ(SvgTextPlaces(svg, "J(u)").size(), 0u);
    // The comma in 1,90 shows that the locale reaches the text drawn in the picture, not only the
    // table; under the C locale the same entry has 1.90.
    EXPECT_EQ(
        SvgTextPlaces(svg, "Метод Ньютона: порядок: 1,90 (теория: порядок 2 у простого минимума)")
            .size(),
        1u);
}

} // namespace

} // namespace korvane
