// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of a lab report, made from a traced run and its view: who hands it in, the variant,
// the results, and each method's steps, a long table shortened to its first and last rows.

#include "report/ReportText.h"
#include "run/CompareEps.h"
#include "run/USearchRun.h"
#include "run/VariantRun.h"
#include "view/LongRun.h"
#include "view/StudyFromRun.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstddef>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace korvane {

namespace {

// Runs the search methods on a segment, turns the run into the report's content and compares its
// texts cell by cell with what a reader should see. TracedRun makes the three inputs in order: the
// run's result, then the study model from that result, then the report's own record of the run.
// MakeReport joins the last two with the student's details and, where given, a comparison across
// Eps. The later tests cover the shortening of long tables, with fixed counts of rows kept at both
// ends, and the memory held by a long comparison.
struct Traced {
    RunResult result;
    StudyModel model;
    ReportRun report;
};

// The four, and with fibonacci the Fibonacci method after them.
MethodSet Methods(bool fibonacci) {
    return fibonacci ? kWindowMethods.With(MethodId::Fibonacci) : kWindowMethods;
}

// The traced run of the texts with the separator, as korvane-table makes it, or with the
// Fibonacci method as the study window does.
Traced TracedRun(const std::string& a, const std::string& b, char separator,
                 const VariantTexts& variant = {}, bool fibonacci = false) {
    const PlainInputTexts inputs(a, b);
    PlainResultTable table;
    PlainReport report;
    PlainMessageOutput messages;
    SearchRunIO io{inputs, table, report, messages, separator, true};
    // The same set of methods goes to ReportRunOf below, so the run and the report agree on
    // whether the Fibonacci method takes part.
    io.methods = Methods(fibonacci);
    Traced run;
    run.result = VariantRun(io, variant);
    // Needs the finished result. The function's text goes in again through ValuesOf, with the same
    // separator as the run, so that the model's values are of the function that was searched.
    run.model = StudyFromRun(run.result, separator, ValuesOf(variant.function, separator));
    // Takes the ends as they were typed, beside the result. A report can show both segments: [0;
    // 3] as entered and [0,44; 3] as searched.
    run.report = ReportRunOf(run.result, variant.function, a, b, separator, Methods(fibonacci));
    return run;
}

// Joins each line into "label: text", so one comparison checks labels, texts, their order and
// their number. Tests that pick a line by index rely on that order: 3 is the segment entered and 4
// the segment searched.
std::vector<std::string> Labels(const std::vector<ReportLine>& lines) {
    std::vector<std::string> labels;
    for (const ReportLine& line : lines)
        labels.push_back(line.label + ": " + line.text);
    return labels;
}

TEST(ReportTextTest, TheFormatIsTheNamesExtensionInAnyCase) {
    struct Case {
        const char* name;
        std::optional<ReportFormat> format;
    };
    // What follows the last dot decides, in either case of letters. So ".pdf" is a PDF although
    // nothing precedes the dot, "pdf" without a dot has no format, and "r.html." has none because
    // nothing follows its last dot.
    const Case cases[] = {{"r.html", ReportFormat::Html},
                          {"r.HTM", ReportFormat::Html},
                          {"/tmp/a b/Отчёт.Html", ReportFormat::Html},
                          {"r.pdf", ReportFormat::Pdf},
                          {"R.PDF", ReportFormat::Pdf},
                          {".pdf", ReportFormat::Pdf},
                          {"report.txt", std::nullopt},
                          {"r.pdf.txt", std::nullopt},
                          {"r.xhtml", std::nullopt},
                          {"pdf", std::nullopt},
                          {"r.html.", std::nullopt},
                          {"", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(ReportFormatOfName(c.name), c.format) << c.name;
}

TEST(ReportTextTest, RowsLeftOutAreCountedInTheFormTheCountAsksFor) {
    struct Case {
        std::size_t count;
        const char* text;
    };
    // Russian has three forms, and the verb changes with the noun. The last digit picks the form,
    // except that 11 to 14 take the one for many: 21 goes with 1, but 11 goes with 5. 9942 ends in
    // 2 and so takes the form of 2 and 4.
    const Case cases[] = {
        {1, "… 1 строка пропущена …"},       {2, "… 2 строки пропущены …"},
        {4, "… 4 строки пропущены …"},       {5, "… 5 строк пропущено …"},
        {11, "… 11 строк пропущено …"},      {21, "… 21 строка пропущена …"},
        {9942, "… 9942 строки пропущены …"}, {10000, "… 10000 строк пропущено …"}};
    for (const Case& c : cases)
        EXPECT_EQ(LeftOutRowsText(c.count), c.text) << c.count;
}

TEST(ReportTextTest, WhoHandsItInIsSaidWhereGivenAndOnEveryPagesFoot) {
    const Traced run = TracedRun("0", "3", ',');
    // Spaces around the name are dropped, in the line and in the footer alike.
    const ReportContent full = MakeReport(run.model, run.report, {"  Иванов И. И. ", "ПМ-21", "7"});
    EXPECT_EQ(Labels(full.people),
              (std::vector<std::string>{"Студент: Иванов И. И.", "Группа: ПМ-21", "Вариант: 7"}));
    EXPECT_EQ(full.footer, "Иванов И. И., группа ПМ-21, вариант 7");
    // A name of spaces counts as not given: its line is left out, and the footer starts at the
    // group with no comma before it.
    const ReportContent group = MakeReport(run.model, run.report, {" ", "ПМ-21", ""});
    EXPECT_EQ(Labels(group.people), std::vector<std::string>{"Группа: ПМ-21"});
    EXPECT_EQ(group.footer, "группа ПМ-21");
    const ReportContent nobody = MakeReport(run.model, run.report, {});
    EXPECT_TRUE(nobody.people.empty());
    EXPECT_EQ(nobody.footer, "");
    // a byte that is not UTF-8 is shown as U+FFFD
    EXPECT_EQ(Labels(MakeReport(run.model, run.report, {"Caf\xE9", "", ""}).people),
              std::vector<std::string>{"Студент: Caf\xEF\xBF\xBD"});
}

TEST(ReportTextTest, TheVariantOfJsOwnRun) {
    // With no variant given the run is J's own, with Eps 0,01 and δ 0,001. The entered segment [0;
    // 3] is cut to [0,44; 3], near sqrt(1/5) ≈ 0,447, from where J is unimodal. The minimum at 1
    // can be checked by hand: J′(1) = 5 − 2 − 3 = 0 and J″(1) = 20 − 4 = 16 > 0.
    const Traced run = TracedRun("0", "3", ',');
    const ReportContent report = MakeReport(run.model, run.report, {});
    EXPECT_EQ(Labels(report.variant), (std::vector<std::string>{
                                          "Функция: J(u) = u^5 - (2/3)*u^3 - 3*u + 6",
                                          "Первая производная: J′(u) = 5*u^4 - (2/3)*3*u^2 - 3",
                                          "Вторая производная: J″(u) = 20*u^3 - (2/3)*6*u",
                                          "Отрезок: [0; 3]",
                                          "Отрезок поиска: [0,44; 3]",
                                          "Eps: 0,01",
                                          "δ: 0,001",
                                          "Точка минимума: u* = 1: точка минимума J",
                                      }));
    EXPECT_EQ(report.reportLines,
              (std::vector<std::string>{"Функция J(u) = u^5 - (2/3)u^3 - 3u +6 унимодальна при u "
                                        "> sqrt(1/5). Точное решение: u=1",
                                        "Промежуток унимодальности: [0.44;3,00]"}));
    EXPECT_EQ(report.message, "");
}

TEST(ReportTextTest, TheVariantOfAStudentsFunction) {
    // The δ text is empty, so δ is taken as Eps/10: 1e-3 gives 0.0001. Eps is shown as a plain
    // number, not as it was typed, and the segment is searched whole, without the cut that J gets.
    const Traced run = TracedRun("-2", "20", '.', {"(u - 2)^2", "1e-3", "", false});
    const ReportContent report = MakeReport(run.model, run.report, {});
    EXPECT_EQ(Labels(report.variant),
              (std::vector<std::string>{"Функция: f(u) = (u - 2)^2",
                                        "Первая производная: f′(u) = 2*(u - 2)",
                                        "Вторая производная: f″(u) = 2", "Отрезок: [-2; 20]",
                                        "Отрезок поиска: [-2; 20]", "Eps: 0.001", "δ: 0.0001",
                                        "Точка минимума: u* = 2: точка минимума f на отрезке"}));
    // The headers follow the function: f in place of J, and the error column says u* where J's
    // report writes its known minimiser 1.
    EXPECT_EQ(report.results.headers[2], "f(u)");
    EXPECT_EQ(report.results.headers[5], "|u − u*|");
}

// The segment is written as it reads back: 6 significant digits would not tell these ends apart.
TEST(ReportTextTest, TheSegmentSearchedIsWrittenWhole) {
    // Doubles of this size lie 1/32 apart, so the two ends are read as neighbours, …376,03125 and
    // …376,0625. Rounded to 6 digits both would print as 1,44276e+14.
    const Traced run = TracedRun("144276194791376,03", "144276194791376,06", ',');
    const ReportContent report = MakeReport(run.model, run.report, {});
    EXPECT_EQ(Labels(report.variant)[4],
              "Отрезок поиска: [144276194791376,03; 144276194791376,06]");
}

TEST(ReportTextTest, TheResultsOfEveryMethod) {
    const Traced run = TracedRun("0", "3", ',');
    const ReportContent report = MakeReport(run.model, run.report, {});
    EXPECT_EQ(report.results.headers,
              (std::vector<std::string>{"Метод", "u", "J(u)", "Шагов", "Вычислений J, J′, J″",
                                        "|u − 1|", "Причина остановки", "Примечание"}));
    ASSERT_EQ(report.results.rows.size(), 4u);
    // Nine steps of two evaluations make 18. Starting from 2,56 with δ = 0,001, the length after n
    // steps is 2,559/2^n + 0,001: about 0,0110 after eight and 0,0060 after nine, the first below
    // Eps.
    EXPECT_EQ(report.results.rows[0].cells,
              (std::vector<std::string>{"Метод деления отрезка пополам", "0,997782", "3,33337", "9",
                                        "18, 0, 0", "0,00221777", "b − a < Eps", ""}));
    // The error is taken from the unrounded u, 1,00059778…, and rounded afterwards. Taken from the
    // printed 1,0006 it would read 0,0006.
    EXPECT_EQ(report.results.rows[3].cells,
              (std::vector<std::string>{"Метод Ньютона", "1,0006", "3,33334", "2", "5, 3, 2",
                                        "0,000597788", "|J′(u)| ≤ Eps", ""}));
    // The length falls from 2,56 to about 0,0060 in 18 evaluations, and the 18th root of that
    // ratio is 0,714. It stays a little above 1/√2 because the two points of a step are δ apart,
    // so a step leaves slightly more than half.
    EXPECT_EQ(report.rates.rows[0].cells,
              (std::vector<std::string>{"Метод деления отрезка пополам",
                                        "сжатие отрезка за вычисление: 0,714", "1/√2 ≈ 0,707"}));
}

// The Fibonacci method, where the run computes it, after the four; otherwise not at all.
TEST(ReportTextTest, TheFibonacciMethodWhereTheRunComputesIt) {
    for (const bool fibonacci : {false, true}) {
        const Traced run = TracedRun("0", "3", ',', {}, fibonacci);
        const ReportContent report = MakeReport(run.model, run.report, {});
        const std::size_t methods = fibonacci ? 5 : 4;
        // ASSERT and not EXPECT: the indices below would run past the end if a method were absent.
        ASSERT_EQ(report.methods.size(), methods) << fibonacci;
        ASSERT_EQ(report.results.rows.size(), methods);
        ASSERT_EQ(report.rates.rows.size(), methods);
        if (!fibonacci)
            continue;
        EXPECT_EQ(report.methods[4].heading, "Метод Фибоначчи");
        // The report's sections are counted by position, here 4, while the model is indexed
        // through StudyIndex. The two need not be the same number.
        EXPECT_EQ(report.methods[4].steps.rows.size(),
                  run.model.methods[StudyIndex(MethodId::Fibonacci)].steps.size());
        // N = 13 on [0,44; 3] with Eps 0,01: 13 evaluations, fewer than the golden section's 14
        EXPECT_EQ(report.results.rows[4].cells[0], "Метод Фибоначчи");
        EXPECT_EQ(report.results.rows[4].cells[4], "13, 0, 0");
    }
}

TEST(ReportTextTest, AMethodThatFaultedAndOnesThatDidNotRun) {
    // On [1; 2] the end b is 2a, where the parabolas divide 0 by 0. J's run stops at that column,
    // so Newton's method, the next one, has no result.
    const Traced run = TracedRun("1", "2", ',');
    const ReportContent report = MakeReport(run.model, run.report, {});
    EXPECT_EQ(report.message, "Ошибка! Данные некорректны. Повторите ввод.");
    ASSERT_EQ(report.results.rows.size(), 4u);
    EXPECT_EQ(report.results.rows[2].cells[7], "сбой на шаге 1: недопустимая операция");
    // A method that did not run still has its row, with u blank and the reason in the last column,
    // so the table keeps four rows.
    EXPECT_EQ(report.results.rows[3].cells[1], "");
    EXPECT_EQ(report.results.rows[3].cells[7], "не выполнялся");
    ASSERT_EQ(report.methods.size(), 4u);
    EXPECT_EQ(report.methods[2].note, "Затем сбой на шаге 1: недопустимая операция.");
    // A method that did not run has no headers at all, which tells it apart from one that faulted:
    // that one keeps its section and gets a note on the step where it stopped.
    EXPECT_TRUE(report.methods[3].steps.headers.empty());
    EXPECT_EQ(report.methods[3].note, "Метод не выполнялся: прогон окончился раньше.");
}

// A section per method of the run, each with the columns of "Шаги" and a row per row of it.
TEST(ReportTextTest, EveryMethodsStepsInTheColumnsOfTheStudyWindow) {
    const Traced run = TracedRun("0", "3", ',');
    const ReportContent report = MakeReport(run.model, run.report, {});
    ASSERT_EQ(report.methods.size(), 4u);
    for (std::size_t i = 0; i < report.methods.size(); ++i) {
        const StudyMethod& method = run.model.methods[i];
        const ReportTable& steps = report.methods[i].steps;
        EXPECT_EQ(report.methods[i].heading, method.header);
        // The two extra columns are the step and its rule, which come before the method's own.
        // Hence the shift by 2 when the headers are compared.
        ASSERT_EQ(steps.headers.size(), method.columns.size() + 2);
        EXPECT_EQ(steps.headers[0], "Шаг");
        EXPECT_EQ(steps.headers[1], "Правило");
        for (std::size_t c = 0; c < method.columns.size(); ++c)
            EXPECT_EQ(steps.headers[c + 2], method.columns[c].header);
        ASSERT_EQ(steps.rows.size(), method.steps.size());
        for (std::size_t r = 0; r < steps.rows.size(); ++r) {
            EXPECT_EQ(steps.rows[r].cells[0], method.steps[r].phase);
            EXPECT_FALSE(steps.rows[r].gap);
        }
        EXPECT_EQ(report.methods[i].note, "");
        EXPECT_EQ(report.methods[i].closingLine, method.closingLine);
    }
    // the halving's first step, as the steps table shows it
    EXPECT_EQ(report.methods[0].steps.rows[1].cells,
              (std::vector<std::string>{"шаг 1", "J(x2) > J(x1): b := x2", "0,44", "1,7205",
                                        "1,7195", "12,484", "1,7205", "12,5188", "1,2805",
                                        "0,500195", "1,08025", "0,08025", "0,111458", "0,154803"}));
}

// The start-up tests left out stay as the trace leaves them out; a table of more rows than a
// report prints keeps its first and last ones, and says so.
TEST(ReportTextTest, LongTablesAreShortenedToTheirFirstAndLastRows) {
    const Traced leftOut = TracedRun("0,9", "1,2", ',');
    const ReportContent start = MakeReport(leftOut.model, leftOut.report, {});
    const ReportTable& parabolas = start.methods[2].steps;
    ASSERT_EQ(parabolas.rows.size(),
              leftOut.model.methods[StudyIndex(MethodId::Parabola)].steps.size());
    // This gap comes from the trace itself. It already takes one row in the model, which is why
    // the two row counts above are equal.
    EXPECT_TRUE(parabolas.rows[4].gap);
    EXPECT_EQ(parabolas.rows[4].cells, std::vector<std::string>{"… ещё 16 сдвигов x2 на Eps …"});

    // The segment of two neighbouring doubles again: here the parabolas go on to step 10000, which
    // gives a table long enough to be shortened.
    const Traced guard = TracedRun("144276194791376,03", "144276194791376,06", ',');
    const StudySteps& steps = guard.model.methods[StudyIndex(MethodId::Parabola)].steps;
    ASSERT_EQ(steps.size(), 10002u);
    const ReportContent report = MakeReport(guard.model, guard.report, {});
    const ReportMethod& method = report.methods[2];
    // 40 first rows, one gap row and 20 last ones. The gap stands for 10002 − 60 = 9942 rows.
    ASSERT_EQ(method.steps.rows.size(), 61u);
    for (std::size_t r = 0; r < 40; ++r)
        EXPECT_EQ(method.steps.rows[r].cells[0], steps[r].phase);
    EXPECT_TRUE(method.steps.rows[40].gap);
    EXPECT_EQ(method.steps.rows[40].cells, std::vector<std::string>{"… 9942 строки пропущены …"});
    // The last 20 of 10002 rows start at index 10002 − 20 = 9982, and they follow the gap row at
    // 40. So row 41 of the report is row 9982 of the model.
    for (std::size_t r = 41; r < 61; ++r)
        EXPECT_EQ(method.steps.rows[r].cells[0], steps[r - 41 + 9982].phase);
    EXPECT_EQ(method.steps.rows.back().cells[0], "шаг 10000");
    EXPECT_EQ(method.note, "Таблица сокращена: из 10002 строк показаны первые 40 и последние "
                           "20; все строки — в таблице «Шаги» окна «Ход методов» и в "
                           "korvane-table --trace.");
}

// A report without a comparison has none; with one, a row per method and Eps, the methods in
// their columns' order, and after them a row for each Eps whose run ended before the methods.
TEST(ReportTextTest, TheMethodsComparedAcrossEps) {
    // The segment is 0,05 long, so the run with Eps 1E-1 ends before the methods and the other two
    // search. That gives 4 · 2 + 1 = 9 rows. The Eps that ended early comes first in the list but
    // last in the table.
    const Traced run = TracedRun("1", "1,05", ',');
    EXPECT_FALSE(MakeReport(run.model, run.report, {}).comparison);
    const EpsComparison comparison =
        CompareAcrossEps({}, {"1", "1,05"}, {"1E-1", "1E-2", "0,005"}, ',');
    const ReportContent report = MakeReport(run.model, run.report, {}, &comparison);
    ASSERT_TRUE(report.comparison);
    const ReportTable& table = report.comparison->table;
    EXPECT_EQ(table.headers,
              (std::vector<std::string>{"Метод", "Eps", "Шагов", "Вычислений J, J′, J″", "u",
                                        "J(u)", "|u − 1|", "Причина остановки"}));
    ASSERT_EQ(table.rows.size(), 9u);
    std::vector<std::string> order;
    for (const ReportRow& row : table.rows)
        order.push_back(row.cells[0] + " " + row.cells[1]);
    // Eps stands as it was typed, 1E-2 and not 0,01. The last entry begins with a space because
    // its method cell is empty.
    EXPECT_EQ(order,
              (std::vector<std::string>{
                  "Метод деления отрезка пополам 1E-2", "Метод деления отрезка пополам 0,005",
                  "Метод \"золотого сечения\" 1E-2", "Метод \"золотого сечения\" 0,005",
                  "Метод парабол 1E-2", "Метод парабол 0,005", "Метод Ньютона 1E-2",
                  "Метод Ньютона 0,005", " 1E-1"}));
    // korvane-table --csv --eps 0.01 1 1.05: u = 1.0035625000000001, J(u) = 3.3334352873785238
    EXPECT_EQ(table.rows[0].cells,
              (std::vector<std::string>{"Метод деления отрезка пополам", "1E-2", "3", "6, 0, 0",
                                        "1,00356", "3,33344", "0,0035625", "b − a < Eps"}));
    // The columns of a run without methods are blank, and its message takes the place of the
    // reason for stopping.
    EXPECT_EQ(table.rows.back().cells,
              (std::vector<std::string>{"", "1E-1", "", "", "", "", "",
                                        "Длина отрезка [a, b] не должна быть меньше Eps!"}));
    EXPECT_EQ(report.comparison->plot.functionName, "J");
    EXPECT_EQ(report.comparison->caption,
              "Вычисления J, J′ и J″ вместе против lg Eps, δ = Eps/10; штрихом — теория");
    EXPECT_EQ(report.comparison->note, "");
}

// The limits in this text, 600 and 300, are the ones that ExpectShortenedRows and the list sizes
// below count with. A change of either limit has to reach all three.
constexpr const char* kShortenedNote =
    "Таблица сокращена: где у метода больше 600 строк, показаны первые 300 и последние 300; все "
    "строки — в таблице окна «Сравнение по Eps» и в korvane-table --compare-eps.";

// Each method's rows of a list of thousands of Eps (and the rows of the Eps whose runs ended
// early) keep their first and last 300, a gap row saying how many are left out between them; the
// Eps of each in the list's order.
void ExpectShortenedRows(const ReportTable& table, const std::vector<std::string>& eps,
                         const std::string& gap, std::size_t groups) {
    // A shortened group has 300 + 1 + 300 = 601 rows. A failed ASSERT leaves this helper but not
    // the test that called it.
    ASSERT_EQ(table.rows.size(), groups * 601);
    for (std::size_t g = 0; g < groups; ++g) {
        const std::size_t start = g * 601;
        // Read from the group's first row, then required of its other rows. For the Eps that ended
        // early it is an empty string.
        const std::string& method = table.rows[start].cells[0];
        SCOPED_TRACE(method);
        for (std::size_t i = 0; i < 601; ++i) {
            const ReportRow& row = table.rows[start + i];
            ASSERT_EQ(row.gap, i == 300) << i;
            // A gap row has a single cell, so the checks below, which read cells[1], must not see
            // it.
            if (row.gap) {
                EXPECT_EQ(row.cells, std::vector<std::string>{gap});
                continue;
            }
            EXPECT_EQ(row.cells[0], method) << i;
            // Past the gap the index counts back from the end of the list. With 604 Eps, row 301
            // is Eps 304 and row 600 is Eps 603, so 300 to 303 are the four left out.
            EXPECT_EQ(row.cells[1], eps[i < 300 ? i : eps.size() - 601 + i]) << i;
        }
    }
}

struct ListCase {
    int count;
    bool shortened;
    // The text of the gap row, empty where the table keeps all its rows.
    const char* gap;
};

void PrintTo(const ListCase& c, std::ostream* out) {
    *out << c.count << " Eps";
}

class ComparisonRowsTest : public ::testing::TestWithParam<ListCase> {};

// 600 Eps keep every row of a method; 601 leave one out, as many Eps as ended early do.
TEST_P(ComparisonRowsTest, AreShortenedPastSixHundredAMethod) {
    const Traced traced = TracedRun("0", "3", '.');
    const std::vector<std::string> eps = LongEpsList(GetParam().count);
    // Both kinds of group have the same limit, so each list is tried twice: as it is, and changed
    // so that its runs end before the methods.
    for (const bool ended : {false, true}) {
        SCOPED_TRACE(ended ? "ended early" : "searched");
        std::vector<std::string> list = eps;
        // Eps of 10 to 20, too large for [0; 3], end before the methods: "11.000000"
        if (ended)
            for (std::string& text : list)
                text = "1" + text.substr(0, text.find('e'));
        const EpsComparison comparison = CompareAcrossEps({}, {"0", "3"}, list, '.');
        const ReportContent report = MakeReport(traced.model, traced.report, {}, &comparison);
        ASSERT_TRUE(report.comparison);
        const ReportTable& table = report.comparison->table;
        // Runs that ended early form one group with no method name; otherwise there is a group for
        // each of the four methods.
        const std::size_t groups = ended ? 1 : 4;
        if (GetParam().shortened) {
            // Takes the changed list and not eps, since the rows show the texts that were run.
            ExpectShortenedRows(table, list, GetParam().gap, groups);
            EXPECT_EQ(report.comparison->note, kShortenedNote);
        } else {
            EXPECT_EQ(table.rows.size(), groups * eps.size());
            for (const ReportRow& row : table.rows)
                EXPECT_FALSE(row.gap);
            EXPECT_EQ(report.comparison->note, "");
        }
    }
}

// 600 and 601 lie on the two sides of the limit. 604 leaves out four, which also tries another
// form of the counted noun.
INSTANTIATE_TEST_SUITE_P(Lists, ComparisonRowsTest,
                         ::testing::Values(ListCase{7, false, ""}, ListCase{600, false, ""},
                                           ListCase{601, true, "… 1 строка пропущена …"},
                                           ListCase{604, true, "… 4 строки пропущены …"}));

TEST(ReportTextTest, ARunThatNeverReachedTheMethods) {
    // The ends are given in reverse, so the length is −1 and the run stops at the check of length
    // against Eps. The report still shows the segment as typed but has no line for a segment
    // searched.
    const Traced run = TracedRun("2", "1", ',');
    const ReportContent report = MakeReport(run.model, run.report, {});
    EXPECT_EQ(report.message, "Длина отрезка [a, b] не должна быть меньше Eps!");
    EXPECT_EQ(Labels(report.variant)[3], "Отрезок: [2; 1]");
    for (const ReportLine& line : report.variant)
        EXPECT_NE(line.label, "Отрезок поиска");
    // Shorter than the note after a fault: here no method ran, so there is no earlier method at
    // which the run ended.
    for (const ReportMethod& method : report.methods)
        EXPECT_EQ(method.note, "Метод не выполнялся.");
}

// The bytes that malloc has handed out and not yet taken back, from its heap and mapped apart.
std::size_t Allocated() {
    // mallinfo2 belongs to glibc. Its fields are size_t, where those of mallinfo are int and would
    // wrap on a large heap. Large blocks are mapped apart from the heap and counted in hblkhd, so
    // uordblks alone would miss big vectors.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A comparison over as long a list of Eps as the window takes, 6 500 from 10^-1 down to 10^-12,
// and the report's content over it: each run keeps its counts, not its steps, and the report the
// first and last rows of each method, so that the whole stays within tens of megabytes.
TEST(ReportTextTest, AReportOverSixThousandFiveHundredEpsStaysSmall) {
    constexpr int kEpsCount = 6500;
    const std::vector<std::string> eps = LongEpsList(kEpsCount);
    const Traced traced = TracedRun("0", "3", '.');
    // Taken after the list and the traced run exist, so that the difference below holds what the
    // comparison and the report add.
    const std::size_t before = Allocated();
    const EpsComparison comparison =
        CompareAcrossEps({}, {"0", "3"}, eps, '.', {}, kStudyWindowMethods);
    ASSERT_EQ(comparison.runs.size(), static_cast<std::size_t>(kEpsCount));
    const ReportContent report = MakeReport(traced.model, traced.report,
                                            {"Иванов Иван Иванович", "ПМ-21", "7"}, &comparison);
    // Measured while both the comparison and the report are alive. Memory used on the way and
    // given back does not count.
    const std::size_t held = Allocated() - before;
    ASSERT_TRUE(report.comparison);
    std::set<std::string> methods;
    for (const ReportRow& row : report.comparison->table.rows)
        if (!row.gap)
            methods.insert(row.cells[0]);
    EXPECT_EQ(methods.size(), 6u);
    // 6500 − 600 = 5900 rows are left out for each of the six methods, so the table has 6 · 601 =
    // 3606 rows.
    ExpectShortenedRows(report.comparison->table, eps, "… 5900 строк пропущено …", methods.size());
    EXPECT_EQ(report.comparison->note, kShortenedNote);
    // The limit is 64 MiB. The difference is unsigned, so a count lower than before would wrap to
    // a huge number and fail here as well.
    EXPECT_LT(held, std::size_t{64} << 20) << held;
}

} // namespace

} // namespace korvane
