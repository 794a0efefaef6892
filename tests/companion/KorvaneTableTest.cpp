// SPDX-License-Identifier: GPL-3.0-or-later
// korvane-table run as a separate process, as scripts run it.

#include "KorvaneTableRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace korvane {

namespace {

const std::string kDescription = "Функция J(u) = u^5 - (2/3)u^3 - 3u +6 унимодальна при u > "
                                 "sqrt(1/5). Точное решение: u=1\n";
const std::string kHeaderRow =
    "\tМетод деления отрезка пополам\tМетод \"золотого сечения\"\tМетод парабол\tМетод Ньютона\n";

std::string HeadersOnly() {
    return kHeaderRow +
           "Точка минимума (u):\t\t\t\t\nМинимум (J(u)):\t\t\t\t\nЧисло шагов:\t\t\t\t\n";
}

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

struct LocaleCase {
    const char* name;
    std::vector<std::string> environment;
    char separator;
};

void PrintTo(const LocaleCase& c, std::ostream* out) {
    *out << c.name << " '" << c.separator << "'";
}

class SeparatorOfTheLocale : public ::testing::TestWithParam<LocaleCase> {};

// The regional settings as the environment names them, read through Qt's locale data, which
// needs no generated locale of the C library.
TEST_P(SeparatorOfTheLocale, ReadsAndWritesTheNumbers) {
    const std::string s(1, GetParam().separator);
    const Result r = RunTableIn(GetParam().environment, {"2", "3" + s + "0"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(r.out).at(1), "Промежуток унимодальности: [2" + s + "00; 3" + s + "00]");
    EXPECT_EQ(Lines(r.out).at(3),
              "Точка минимума (u):\t2" + s + "00\t2" + s + "00\t1" + s + "62\t1" + s + "63");
    // the other mark is not a number here
    const Result other = RunTableIn(GetParam().environment, {"2", s == "," ? "3.0" : "3,0"});
    EXPECT_EQ(other.status, 1);
}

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

TEST(KorvaneTableTest, ExactShowsTheDoublesAndLeavesTheReport) {
    const Result r = RunTable("ru_RU.UTF-8", {"--exact", "0", "3"});
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], "Промежуток унимодальности: [0.44;3,00]");
    EXPECT_EQ(Cells(lines[3]),
              (std::vector<std::string>{"Точка минимума (u):", "0.99778222656250004",
                                        "0.99873006075046933", "0.99559139969064581",
                                        "1.0005977881587478"}));
    EXPECT_EQ(Cells(lines[4]), (std::vector<std::string>{"Минимум (J(u)):", "3.3333725797968983",
                                                         "3.3333462161964169", "3.3334880215520712",
                                                         "3.3333361941332207"}));
    EXPECT_EQ(Cells(lines[5]), (std::vector<std::string>{"Число шагов:", "9", "12", "7", "2"}));
}

