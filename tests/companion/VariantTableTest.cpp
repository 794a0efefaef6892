// SPDX-License-Identifier: GPL-3.0-or-later
// korvane-table on a student's variant: --function, --eps, --delta, --anyway and the sweep's
// fields, as a teacher's scripts run them.
#include "KorvaneTableRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace korvane {

namespace {

// Checks how a formula, Eps and delta given by options or by the fields of a sweep line reach the
// report, the trace and the CSV. Each test starts the program through RunTable, splits its output
// with Lines and compares rows by position, using Cells for single table cells and StartsWith
// where only the leading fields matter. Sweep input is first put on disk by Written. A run on J,
// with the fixed wording and numbers it has without options, serves as the yardstick for several
// tests.
const char* const kHeader = "line,A,B,Eps,delta,function,method,a,b,u,J(u),steps,J evaluations,"
                            "J' evaluations,J'' evaluations,end,outside,message";

std::string Written(const std::string& name, const std::string& text) {
    const std::string path = TestPath(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// With a start position of 0, rfind can match only at the beginning and does not scan the rest of
// the text.
bool StartsWith(const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0;
}

TEST(VariantTableTest, ALabVariantPrintsItsReportAndTable) {
    const Result r =
        RunTable("ru_RU.UTF-8", {"--function", "3u^4 + 5u^3 - 10u^2 + 6u", "--", "-4", "2"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = Lines(r.out);
    // Three report lines, then the table: its heading, u, the minimum and the steps, which puts u
    // in lines[4] and the value in lines[5].
    ASSERT_EQ(lines.size(), 3 + 4u);
    EXPECT_EQ(lines[0], "Функция f(u) = 3*u^4 + 5*u^3 - 10*u^2 + 6*u");
    EXPECT_EQ(lines[1], "Промежуток унимодальности: [-4,00; 2,00]");
    EXPECT_EQ(lines[2], "Eps = 0,01, δ = 0,001");
    EXPECT_EQ(Cells(lines[5]).at(0), "Минимум (f(u)):");
    // the minimiser -2.13863..., worked out independently
    for (int column : {1, 2, 4})
        EXPECT_EQ(Cells(lines[4]).at(static_cast<std::size_t>(column)), "-2,14") << column;
}

// Usage errors name the argument, with status 2 and nothing on stdout.
TEST(VariantTableTest, UsageErrorsOfTheVariant) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // Positions in formula errors count from 1, and an input that ends too early is reported just
    // past its end: position 3 for the two characters of "2*". An unknown name is reported at its
    // first character.
    for (const Case& c : std::vector<Case>{
             {{"--function", "2*", "0", "3"},
              "korvane-table: --function: Ошибка в формуле, позиция 3: ожидалось число, u или "
              "«(»"},
             {{"--function", "sinu", "0", "3"},
              "korvane-table: --function: Ошибка в формуле, позиция 1: неизвестное имя «sinu»"},
             {{"--function", "  ", "0", "3"},
              "korvane-table: --function: Ошибка в формуле: формула пуста"},
             {{"--anyway", "0", "3"}, "korvane-table: --anyway needs --function"},
             {{"--eps"}, "korvane-table: --eps needs a number"},
             {{"--function"}, "korvane-table: --function needs a formula"},
             {{"--anyway=1", "--function", "u", "0", "3"},
              "korvane-table: --anyway takes no value, got '--anyway=1'"},
             {{"--eps", "0,1", "--eps", "0,2", "0", "3"}, "korvane-table: --eps given twice"}}) {
        const Result r = RunTable("ru_RU.UTF-8", c.args);
        EXPECT_EQ(r.status, 2) << c.error;
        EXPECT_EQ(r.out, "") << c.error;
        // Only the first line of stderr is fixed; the newline in the prefix makes sure that the
        // message ends there, while more text may follow.
        EXPECT_TRUE(StartsWith(r.err, c.error + "\n")) << r.err;
    }
}

// Eps and δ that cannot be used are the run's messages: status 1, the message on stderr.
TEST(VariantTableTest, EpsAndDeltaMessagesEndTheRun) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Both limits are exact: 1E-12 is the least Eps, and a delta equal to Eps is already refused.
    // The last case shows that options follow the locale, since 0.01 is not a number under ru_RU.
    for (const Case& c : std::vector<Case>{
             {{"--eps", "1e-13", "0", "3"}, "Eps должно быть не меньше 1E-12"},
             {{"--function", "u^2", "--eps", "0", "--", "-1", "1"},
              "Eps должно быть не меньше 1E-12"},
             {{"--eps", "0,01", "--delta", "0,01", "0", "3"}, "δ должно быть меньше Eps"},
             {{"--eps", "0.01", "0", "3"}, "Ошибка! Данные некорректны. Повторите ввод."}}) {
        const Result r = RunTable("ru_RU.UTF-8", c.args);
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_EQ(r.err, std::string(c.message) + "\n");
    }
}

// Eps is the extended value nearest its text: 0,01 gives J's own numbers, with the report's
// third line.
TEST(VariantTableTest, JsOwnEpsTypedGivesJsOwnNumbers) {
    const Result own = RunTable("ru_RU.UTF-8", {"--exact", "0", "3"});
    const Result typed = RunTable("ru_RU.UTF-8", {"--exact", "--eps", "0,01", "0", "3"});
    const std::vector<std::string> ownLines = Lines(own.out);
    const std::vector<std::string> typedLines = Lines(typed.out);
    // The Eps line is the one extra line, at index 2, so each table row of the typed run stands
    // one place lower than in J's own run. Delta was not given and comes out as a tenth of Eps.
    ASSERT_EQ(typedLines.size(), ownLines.size() + 1);
    EXPECT_EQ(typedLines[2], "Eps = 0,01, δ = 0,001");
    for (std::size_t row = 0; row < 4; ++row)
        EXPECT_EQ(typedLines[3 + row], ownLines[2 + row]) << row;
}

TEST(VariantTableTest, TheCheckStopsTheRunUnlessAskedAndTheStatusStaysZero) {
    // The derivative 3u^2 - 1 is zero at plus and minus 1/√3, about 0.577, both inside [-2, 2],
    // hence two sign changes.
    const Result stopped = RunTable("C", {"--function", "u^3 - u", "--", "-2", "2"});
    EXPECT_EQ(stopped.status, 0);
    EXPECT_EQ(Lines(stopped.out).at(1), "На промежутке [-2.00; 2.00] функция, по-видимому, не "
                                        "унимодальна: f′ меняет знак 2 раза (около u ≈ -0.57, "
                                        "0.57)");
    // Row 4 is the table's u row. Its first method's cell is empty when the check stops the run
    // and filled when --anyway lets it go on.
    EXPECT_EQ(Cells(Lines(stopped.out).at(4)).at(1), "");
    const Result anyway = RunTable("C", {"--function", "u^3 - u", "--anyway", "--", "-2", "2"});
    EXPECT_EQ(anyway.status, 0);
    EXPECT_NE(Cells(Lines(anyway.out).at(4)).at(1), "");
}

// lg(x - 2) does not compute at the 23 points 1 + 0.0445k, k = 0..22, at or left of 2.
TEST(VariantTableTest, AFunctionNotDefinedOnTheWholeSegmentRunsOnlyWhenAsked) {
    const Result stopped = RunTable("C", {"--function", "lg(x - 2)", "--", "1", "9.9"});
    EXPECT_EQ(stopped.status, 0);
    EXPECT_EQ(Lines(stopped.out).at(1), "На промежутке [1.00; 9.90] функция не определена: не "
                                        "вычисляется в 23 точках (около u ≈ 1.00 … 1.98)");
    EXPECT_EQ(Cells(Lines(stopped.out).at(4)).at(1), "");
    const Result anyway =
        RunTable("C", {"--function", "(x - 5)^2 + lg(x - 2)", "--anyway", "--", "1", "9.9"});
    EXPECT_EQ(anyway.status, 0);
    EXPECT_EQ(Lines(anyway.out).at(1), "На промежутке [1.00; 9.90] функция не определена: не "
                                       "вычисляется в 23 точках (около u ≈ 1.00 … 1.98)");
    EXPECT_NE(Cells(Lines(anyway.out).at(4)).at(1), "");
}

// f rounds to 1e20 on the whole segment: u* is still 1, where f′ changes sign, and the halving
// method, ending at 1, is measured from it.
TEST(VariantTableTest, TheTraceMeasuresFromTheMinimiserOfAFlatLookingFunction) {
    const Result r = RunTable("C", {"--trace", "--function", "(u-1)^2+1e20", "--", "-3", "5"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("итог: u=1, f(u)=1e+20, |u-u*|=0.000e+00"), std::string::npos) << r.out;
}

TEST(VariantTableTest, TheTraceSaysFAndMeasuresFromTheReferenceMinimiser) {
    const Result r = RunTable("C", {"--trace", "--function", "(u - 2)^2", "--", "-2", "20"});
    EXPECT_EQ(r.status, 0);
    // Each wording is checked in pairs: the general one must be there and J's own, which names J
    // and measures from 1, must be gone.
    EXPECT_NE(r.out.find("f(x1)="), std::string::npos);
    EXPECT_EQ(r.out.find("J(x1)="), std::string::npos);
    EXPECT_NE(r.out.find(" |u-u*|="), std::string::npos);
    EXPECT_EQ(r.out.find(" |u-1|="), std::string::npos);
    EXPECT_NE(r.out.find("конец: |f'(u)| <= Eps"), std::string::npos);
    // Newton's one step lands on 2 exactly, the minimiser
    EXPECT_NE(r.out.find("итог: u=2, f(u)=0, |u-u*|=0.000e+00, шагов: 1"), std::string::npos);
}

TEST(VariantTableTest, AFaultingMethodEndsAloneInTheCsv) {
    const Result r = RunTable("C", {"--csv", "--function", "sqrt(u)", "--anyway", "--", "-1", "1"});
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], kHeader);
    EXPECT_EQ(lines[1], "1,-1,1,,0.001,sqrt(u),Метод деления отрезка пополам,-1,1,,,,0,0,0,"
                        "сбой: недопустимая операция при u = -0.00050000000000000001,,");
}

// A sweep line's Eps and formula replace the options' for that line; without a formula field
// the line is J's; a formula that does not read gives its row, and the sweep goes on.
TEST(VariantTableTest, SweepLinesCarryTheirVariant) {
    const std::string path =
        Written("sweep.txt", "0\t3\n0\t3\t0.001\n-2\t20\t\t(u - 2)^2\n1\t2\t\tln(u\n0 3\n"
                             "-2\t20\t0.1\t(u - 2)^2\t\n");
    const Result r = RunTable("C", {"--sweep", path});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 1 + 4 * 5 + 1u);
    EXPECT_EQ(lines[0], kHeader);
    EXPECT_TRUE(StartsWith(lines[1], "1,0,3,,,,Метод деления отрезка пополам,0.44,3,"));
    EXPECT_TRUE(StartsWith(lines[5], "2,0,3,0.001,0.0001,,Метод деления отрезка пополам,0.44,3,"));
    // An empty Eps field still lets a formula follow: the Eps column stays empty, while delta
    // shows the value in use.
    EXPECT_TRUE(StartsWith(lines[9], "3,-2,20,,0.001,(u - 2)^2,Метод деления отрезка пополам,-2,"));
    EXPECT_EQ(lines[13], "4,1,2,,,ln(u,,,,,,,,,,,,\"Ошибка в формуле, позиция 5: ожидалась «)»\"");
    EXPECT_TRUE(StartsWith(lines[14], "5,0,3,,,,Метод деления отрезка пополам,0.44,3,"));
    // the formula is the rest of the line, its TABs included
    EXPECT_TRUE(StartsWith(lines[18], "6,-2,20,0.1,0.01,(u - 2)^2\t,Метод деления"));
    // --eps and --function are the defaults of the lines without their own
    const Result defaults = RunTable("C", {"--sweep", Written("two.txt", "0\t1\n0\t1\t0.05\n"),
                                           "--function", "(u - 0.5)^2", "--eps", "0.02"});
    const std::vector<std::string> rows = Lines(defaults.out);
    ASSERT_EQ(rows.size(), 1 + 4 * 2u);
    EXPECT_TRUE(StartsWith(rows[1], "1,0,1,0.02,0.002,(u - 0.5)^2,"));
    // The line's own 0.05 replaces the option's 0.02 and delta follows it, while the formula still
    // comes from --function. The long tail is 0.005 as a double with 17 significant digits.
    EXPECT_TRUE(StartsWith(rows[5], "2,0,1,0.05,0.0050000000000000001,(u - 0.5)^2,"));
}

// The texts of a line are kept as typed, a formula for a spreadsheet included, but for what would
// act on a terminal or a viewer: a control byte or a change of direction is escaped, on its line
// alone.
TEST(VariantTableTest, SweepTextsShowTheirControlsEscaped) {
    const std::string path =
        Written("controls.txt", "0\t3\n0\t3\t\t(u - 2)^2\x1b[2J\n\xE2\x80\xAE"
                                "0\t3\n"
                                "=HYPERLINK(\"http://example.org\")\t@SUM(A1)\n0\t3\n");
    const Result r = RunTable("C", {"--sweep", path});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 1 + 4 + 3 + 4u);
    EXPECT_TRUE(StartsWith(lines[5], "2,0,3,,,(u - 2)^2\\x1b[2J,,,,,,,,,,,,\"Ошибка в формуле"))
        << lines[5];
    EXPECT_EQ(lines[6], "3,\\u202e0,3,,,,,,,,,,,,,,,Ошибка! Данные некорректны. Повторите ввод.");
    EXPECT_EQ(lines[7], "4,\"=HYPERLINK(\"\"http://example.org\"\")\",@SUM(A1),,,,,,,,,,,,,,,"
                        "Ошибка! Данные некорректны. Повторите ввод.");
    // the lines without such bytes as they were
    const Result plain = RunTable("C", {"--sweep", Written("plain.txt", "0\t3\n")});
    const std::vector<std::string> expected = Lines(plain.out);
    ASSERT_EQ(expected.size(), 5u);
    for (std::size_t i = 1; i < 5; ++i) {
        EXPECT_EQ(lines[i], expected[i]);
        EXPECT_EQ(lines[7 + i], "5" + expected[i].substr(1));
    }
}

} // namespace

} // namespace korvane
