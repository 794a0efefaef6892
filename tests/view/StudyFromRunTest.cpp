// SPDX-License-Identifier: GPL-3.0-or-later
// The study window's view of a variant's run: the function's values, its words and its errors.

#include "view/StudyFromRun.h"
#include "run/StudyWindowRun.h"
#include "run/VariantRun.h"
#include "view/LongRun.h"
#include "words/StudyWords.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

namespace {

// The variant's run as the study window makes it: traced, with every method.
RunResult Traced(const std::string& a, const std::string& b, const VariantTexts& texts) {
    return StudyWindowRun(a, b, texts);
}

// J's own run on the texts, traced, as the main window runs it.
StudyModel JStudy(const std::string& a, const std::string& b, char separator = ',') {
    const PlainInputTexts inputs(a, b);
    PlainResultTable table;
    PlainReport report;
    PlainMessageOutput messages;
    // One separator goes to both the run and the view, so the texts are read and the model's words
    // are written with the same decimal mark. No function values are passed, unlike in the tests
    // of a formula.
    return StudyFromRun(SearchRun({inputs, table, report, messages, separator, true}), separator);
}

// The fields of a CSV line, unquoted.
std::vector<std::string> CsvFields(const std::string& line) {
    // Starting with one empty field makes the count one more than the number of separating commas:
    // an empty line gives one empty field, and a comma at the end gives an empty last field.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // A doubled quote inside quotes stands for one quote, and ++i skips its second half so
        // that it does not end the quoting. This test must come before the plain quote's: "a""b"
        // gives a"b, while two toggles would give ab.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"')
            fields.back() += line[++i];
        else if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// The index of the column with the header among the method's numbers.
std::size_t Column(const StudyMethod& method, const std::string& header) {
    for (std::size_t i = 0; i < method.columns.size(); ++i)
        if (method.columns[i].header == header)
            return i;
    // ADD_FAILURE marks the test as failed without leaving it, since gtest's fatal checks work
    // only in functions that return void. Index 0 then lets the caller go on, so its next
    // comparison may fail as well.
    ADD_FAILURE() << "no column " << header;
    return 0;
}

TEST(StudyFromRunTest, ValuesOfAFormulaAreItsOwn) {
    const FunctionValues square = ValuesOf(std::string("(u - 2)^2"), ',');
    EXPECT_EQ(square(5), 9.0);
    EXPECT_EQ(square(-2), 16.0);
    const FunctionValues root = ValuesOf(std::string("sqrt(u)"), ',');
    EXPECT_EQ(root(4), 2.0);
    // Outside the formula's domain the result is an empty optional, not a NaN. A formula that does
    // not parse, such as "2*", is empty too, so a caller has one case to handle.
    EXPECT_EQ(root(-1), std::nullopt);
    EXPECT_EQ(ValuesOf(std::string("2*"), ',')(1), std::nullopt);
    // J: 1 - 2/3 - 3 + 6 at u = 1
    EXPECT_NEAR(*ValuesOf(std::nullopt, ',')(1), 10.0 / 3, 1e-15);
}

TEST(StudyFromRunTest, AFormulasRunIsShownInItsWords) {
    const RunResult run = Traced("-2", "20", {std::string("(u - 2)^2"), "0,001", "", false});
    const StudyModel model = StudyFromRun(run, ',', ValuesOf(std::string("(u - 2)^2"), ','));
    EXPECT_TRUE(model.searched);
    EXPECT_TRUE(model.formula);
    EXPECT_EQ(model.title, "Ход методов на [-2,00; 20,00]");
    EXPECT_EQ(model.functionName, "f");
    EXPECT_EQ(model.formulaText, "(u - 2)^2");
    EXPECT_EQ(model.errorHeader, "|u − u*|");
    EXPECT_EQ(model.errorField, "|u-u*|");
    EXPECT_EQ(model.convergenceNote, "");
    const StudyMethod& golden = model.methods[StudyIndex(MethodId::Golden)];
    ASSERT_GE(golden.steps.size(), 2u);
    EXPECT_EQ(golden.steps[0].numbers[Column(golden, "|u − u*|")], 7.0);
    EXPECT_EQ(golden.steps[1].rule, "f(x1) < f(x2): b := x2");
    // the point u = 9 of the start, with f there taken from the formula: (9 - 2)^2
    EXPECT_EQ(golden.steps[0].estimateJ, 49.0);
    ASSERT_FALSE(golden.convergence.empty());
    EXPECT_NEAR(golden.convergence[0].error, 7, 1e-12);
    for (const StudyMethod& method : model.methods)
        EXPECT_EQ(method.resultCells[0], "2,00");
}

TEST(StudyFromRunTest, ARunThatStoppedBeforeTheMethodsShowsNothing) {
    // On [-2; 2] this cubic rises to u = -0.577, falls to 0.577 and rises again, and its value at
    // the left end, -6, is below that at the inner minimum.
    const RunResult run = Traced("-2", "2", {std::string("u^3 - u"), "", "", false});
    const StudyModel model = StudyFromRun(run, ',', ValuesOf(std::string("u^3 - u"), ','));
    EXPECT_FALSE(model.searched);
    EXPECT_EQ(model.title, "Ход методов");
    // The model still holds its methods after such a run, so a reader must look at ran or at the
    // steps, not at the number of methods.
    for (const StudyMethod& method : model.methods) {
        EXPECT_FALSE(method.ran);
        EXPECT_TRUE(method.steps.empty());
    }
}

TEST(StudyFromRunTest, AnUnknownMinimiserLeavesTheConvergenceOut) {
    // f does not compute left of 0: run all the same, and u* is not found
    const RunResult run = Traced("-1", "1", {std::string("sqrt(u)"), "", "", true});
    ASSERT_FALSE(run.reference);
    const StudyModel model = StudyFromRun(run, ',', ValuesOf(std::string("sqrt(u)"), ','));
    EXPECT_EQ(model.convergenceNote, "u* не найдена: сходимость не показана");
    EXPECT_EQ(model.minimiserText, "u* не найдена: ошибка не вычисляется");
    EXPECT_EQ(model.methods[StudyIndex(MethodId::Halving)]
                  .columns[Column(model.methods[StudyIndex(MethodId::Halving)], "|u − u*|")]
                  .missing,
              "—");
    for (const StudyMethod& method : model.methods)
        EXPECT_TRUE(method.convergence.empty());
    EXPECT_EQ(model.methods[StudyIndex(MethodId::Halving)].endText,
              "сбой: недопустимая операция при u = -0.00050000000000000001");
}

TEST(StudyFromRunTest, TheCurrentStepLineCountsTheStepsFromZero) {
    const StudyModel model = JStudy("0", "3");
    const StudyMethod& halving = model.methods[StudyIndex(MethodId::Halving)];
    EXPECT_EQ(halving.steps[0].currentText, "шаг 0 из 9: начало");
    EXPECT_EQ(halving.steps[3].currentText, "шаг 3 из 9: J(x2) < J(x1): a := x1");
    const StudyMethod& parabolas = model.methods[StudyIndex(MethodId::Parabola)];
    EXPECT_EQ(parabolas.steps[1].currentText,
              "шаг 0 из 7: проверка после 0 сдвигов: d1 ≥ 0, d2 ≥ 0: проверка выполнена");
    EXPECT_EQ(parabolas.steps[3].currentText, "шаг 2 из 7: v < x2, J(v) < J(x2): x2 := v, x3 := v");
    const StudyMethod& newton = model.methods[StudyIndex(MethodId::Newton)];
    EXPECT_EQ(newton.steps[1].currentText, "шаг 0 из 2: сокращение 1: J(x1) < J(x2): b := x2");
    EXPECT_EQ(newton.steps.back().currentText, "шаг 2 из 2: остановка: |J′(u)| ≤ Eps");
}

// On a variant the parabola drawn is the one through the step's own points; J's own run keeps
// the differences of its start-up, and Newton's model is the same on both.
TEST(StudyFromRunTest, TheParabolaIsNamedAsTheRunTakesIt) {
    const RunResult run =
        Traced("-6", "-4", {std::string("u*sin(u) + 2cos(u)"), "1E-4", "", false});
    const StudyModel variant =
        StudyFromRun(run, ',', ValuesOf(std::string("u*sin(u) + 2cos(u)"), ','));
    EXPECT_EQ(variant.methods[StudyIndex(MethodId::Parabola)].modelName,
              "парабола через x1, x2, x3");
    EXPECT_EQ(variant.methods[StudyIndex(MethodId::Newton)].modelName, "модель Ньютона");
    const StudyModel own = JStudy("0,44", "3");
    EXPECT_EQ(own.methods[StudyIndex(MethodId::Parabola)].modelName,
              "парабола по d1, d2 начального поиска");
    EXPECT_EQ(own.methods[StudyIndex(MethodId::Newton)].modelName, "модель Ньютона");
}

// A column per value the method holds, in its names: the vertex v and Newton's uₖ, uₖ₊₁ apart
// from u, the point it returns.
TEST(StudyFromRunTest, EachValueHasItsColumn) {
    const StudyModel model = JStudy("0", "3");
    const auto headers = [&](int method) {
        std::vector<std::string> names;
        for (const StepColumn& column : model.methods[static_cast<std::size_t>(method)].columns)
            names.push_back(column.header);
        return names;
    };
    const std::vector<std::string> tail = {"Lₖ₊₁/Lₖ", "u", "|u − 1|", "eₖ₊₁/eₖ", "eₖ₊₁/eₖ²"};
    const auto with = [&](std::vector<std::string> names) {
        names.insert(names.end(), tail.begin(), tail.end());
        return names;
    };
    EXPECT_EQ(headers(0), with({"a", "b", "x1", "J(x1)", "x2", "J(x2)", "L = b − a"}));
    EXPECT_EQ(headers(1), headers(0));
    EXPECT_EQ(headers(2), with({"J(x1)", "J(x2)", "J(x3)", "d1", "d2", "v", "J(v)", "x1", "x2",
                                "x3", "L = x3 − x1"}));
    EXPECT_EQ(headers(3), with({"a", "b", "x1", "J(x1)", "x2", "J(x2)", "uₖ", "J′(uₖ)", "J″(uₖ)",
                                "uₖ₊₁", "L = b − a"}));
    const StudyMethod& newton = model.methods[StudyIndex(MethodId::Newton)];
    const StudyStep& first = newton.steps[4];
    EXPECT_EQ(first.phase, "шаг 1");
    EXPECT_EQ(first.rule, "uₖ₊₁ := uₖ − J′(uₖ) / J″(uₖ)");
    EXPECT_EQ(first.numbers[Column(newton, "uₖ")], 1.1156659776005384);
    EXPECT_EQ(first.numbers[Column(newton, "uₖ₊₁")], 1.0188402428946524);
    EXPECT_EQ(first.numbers[Column(newton, "u")], 1.0188402428946524);
    EXPECT_EQ(first.numbers[Column(newton, "a")], std::nullopt);
    const StudyMethod& parabolas = model.methods[StudyIndex(MethodId::Parabola)];
    EXPECT_EQ(parabolas.steps[2].numbers[Column(parabolas, "v")], 0.81005275070761229);
    EXPECT_EQ(parabolas.steps[2].numbers[Column(parabolas, "J(v)")], 3.5642705160293588);
    EXPECT_EQ(parabolas.steps[2].numbers[Column(parabolas, "L = x3 − x1")], 2.1899472492923877);
}

// Once x2 = x3 the vertex is the midpoint of x1 and x2, and either way the step halves
// x3 - x1; the estimate x2 stays where it was when x1 moves.
TEST(StudyFromRunTest, TheParabolasHalveTheirLengthOnceX2IsX3) {
    const StudyModel model = JStudy("0", "3");
    const StudyMethod& parabolas = model.methods[StudyIndex(MethodId::Parabola)];
    const std::size_t ratio = Column(parabolas, "Lₖ₊₁/Lₖ");
    ASSERT_EQ(parabolas.steps.size(), 9u);
    // rows: начало, the test, steps 1 to 7; steps 3 to 7 begin with x2 = x3
    for (std::size_t row = 4; row <= 8; ++row) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(parabolas.steps[row].numbers[ratio]);
        EXPECT_NEAR(*parabolas.steps[row].numbers[ratio], 0.5, 1e-15);
        EXPECT_EQ(ShortNumber(*parabolas.steps[row].numbers[ratio], ','), "0,5");
    }
    // step 2 makes x2 = x3: 0.19790789224856908 / 2.1899472492923877
    EXPECT_NEAR(*parabolas.steps[3].numbers[ratio], 0.0903710, 1e-7);
    EXPECT_EQ(parabolas.steps[4].numbers[Column(parabolas, "eₖ₊₁/eₖ")], 1.0);
    EXPECT_EQ(parabolas.rateText, "сжатие x3 − x1 за шаг при x2 = x3: 0,500");
    EXPECT_EQ(parabolas.theoryText, "1/2 за шаг при x2 = x3");
    EXPECT_NEAR(*parabolas.observedRate, 0.5, 1e-15);
}

// On a variant the parabolas go through the current points, so x2 = x3 never holds and the
// rate is the order of the errors, superlinear where the minimum is simple: cos(u) on [2; 5]
// (minimiser pi) at a small Eps takes enough steps to show it. J's own parabolas keep theirs.
TEST(StudyFromRunTest, TheParabolasOnAVariantAreJudgedByTheOrderOfTheirErrors) {
    const std::string function = "cos(u)";
    const RunResult run = Traced("2", "5", {function, "1E-7", "", false});
    const StudyModel model = StudyFromRun(run, ',', ValuesOf(function, ','));
    const StudyMethod& parabolas = model.methods[StudyIndex(MethodId::Parabola)];
    EXPECT_EQ(parabolas.theoryText, "порядок ≈ 1,32 у простого минимума");
    // errors 0,142, 0,0694, 0,0118, 3,17e-5, 9,02e-6, 2,36e-10 by the trace: the order fitted
    // over them is about 1,5, where the last three alone would say 8
    ASSERT_TRUE(parabolas.rateText.starts_with("порядок по всем шагам: ")) << parabolas.rateText;
    ASSERT_TRUE(parabolas.observedRate);
    EXPECT_NEAR(*parabolas.observedRate, 1.53, 0.05);
    // J at an Eps of its own runs the same form
    const RunResult own = Traced("0", "3", {std::nullopt, "1E-4", "", false});
    EXPECT_EQ(StudyFromRun(own, ',').methods[StudyIndex(MethodId::Parabola)].theoryText,
              "порядок ≈ 1,32 у простого минимума");
    EXPECT_EQ(JStudy("0", "3").methods[StudyIndex(MethodId::Parabola)].theoryText,
              "1/2 за шаг при x2 = x3");
}

struct Rates {
    const char* a;
    const char* b;
    // The expected texts stand in the order of the model's methods. One that begins with a dash
    // gives the reason why the run has no rate.
    std::array<const char*, 4> rates;
};

// In the third case the numbers lie above 2^47, where doubles are 1/32 apart. The two ends are
// read as ,03125 and ,0625, which are neighbours, so no point lies between them and no method can
// shorten the segment.
const Rates kRates[] = {
    {"0",
     "3",
     {"сжатие отрезка за вычисление: 0,714", "сжатие отрезка за вычисление: 0,618",
      "сжатие x3 − x1 за шаг при x2 = x3: 0,500", "порядок: 1,90"}},
    // Newton's first step and the parabolas' leave the segment; the errors are from 2
    {"2",
     "3",
     {"сжатие отрезка за вычисление: 0,713", "сжатие отрезка за вычисление: 0,618",
      "—: u вне отрезка с шага 1", "—: u вне отрезка с шага 1"}},
    {"144276194791376,03",
     "144276194791376,06",
     {"—: остановлен защитой: шаг не изменил отрезок", "—: L не убывает на трёх итерациях подряд",
      "—: остановлен защитой: предел шагов", "—: меньше трёх итераций основного цикла"}},
    {"0,6",
     "0,7",
     {"сжатие отрезка за вычисление: 0,720", "сжатие отрезка за вычисление: 0,618",
      "—: u вне отрезка с шага 1", "—: u вне отрезка с шага 1"}},
};

TEST(StudyFromRunTest, ARateOnlyWhereTheRunGivesOne) {
    for (const Rates& rates : kRates) {
        SCOPED_TRACE(std::string(rates.a) + "; " + rates.b);
        const StudyModel model = JStudy(rates.a, rates.b);
        for (std::size_t method = 0; method < 4; ++method)
            EXPECT_EQ(model.methods[method].rateText, rates.rates[method]) << method;
    }
    const StudyModel model = JStudy("0", "3");
    EXPECT_EQ(model.methods[StudyIndex(MethodId::Halving)].theoryText, "1/√2 ≈ 0,707");
    EXPECT_EQ(model.methods[StudyIndex(MethodId::Golden)].theoryText, "(√5 − 1)/2 ≈ 0,618");
    EXPECT_EQ(model.methods[StudyIndex(MethodId::Newton)].theoryText,
              "порядок 2 у простого минимума");
    const StudyModel point = JStudy("0", "3", '.');
    EXPECT_EQ(point.methods[StudyIndex(MethodId::Halving)].rateText,
              "сжатие отрезка за вычисление: 0.714");
    EXPECT_EQ(point.methods[StudyIndex(MethodId::Halving)].theoryText, "1/√2 ≈ 0.707");
}

// On [2; 3] J increases: its minimum on the segment is at 2, and the errors are from 2.
TEST(StudyFromRunTest, TheErrorIsFromTheMinimiserOnTheSegment) {
    const StudyModel model = JStudy("2", "3");
    EXPECT_EQ(model.minimiser, 2.0);
    EXPECT_EQ(model.errorHeader, "|u − u*|");
    EXPECT_EQ(model.errorField, "|u-u*|");
    EXPECT_EQ(model.minimiserText, "u* = 2: левый конец отрезка, J на нём возрастает");
    const StudyMethod& halving = model.methods[StudyIndex(MethodId::Halving)];
    // the midpoint 2.5 of the start
    EXPECT_EQ(halving.steps[0].numbers[Column(halving, "|u − u*|")], 0.5);
    EXPECT_EQ(halving.convergence[0].error, 0.5);
    EXPECT_EQ(model.methods[StudyIndex(MethodId::Golden)].convergence[0].evaluations, 2.0);
    EXPECT_EQ(model.methods[StudyIndex(MethodId::Golden)].convergence[0].error, 0.5);
    // Newton's 1.6297572437453438, left of the segment
    EXPECT_NEAR(model.methods[StudyIndex(MethodId::Newton)].convergence.back().error,
                0.3702427562546562, 1e-15);
    EXPECT_EQ(halving.closingLine,
              "итог: u = 2,0044023437499998, J(u) = 26,971904673019644, |u − u*| = 0,00440234, "
              "шагов: 7; вычислений J: 14, J′: 0, J″: 0; причина остановки: b − a < Eps");
    EXPECT_EQ(halving.endText, "b − a < Eps");
    EXPECT_EQ(model.methods[StudyIndex(MethodId::Newton)].endText, "u − a ≤ Eps");
    // and from 1 where 1 lies in the segment, from its right end where it lies beyond
    EXPECT_EQ(JStudy("0", "3").minimiser, 1.0);
    const StudyModel left = JStudy("0,5", "0,9");
    EXPECT_EQ(left.minimiser, 0.9);
    EXPECT_EQ(left.minimiserText, "u* = 0,9: правый конец отрезка, J на нём убывает");
}

TEST(StudyFromRunTest, LengthsFollowTheEvaluations) {
    const StudyModel model = JStudy("0", "3");
    const StudyMethod& halving = model.methods[StudyIndex(MethodId::Halving)];
    ASSERT_EQ(halving.lengths.size(), 10u);
    EXPECT_EQ(halving.lengths[0].evaluations, 0.0);
    EXPECT_EQ(halving.lengths[0].length, 2.5600000000000001);
    EXPECT_EQ(halving.lengths[9].evaluations, 18.0);
    EXPECT_EQ(halving.lengths[9].length, 0.0059980468749999405);
    // x3 - x1 < 0 after the parabolas' step on [2; 3] is left out
    const StudyModel outside = JStudy("2", "3");
    for (const LengthPoint& point : outside.methods[StudyIndex(MethodId::Parabola)].lengths)
        EXPECT_GT(point.length, 0);
}

// The CSV export: the columns of the table, and every number reads back to the same double.
TEST(StudyFromRunTest, TheStepsAsCsvRoundTrip) {
    const StudyModel model = JStudy("0", "3");
    for (int method = 0; method < 4; ++method) {
        const std::string csv = StepsCsv(model, method);
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < csv.size();) {
            const std::size_t end = csv.find('\n', at);
            lines.push_back(csv.substr(at, end - at));
            at = end + 1;
        }
        const StudyMethod& steps = model.methods[static_cast<std::size_t>(method)];
        ASSERT_EQ(lines.size(), steps.steps.size() + 1);
        for (std::size_t row = 1; row < lines.size(); ++row) {
            const std::vector<std::string> fields = CsvFields(lines[row]);
            ASSERT_EQ(fields.size(), steps.columns.size() + 3);
            EXPECT_EQ(fields[0], steps.header);
            const StudyStep step = steps.steps[row - 1];
            EXPECT_EQ(fields[1], step.phase);
            EXPECT_EQ(fields[2], step.rule);
            for (std::size_t i = 0; i < steps.columns.size(); ++i) {
                const std::optional<double>& number = step.numbers[i];
                if (number)
                    EXPECT_EQ(std::strtod(fields[i + 3].c_str(), nullptr), *number);
                else
                    EXPECT_EQ(fields[i + 3], "");
            }
        }
    }
    const std::string golden = StepsCsv(model, 1);
    EXPECT_EQ(golden.substr(0, golden.find('\n')),
              "method,step,rule,a,b,x1,J(x1),x2,J(x2),L,L(k+1)/L(k),u,|u-1|,e(k+1)/e(k),"
              "e(k+1)/e(k)^2");
    const std::string parabolas = StepsCsv(model, 2);
    EXPECT_EQ(parabolas.substr(0, parabolas.find('\n')),
              "method,step,rule,J(x1),J(x2),J(x3),d1,d2,v,J(v),x1,x2,x3,L,L(k+1)/L(k),u,|u-1|,"
              "e(k+1)/e(k),e(k+1)/e(k)^2");
    EXPECT_NE(golden.find("\n\"Метод \"\"золотого сечения\"\"\",шаг 1,J(x1) < J(x2): b := x2,0.44,"
                          "2.022167011199731,1.0443340223994617,3.3498901601583211,"
                          "1.4178329888002692,5.5759824185362081,1.582167011199731,"),
              std::string::npos);
}

} // namespace

} // namespace korvane