TEST(KorvaneTableTest, UnreadableTextPrintsTheHeadersAndTheMessage) {
    const Result r = RunTable("ru_RU.UTF-8", {"0.5", "3"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, HeadersOnly());
    EXPECT_EQ(r.err, "Ошибка! Данные некорректны. Повторите ввод.\n");
}

TEST(KorvaneTableTest, TextsArePassedOnUnchanged) {
    const Result spaced = RunTable("ru_RU.UTF-8", {" 5 ", "1e3"});
    EXPECT_EQ(spaced.status, 0);
    EXPECT_NE(spaced.out.find("Промежуток унимодальности: [5,00; 1000,00]\n"), std::string::npos);
    const Result comma = RunTable("ru_RU.UTF-8", {",5", "3"});
    EXPECT_EQ(Lines(comma.out).at(1), "Промежуток унимодальности: [0,50; 3,00]");
    const Result negative = RunTable("ru_RU.UTF-8", {"-5", "0,3"});
    EXPECT_EQ(negative.status, 0);
    EXPECT_EQ(negative.out, kDescription + "На промежутке [-5,00; 0,30] функция не унимодальна\n" +
                                HeadersOnly());
}

TEST(KorvaneTableTest, ShortSegmentPrintsTheLengthMessage) {
    const Result r = RunTable("C", {"3", "0"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, HeadersOnly());
    EXPECT_EQ(r.err, "Длина отрезка [a, b] не должна быть меньше Eps!\n");
}

TEST(KorvaneTableTest, FaultInTheFirstMethodKeepsTheReport) {
    const Result r = RunTable("C", {"1" + std::string(70, '0'), "2" + std::string(70, '0')});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              kDescription +
                  "Промежуток унимодальности: [1.00000000000000007E70; 2.00000000000000015E70]\n" +
                  HeadersOnly());
    EXPECT_EQ(r.err, "Ошибка! Данные некорректны. Повторите ввод.\n");
}

TEST(KorvaneTableTest, FaultInTheParabolaMethodKeepsTheFirstTwoColumns) {
    const Result r = RunTable("ru_RU.UTF-8", {"1", "2"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kDescription + "Промежуток унимодальности: [1,00; 2,00]\n" + kHeaderRow +
                         "Точка минимума (u):\t1,00\t1,00\t\t\n"
                         "Минимум (J(u)):\t3,33\t3,33\t\t\n"
                         "Число шагов:\t7\t10\t\t\n");
    EXPECT_EQ(r.err, "Ошибка! Данные некорректны. Повторите ввод.\n");
}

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

const std::string kUsageLines = "usage: korvane-table [--exact] [--trace | --csv] [--plot FILE "
                                "[--size WxH]] [--] A B | korvane-table --sweep FILE\n"
                                "Try 'korvane-table --help'.\n";

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    std::string error; // the first line, which names what is wrong
};

void PrintTo(const UsageCase& c, std::ostream* out) {
    *out << c.name;
}

class UsageErrorTest : public ::testing::TestWithParam<UsageCase> {};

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
        UsageCase{"SizeWithoutPlot", {"--size", "800x500", "0", "3"}, "--size needs --plot"},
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
                  "--size needs WxH from 640x400 to 8000x8000, got '8000x8001'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KorvaneTableTest, HelpOnStdoutListsTheOptionsAndTheStatuses) {
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"--help"}, {"--exact", "--help", "0"}}) {
        const Result r = RunTable("C", args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.rfind("usage: korvane-table [--exact] [--trace | --csv] [--plot FILE "
                              "[--size WxH]] [--] A B\n   or: korvane-table --sweep FILE\n",
                              0),
                  0u);
        for (
            const char* line :
            {"\n  --exact       ", "\n  --trace       ", "\n  --csv         ", "\n  --plot FILE   ",
             "\n  --size WxH    the plot's size in pixels, 640x400 to 8000x8000 (default "
             "960x640)\n",
             "\n  --sweep FILE  ", "\n  --help        ", "\n  --version     ", "\n  --            ",
             "\nExit status:\n  0  done\n  1  the run ended with a message",
             "\n  2  wrong arguments\n  3  a file, the standard input or the standard output could "
             "not be read or written\n"})
            EXPECT_NE(r.out.find(line), std::string::npos) << line;
    }
}

TEST(KorvaneTableTest, VersionOnStdout) {
    const Result r = RunTable("C", {"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const std::string prefix = "korvane-table (Korvane) ";
    ASSERT_EQ(r.out.rfind(prefix, 0), 0u) << r.out;
    // the version: three numbers joined by points
    const std::string version = r.out.substr(prefix.size());
    EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 2) << version;
    EXPECT_EQ(version.find_first_not_of("0123456789."), version.size() - 1) << version;
    EXPECT_EQ(version.back(), '\n');
    EXPECT_NE(version.front(), '.');
    EXPECT_EQ(version.find(".."), std::string::npos) << version;
    EXPECT_EQ(version.find(".\n"), std::string::npos) << version;
}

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
    if (c.report.empty()) {
        EXPECT_EQ(r.out, HeadersOnly());
    } else {
        const std::vector<std::string> lines = Lines(r.out);
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(lines[1], c.report);
    }
}

const std::string kDataMessage = "Ошибка! Данные некорректны. Повторите ввод.\n";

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
        EXPECT_EQ(r.status, 3) << c.args.front();
        EXPECT_EQ(r.err, c.err) << c.args.front();
    }
}

std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "korvane-cli-" + name;
}

std::string Written(const std::string& name, const std::string& content) {
    const std::string path = TempPath(name);
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(KorvaneTableTest, UnreadableSweepFileGivesTheReasonAndNoTable) {
    const std::string directory = ::testing::TempDir();
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string err;
    };
    for (const Case& c : std::vector<Case>{
             {{"--sweep", TempPath("none")},
              "",
              "korvane-table: cannot read " + TempPath("none") + ": No such file or directory\n"},
             {{"--sweep", directory},
              "",
              "korvane-table: cannot read " + directory + ": Is a directory\n"},
             {{"--sweep", "-"},
              directory,
              "korvane-table: cannot read standard input: Is a directory\n"}}) {
        const Result r = RunTable("C", c.args, c.input);
        EXPECT_EQ(r.status, 3) << c.err;
        EXPECT_EQ(r.out, "") << c.err;
        EXPECT_EQ(r.err, c.err);
    }
}

TEST(KorvaneTableTest, SweepSkipsALeadingByteOrderMark) {
    const Result r = RunTable("C", {"--sweep", Written("bom.txt", "\xEF\xBB\xBF"
                                                                  "0 3\n1 2\n")});
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 1 + 4 + 3u);
    EXPECT_EQ(lines[1].rfind("1,0,3,Метод деления отрезка пополам,0.44,3,", 0), 0u);
    EXPECT_EQ(lines[5].rfind("2,1,2,Метод деления отрезка пополам,1,2,", 0), 0u);
}

TEST(KorvaneTableTest, CsvEchoesIllFormedBytesAsReplacementCharacters) {
    const Result sweep = RunTable(
        "C", {"--sweep", Written("latin1.txt", "1\xE9 2\nlonely\xFF\n\"\xC0\"\t3\n0\xE2\x82\n")});
    EXPECT_EQ(sweep.status, 0);
    EXPECT_EQ(Lines(sweep.out),
              (std::vector<std::string>{
                  "line,A,B,method,a,b,u,J(u),steps,J evaluations,J' evaluations,J'' evaluations,"
                  "end,outside,message",
                  "1,1\uFFFD,2,,,,,,,,,,,,Ошибка! Данные некорректны. Повторите ввод.",
                  "2,lonely\uFFFD,,,,,,,,,,,,,ожидаются два текста",
                  "3,\"\"\"\uFFFD\"\"\",3,,,,,,,,,,,,Ошибка! Данные некорректны. Повторите ввод.",
                  "4,0\uFFFD,,,,,,,,,,,,,ожидаются два текста"}));
    const Result csv = RunTable("C", {"--csv", "0", "3\xBF"});
    EXPECT_EQ(csv.status, 1);
    EXPECT_EQ(Lines(csv.out).at(1),
              "1,0,3\uFFFD,,,,,,,,,,,,Ошибка! Данные некорректны. Повторите ввод.");
}

TEST(KorvaneTableTest, PlotsSayNothingOfQt) {
    // run without XDG_RUNTIME_DIR, of which Qt would otherwise complain
    for (const char* name : {"quiet.svg", "quiet.PNG"}) {
        const std::string path = TempPath(name);
        std::remove(path.c_str());
        const Result r = RunTable("C", {"--plot", path, "0", "3"});
        EXPECT_EQ(r.status, 0) << name;
        EXPECT_EQ(r.err, "") << name;
        EXPECT_EQ(Lines(r.out).size(), 6u) << name;
        EXPECT_GT(ReadFile(path).size(), 1000u) << name;
    }
}