namespace korvane {

namespace {

constexpr std::int32_t kLongSteps = 500000;

// J's own run with Newton's trace replaced by one of kLongSteps steps that swing about 1, as a
// formula at the budget makes them: u_k = 1 + (-1)^k (0.5 + k·1e-7).
RunResult LongNewtonRun() {
    return WithNewtonTrace(kLongSteps, [](std::int32_t k) -> RecordedStep {
        const double u = 1 + (k % 2 == 0 ? 1 : -1) * (0.5 + k * 1e-7);
        return {
            k == 0 ? Phase::Start : Phase::Step, std::nullopt, k, {{ValueRole::Iterate, u}}, 1, u,
            3 * static_cast<std::int64_t>(k)};
    });
}

TEST(StudyFromRunTest, ALongRunDrawsAFewThousandIteratesAndSaysSo) {
    const RunResult run = LongNewtonRun();
    const StudyModel model = StudyFromRun(run, ',');
    const StudyMethod& newton = StudyMethodOf(model, MethodId::Newton);
    // the table and the step pictures keep every step
    ASSERT_EQ(newton.steps.size(), static_cast<std::size_t>(kLongSteps) + 1);
    ASSERT_LE(newton.drawn.size(), 3000u);
    EXPECT_GE(newton.drawn.size(), 2000u);
    for (std::size_t i = 1; i < newton.drawn.size(); ++i)
        ASSERT_LT(newton.drawn[i - 1], newton.drawn[i]);
    // the first and the last iterates, and the first and last few hundred, exactly
    for (std::size_t i = 0; i < 300; ++i) {
        EXPECT_EQ(newton.drawn[i], i);
        EXPECT_EQ(newton.drawn[newton.drawn.size() - 1 - i], kLongSteps - i);
    }
    EXPECT_EQ(newton.steps[newton.drawn.front()].estimate, 1.5);
    const MethodTrace& trace = *run.columns[StudyIndex(MethodId::Newton)].trace;
    ASSERT_EQ(trace.records.size(), newton.steps.size());
    EXPECT_EQ(newton.steps[newton.drawn.back()].estimate, trace.records.back().estimate);
    EXPECT_NEAR(newton.steps[newton.drawn.back()].estimate, 1.55, 1e-15);
    // 300 + 300 + one for each of 2000 columns between
    EXPECT_EQ(newton.drawnText, "показаны 2600 из 500001 итерации");

    ASSERT_LE(newton.convergence.size(), 3000u);
    EXPECT_EQ(newton.convergence.front().evaluations, 0.0);
    EXPECT_EQ(newton.convergence.front().error, 0.5);
    EXPECT_EQ(newton.convergence.back().evaluations, 1500000.0);
    EXPECT_NEAR(newton.convergence.back().error, 0.55, 1e-15);
    for (std::size_t i = 1; i < newton.convergence.size(); ++i)
        ASSERT_LT(newton.convergence[i - 1].evaluations, newton.convergence[i].evaluations);
    EXPECT_EQ(newton.convergenceText, "показаны 2600 из 500001 итерации");
    EXPECT_LE(newton.lengths.size(), 3000u);
    EXPECT_GE(newton.lengths.size(), 2000u);
}

TEST(StudyFromRunTest, AShortRunDrawsEveryIterateAndSaysNothing) {
    const StudyModel model = JStudy("0", "3");
    for (const StudyMethod& method : model.methods) {
        if (!method.ran)
            continue;
        std::vector<std::size_t> iterates;
        for (std::size_t i = 0; i < method.steps.size(); ++i)
            if (method.steps[i].iterate && method.steps[i].estimateJ)
                iterates.push_back(i);
        EXPECT_EQ(method.drawn, iterates) << method.header;
        EXPECT_EQ(method.drawnText, "") << method.header;
        EXPECT_EQ(method.convergenceText, "") << method.header;
    }
    EXPECT_EQ(StudyMethodOf(model, MethodId::Halving).lengths.size(), 10u);
}

TEST(StudyFromRunTest, TheShownCountAgreesWithItsNumbers) {
    EXPECT_EQ(StudyShownText(2600, 500000), "показаны 2600 из 500000 итераций");
    EXPECT_EQ(StudyShownText(2601, 3002), "показана 2601 из 3002 итераций");
    EXPECT_EQ(StudyShownText(2603, 10011), "показаны 2603 из 10011 итераций");
}

} // namespace

} // namespace korvane