TEST(KorvaneTableTest, PlotThatCannotBeWrittenSaysWhyAfterTheTable) {
    const std::string path = TempPath("no-such-directory/plot.svg");
    const Result r = RunTable("C", {"--plot", path, "0", "3"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(Lines(r.out).size(), 6u);
    EXPECT_EQ(r.err, "korvane-table: cannot write " + path + ": No such file or directory\n");
    // the run's message stays; the status is the failure to write
    const Result both = RunTable("C", {"--plot", path, "1", "2"});
    EXPECT_EQ(both.status, 3);
    EXPECT_EQ(both.err, "korvane-table: cannot write " + path + ": No such file or directory\n" +
                            kDataMessage);
}

TEST(KorvaneTableTest, PlotWithoutItsModuleSaysSo) {
    if (std::filesystem::exists(KORVANE_PLOT_MODULE_DIR "/korvane-plot.so"))
        GTEST_SKIP() << "the plot module is installed in " KORVANE_PLOT_MODULE_DIR;
    const std::string program = TempPath("alone/korvane-table");
    std::filesystem::create_directories(TempPath("alone"));
    std::filesystem::copy_file(TablePath(), program,
                               std::filesystem::copy_options::overwrite_existing);
    RunSetup setup;
    setup.program = program;
    EXPECT_EQ(RunTable("C", {"0", "3"}, setup).status, 0);
    const Result r = RunTable("C", {"--plot", TempPath("alone/p.svg"), "0", "3"}, setup);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(Lines(r.out).size(), 6u);
    EXPECT_EQ(r.err, "korvane-table: cannot load the plot module: korvane-plot.so is neither "
                     "beside the program nor in " KORVANE_PLOT_MODULE_DIR "\n");
}

// The x of each text of an SVG that is exactly `text`, in the order drawn.
std::vector<double> SvgTextPositions(const std::string& svg, const std::string& text) {
    std::vector<double> positions;
    const std::string closing = ">" + text + "</text>";
    for (std::size_t at = svg.find(closing); at != std::string::npos;
         at = svg.find(closing, at + 1)) {
        const std::size_t start = svg.rfind("<text", at);
        const std::size_t x = svg.find(" x=\"", start);
        positions.push_back(std::stod(svg.substr(x + 4)));
    }
    return positions;
}

TEST(KorvaneTableTest, PlotAtTheSmallestSizeIsLaidOutAndAt96Dpi) {
    const std::string png = TempPath("smallest.png");
    std::remove(png.c_str());
    ASSERT_EQ(RunTable("C", {"--plot", png, "--size", "640x400", "0", "3"}).status, 0);
    const std::string image = ReadFile(png);
    ASSERT_GT(image.size(), 24u);
    EXPECT_EQ(image.substr(12, 4), "IHDR");
    EXPECT_EQ(image.substr(16, 8), std::string("\0\0\x02\x80\0\0\x01\x90", 8)); // 640, 400

    const std::string svgPath = TempPath("smallest.svg");
    std::remove(svgPath.c_str());
    ASSERT_EQ(RunTable("C", {"--plot=" + svgPath, "--size=640x400", "0", "3"}).status, 0);
    const std::string svg = ReadFile(svgPath);
    // 640 x 400 pixels at 96 per inch
    EXPECT_NE(svg.find("<svg width=\"169.333mm\" height=\"105.833mm\"\n viewBox=\"0 0 640 400\""),
              std::string::npos);
    // the u axis runs from left to right, and the legend lies to its right
    const double one = SvgTextPositions(svg, "1").at(0);
    const double two = SvgTextPositions(svg, "2").at(0);
    const double three = SvgTextPositions(svg, "3").at(0);
    EXPECT_LT(80, one);
    EXPECT_LT(one, two);
    EXPECT_LT(two, three);
    const std::vector<double> legend = SvgTextPositions(svg, "Метод парабол");
    ASSERT_EQ(legend.size(), 1u);
    EXPECT_LT(three, legend[0]);
    EXPECT_LT(legend[0], 640 - 200);
}

TEST(KorvaneTableTest, DefaultSvgIsDeclaredAt96Dpi) {
    const std::string path = TempPath("default.svg");
    std::remove(path.c_str());
    ASSERT_EQ(RunTable("C", {"--plot", path, "0", "3"}).status, 0);
    EXPECT_NE(
        ReadFile(path).find("<svg width=\"254mm\" height=\"169.333mm\"\n viewBox=\"0 0 960 640\""),
        std::string::npos);
}

} // namespace

} // namespace korvane
