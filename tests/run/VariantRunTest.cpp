// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/VariantRun.h"
#include "RunColumns.h"

#include "formula/Formula.h"
#include "platform/FloatingPoint.h"
#include "run/Objectives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace korvane {

namespace {

// the Fibonacci method's column, beside the grid
const int kFibonacciColumn = MethodCard(MethodId::Fibonacci).column;

const char* const kBadData = "Ошибка! Данные некорректны. Повторите ввод.";

class VariantRunTest : public ::testing::Test {
protected:
    PlainInputTexts inputs{"0", "3"};
    PlainResultTable table;
    PlainReport report;
    PlainMessageOutput messages;

    void SetUp() override { FillHeaders(table); }

    RunResult Run(const std::string& a, const std::string& b, const VariantTexts& variant,
                  bool traced = false, char separator = ',') {
        inputs.a = a;
        inputs.b = b;
        messages.shown.clear();
        return VariantRun({inputs, table, report, messages, separator, traced}, variant);
    }

    static VariantTexts Function(const std::string& text, const std::string& eps = "",
                                 const std::string& delta = "") {
        return {text, eps, delta, false};
    }
};

// Without a function, Eps or δ, the run is the button's own, cell for cell.
TEST_F(VariantRunTest, WithoutAVariantIsJsOwnRun) {
    for (const auto& [a, b] : {std::pair{"0", "3"},
                               {"1", "2"},
                               {"0", "0,4"},
                               {"3", "0"},
                               {"x", "3"},
                               {"5000", "6000"}}) {
        const RunResult variant = Run(a, b, {});
        const PlainResultTable variantTable = table;
        const PlainReport variantReport = report;
        const platform::StringList variantMessages = messages.shown;
        PlainResultTable plainTable;
        PlainReport plainReport;
        PlainMessageOutput plainMessages;
        const PlainInputTexts texts(a, b);
        const RunResult plain = SearchRun({texts, plainTable, plainReport, plainMessages, ','});
        EXPECT_EQ(variantTable.cells, plainTable.cells) << a << " " << b;
        EXPECT_EQ(variantReport.lines, plainReport.lines) << a << " " << b;
        EXPECT_EQ(variantReport.shown, plainReport.shown) << a << " " << b;
        EXPECT_EQ(variantMessages, plainMessages.shown) << a << " " << b;
        EXPECT_EQ(variant.end, plain.end);
        EXPECT_FALSE(variant.variant);
    }
}

// J typed as a formula is a formula: checked by f′, and a is not moved to 0.44.
TEST_F(VariantRunTest, JsTextAsAFormulaRunsTheFormulaPath) {
    const RunResult run = Run("0", "3", Function("u^5 - (2/3)u^3 - 3u +6"));
    EXPECT_EQ(run.end, RunEnd::AllMethodsDone);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(report.lines, (platform::StringList{"Функция f(u) = u^5 - (2/3)*u^3 - 3*u + 6",
                                                  "Промежуток унимодальности: [0,00; 3,00]",
                                                  "Eps = 0,01, δ = 0,001"}));
    ASSERT_TRUE(run.searched);
    EXPECT_EQ(run.searched->a, 0.0);
    EXPECT_EQ(table.Cell(0, 2), "Минимум (f(u)):");
    for (int column : {1, 2, 4}) {
        EXPECT_EQ(table.Cell(column, 1), "1,00") << column;
        EXPECT_EQ(table.Cell(column, 2), "3,33") << column;
    }
}

TEST_F(VariantRunTest, ALabVariantFillsEveryColumn) {
    const RunResult run = Run("-2", "20", Function("(u - 2)^2", "0,001"));
    ASSERT_EQ(run.end, RunEnd::AllMethodsDone);
    EXPECT_EQ(report.lines.at(2), "Eps = 0,001, δ = 0,0001");
    EXPECT_EQ(run.params.eps, 0.001L);
    EXPECT_EQ(run.params.delta, 0.0001);
    for (int column : {1, 2, 4}) {
        EXPECT_EQ(table.Cell(column, 1), "2,00") << column;
        EXPECT_EQ(table.Cell(column, 2), "0,00") << column;
        EXPECT_FALSE(table.Cell(column, 3).empty()) << column;
    }
}

TEST_F(VariantRunTest, AFunctionThatIsNotUnimodalStopsAtTheCheckUnlessAsked) {
    VariantTexts variant = Function("u^3 - u");
    const RunResult stopped = Run("-2", "2", variant);
    EXPECT_EQ(stopped.end, RunEnd::NotUnimodal);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(report.shown);
    EXPECT_EQ(report.lines.at(1), "На промежутке [-2,00; 2,00] функция, по-видимому, не "
                                  "унимодальна: f′ меняет знак 2 раза (около u ≈ -0,57, 0,57)");
    EXPECT_EQ(table.Cell(1, 1), "");
    variant.anyway = true;
    const RunResult anyway = Run("-2", "2", variant);
    EXPECT_EQ(anyway.end, RunEnd::AllMethodsDone);
    EXPECT_EQ(anyway.columns.size(), 4u);
    EXPECT_FALSE(table.Cell(1, 1).empty());
}

// A maximum: f′ changes its sign once, but from + to −.
TEST_F(VariantRunTest, OneChangeFromRisingToFallingIsNoMinimum) {
    EXPECT_EQ(Run("-1", "3", Function("-(u - 1)^2")).end, RunEnd::NotUnimodal);
    EXPECT_EQ(report.lines.at(1), "На промежутке [-1,00; 3,00] функция, по-видимому, не "
                                  "унимодальна: f′ меняет знак 1 раз (около u ≈ 1,00)");
}

TEST_F(VariantRunTest, SamplesWhereTheSlopeFaultsAreCounted) {
    EXPECT_EQ(Run("0", "4", Function("u - 2sqrt(u)")).end, RunEnd::AllMethodsDone);
    // f′ = 1 - 1/sqrt(u) is a division by zero at 0 only
    EXPECT_EQ(report.lines.at(1),
              "Промежуток унимодальности: [0,00; 4,00]; f′ не вычисляется в 1 точке");
}

// The check's line where f does not compute, jumps or is monotone: the first two stop the run
// unless asked, as a function that is not unimodal does; a monotone one runs and says where its
// minimum is. ln(u) on [-20; 180] faults at the 21 samples -20, -19, ..., 0.
TEST_F(VariantRunTest, TheCheckSaysWhereFIsNotDefinedJumpsOrIsMonotone) {
    struct LineCase {
        const char* formula;
        const char* a;
        const char* b;
        const char* line;
        RunEnd end;
        bool monotone;
    };
    const LineCase cases[] = {
        {"lg(x - 2)", "1", "9,9",
         "На промежутке [1,00; 9,90] функция не определена: не вычисляется в 23 точках (около u ≈ "
         "1,00 … 1,98)",
         RunEnd::NotUnimodal, false},
        {"ln(u)", "-20", "180",
         "На промежутке [-20,00; 180,00] функция не определена: не вычисляется в 21 точке (около u "
         "≈ -20,00 … 0,00)",
         RunEnd::NotUnimodal, false},
        {"sin(u)/u", "-1", "1",
         "На промежутке [-1,00; 1,00] функция не определена: не вычисляется в 1 точке (около u ≈ "
         "0,00)",
         RunEnd::NotUnimodal, false},
        {"x^4/ln(x)", "0,5", "3",
         "На промежутке [0,50; 3,00] функция, по-видимому, разрывна около u ≈ 1,00",
         RunEnd::NotUnimodal, false},
        {"tg(u)", "0", "5",
         "На промежутке [0,00; 5,00] функция, по-видимому, разрывна около u ≈ 1,57, 4,71",
         RunEnd::NotUnimodal, false},
        {"exp(u)", "-10", "50",
         "Промежуток унимодальности: [-10,00; 50,00]; f монотонна: минимум на конце a",
         RunEnd::AllMethodsDone, true},
        {"1/u", "0,1", "10",
         "Промежуток унимодальности: [0,10; 10,00]; f монотонна: минимум на конце b",
         RunEnd::AllMethodsDone, true},
        // f′ = 1/(2 sqrt(u + 1)) is a division by zero at −1 only
        {"sqrt(u + 1)", "-1", "1",
         "Промежуток унимодальности: [-1,00; 1,00]; f монотонна: минимум на конце a; f′ не "
         "вычисляется в 1 точке",
         RunEnd::AllMethodsDone, true},
    };
    for (const LineCase& c : cases) {
        const RunResult run = Run(c.a, c.b, Function(c.formula));
        EXPECT_EQ(report.lines.at(1), c.line) << c.formula;
        EXPECT_EQ(run.end, c.end) << c.formula;
        EXPECT_EQ(run.unimodalByCheck, c.end == RunEnd::AllMethodsDone) << c.formula;
        EXPECT_EQ(run.monotoneByCheck, c.monotone) << c.formula;
        EXPECT_TRUE(messages.shown.empty()) << c.formula;
        if (c.end == RunEnd::NotUnimodal) {
            EXPECT_EQ(table.Cell(1, 1), "") << c.formula;
            const RunResult anyway = Run(c.a, c.b, {c.formula, "", "", true});
            EXPECT_EQ(anyway.end, RunEnd::AllMethodsDone) << c.formula;
            EXPECT_EQ(anyway.columns.size(), 4u) << c.formula;
        }
    }
}

// u* is the lowest point of the whole segment: sin(u) on [0; 10] is lowest at 3π/2, not at the
// end 10; (u - 1)^2 + 1e20 rounds to 1e20 everywhere, and u* is where f′ changes sign.
TEST_F(VariantRunTest, TheErrorsAreMeasuredFromTheLowestPointOfTheSegment) {
    const RunResult sine = Run("0", "10", {"sin(u)", "", "", true}, true);
    ASSERT_TRUE(sine.reference);
    EXPECT_NEAR(*sine.reference, 4.712388980384689858, 1e-12);
    const RunResult flat = Run("-3", "5", Function("(u-1)^2+1e20"), true);
    ASSERT_EQ(flat.end, RunEnd::AllMethodsDone);
    EXPECT_EQ(flat.reference, 1.0);
}

TEST_F(VariantRunTest, EpsAndDeltaAreChecked) {
    struct Case {
        const char* eps;
        const char* delta;
        const char* message;
    };
    for (const Case& c :
         {Case{"1e-13", "", "Eps должно быть не меньше 1E-12"},
          Case{"0", "", "Eps должно быть не меньше 1E-12"},
          Case{"-1", "", "Eps должно быть не меньше 1E-12"}, Case{"0.1", "", kBadData},
          Case{"0,01", "0,01", "δ должно быть меньше Eps"},
          Case{"0,01", "0,02", "δ должно быть меньше Eps"},
          Case{"", "0", "δ должно быть больше нуля"}, Case{"", "x", kBadData},
          // beyond a double, with δ or without: never a message of δ
          Case{"1e400", "", kBadData}, Case{"1e400", "1", kBadData}, Case{"-1e400", "", kBadData},
          Case{"1E4000", "", kBadData}, Case{"1,7976931348623159E308", "", kBadData}}) {
        for (const VariantTexts& variant :
             {Function("(u - 2)^2", c.eps, c.delta), VariantTexts{{}, c.eps, c.delta, false}}) {
            const RunResult run = Run("0", "3", variant);
            EXPECT_EQ(run.end, RunEnd::ParameterRejected) << c.eps << " " << c.delta;
            ASSERT_EQ(messages.shown.size(), 1u) << c.eps << " " << c.delta;
            EXPECT_EQ(messages.shown[0], c.message) << c.eps << " " << c.delta;
            EXPECT_FALSE(report.shown);
            EXPECT_FALSE(platform::FloatingPointFaultPending()) << c.eps << " " << c.delta;
        }
    }
    // the largest Eps that rounds to a double, DBL_MAX: read, and too long for the segment
    EXPECT_EQ(Run("0", "3", Function("(u - 2)^2", "1,7976931348623158E308")).end,
              RunEnd::SegmentTooShort);
    EXPECT_FALSE(platform::FloatingPointFaultPending());
    EXPECT_EQ(Run("0", "3", Function("(u - 2)^2", "1e-12")).end, RunEnd::AllMethodsDone);
    EXPECT_EQ(Run("0", "3", Function("(u - 2)^2", "1E-12", "9e-13")).end, RunEnd::AllMethodsDone);
}

// The length test takes the run's Eps: a segment exactly Eps long passes.
TEST_F(VariantRunTest, TheLengthTestTakesTheRunsEps) {
    EXPECT_EQ(Run("0", "0,5", Function("(u - 2)^2", "0,5")).end, RunEnd::AllMethodsDone);
    EXPECT_EQ(Run("0", "0,5", Function("(u - 2)^2", "0,50001")).end, RunEnd::SegmentTooShort);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], "Длина отрезка [a, b] не должна быть меньше Eps!");
    // J's own run with an Eps of its own
    EXPECT_EQ(Run("1", "1,002", VariantTexts{{}, "0,001", "", false}).end, RunEnd::AllMethodsDone);
    EXPECT_EQ(report.lines.size(), 3u);
    EXPECT_EQ(report.lines.at(2), "Eps = 0,001, δ = 0,0001");
}

TEST_F(VariantRunTest, AFormulaThatDoesNotReadEndsWithItsMessage) {
    const RunResult run = Run("0", "3", Function("2*"));
    EXPECT_EQ(run.end, RunEnd::FormulaRejected);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], "Ошибка в формуле, позиция 3: ожидалось число, u или «(»");
    EXPECT_FALSE(report.shown);
}

// A method that faults ends alone, saying where; the others go on and the run ends well.
TEST_F(VariantRunTest, AMethodThatFaultsEndsAlone) {
    const RunResult run = Run("-1", "1", {"sqrt(u)", "", "", true});
    ASSERT_EQ(run.end, RunEnd::AllMethodsDone);
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_EQ(run.columns.size(), 4u);
    // halving's first trial point, (0 − 0.001)/2, lies left of 0
    const ColumnResult& halving = ColumnOf(run, MethodId::Halving);
    EXPECT_EQ(halving.failedAt, FailedAt::Method);
    EXPECT_EQ(halving.fault, platform::FaultKind::InvalidOperation);
    EXPECT_EQ(halving.faultAt, -0.0005);
    EXPECT_EQ(table.Cell(1, 1), "");
    EXPECT_EQ(table.Cell(1, 3), "");
    for (const MethodId id : {MethodId::Golden, MethodId::Parabola, MethodId::Newton})
        EXPECT_EQ(run.columns[static_cast<std::size_t>(MethodCard(id).column - 1)].method->id, id);
}

// A formula's run asked for the Fibonacci method: it ends alone on its fault as the others do,
// and on a lab variant takes its N evaluations, N from F_N·(Eps − δ) ≥ b − a.
TEST_F(VariantRunTest, TheFibonacciMethodRunsOnTheVariantWhenAsked) {
    const auto run = [&](const std::string& a, const std::string& b, const VariantTexts& variant) {
        inputs.a = a;
        inputs.b = b;
        SearchRunIO io{inputs, table, report, messages, ',', true};
        io.methods = kWindowMethods.With(MethodId::Fibonacci);
        return VariantRun(io, variant);
    };
    const RunResult faulted = run("-1", "1", {"sqrt(u)", "", "", true});
    ASSERT_EQ(faulted.end, RunEnd::AllMethodsDone);
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_EQ(faulted.columns.size(), 5u);
    const ColumnResult& fibonacci = ColumnOf(faulted, MethodId::Fibonacci);
    EXPECT_EQ(fibonacci.failedAt, FailedAt::Method);
    EXPECT_EQ(fibonacci.fault, platform::FaultKind::InvalidOperation);
    EXPECT_EQ(fibonacci.faultIn, Evaluation::J);
    ASSERT_TRUE(fibonacci.faultAt);
    EXPECT_LT(*fibonacci.faultAt, 0);
    EXPECT_EQ(table.Cell(kFibonacciColumn, 0), "Метод Фибоначчи");
    EXPECT_EQ(table.Cell(kFibonacciColumn, 1), "");

    // 22/0.0009 = 24444: F_21 = 17711 < it <= F_22 = 28657
    const RunResult lab = run("-2", "20", Function("(u - 2)^2", "0,001"));
    ASSERT_EQ(lab.columns.size(), 5u);
    EXPECT_EQ(ColumnOf(lab, MethodId::Fibonacci).trace->evaluations.j, 22);
    EXPECT_EQ(ColumnOf(lab, MethodId::Fibonacci).steps, 21);
    EXPECT_EQ(table.Cell(kFibonacciColumn, 1), "2,00");
    EXPECT_EQ(table.Cell(kFibonacciColumn, 2), "0,00");
    // J with an Eps of its own: 2.56/0.0009 = 2844: F_17 = 2584 < it <= F_18 = 4181
    const RunResult j = run("0", "3", {std::nullopt, "0,001", "", false});
    ASSERT_EQ(j.columns.size(), 5u);
    EXPECT_TRUE(j.variant);
    EXPECT_EQ(ColumnOf(j, MethodId::Fibonacci).trace->evaluations.j, 18);
    EXPECT_EQ(table.Cell(kFibonacciColumn, 1), "1,00");
}

// Lab variants, their minimisers worked out independently to 40 digits (mpmath): halving and the
// golden section land within a few Eps of them, Newton's method ends on its slope or at an end,
// and every method ends at every Eps.
struct LabCase {
    const char* formula;
    const char* a;
    const char* b;
    double minimiser;
};

class LabVariantTest : public VariantRunTest, public ::testing::WithParamInterface<LabCase> {};

TEST_P(LabVariantTest, TheMethodsFindTheMinimiserAtEveryEps) {
    const LabCase& lab = GetParam();
    auto parsed = Formula::Parse(lab.formula, ',');
    const Formula& formula = std::get<Formula>(parsed);
    for (const char* eps : {"0,1", "0,01", "0,001", "1e-4", "1e-5", "1e-6", "1e-7"}) {
        const RunResult run = Run(lab.a, lab.b, Function(lab.formula, eps), true);
        ASSERT_EQ(run.end, RunEnd::AllMethodsDone) << lab.formula << " " << eps;
        ASSERT_TRUE(run.reference) << lab.formula;
        EXPECT_NEAR(*run.reference, lab.minimiser, 1e-9 * std::max(1.0, std::fabs(lab.minimiser)))
            << lab.formula;
        const long double tolerance = 3 * run.params.eps;
        for (const ColumnResult& column : run.columns) {
            ASSERT_TRUE(column.u) << lab.formula << " " << eps << " " << column.method->header;
            ASSERT_TRUE(column.trace->end) << lab.formula << " " << eps;
        }
        for (const MethodId segmentMethod : {MethodId::Halving, MethodId::Golden})
            EXPECT_LE(std::fabs(*ColumnOf(run, segmentMethod).u - lab.minimiser), tolerance)
                << lab.formula << " " << eps << " " << MethodCard(segmentMethod).header;
        const ColumnResult& newton = ColumnOf(run, MethodId::Newton);
        const MethodEnd end = *newton.trace->end;
        if (end == MethodEnd::SlopeSmall)
            EXPECT_LE(std::fabs(formula.Slope(*newton.u).slope), run.params.eps)
                << lab.formula << " " << eps;
        else
            EXPECT_TRUE(end == MethodEnd::NearLeftEnd || end == MethodEnd::NearRightEnd)
                << lab.formula << " " << eps;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Variants, LabVariantTest,
    ::testing::Values(LabCase{"(u - 2)^2", "-2", "20", 2},
                      LabCase{"3u^4 + 5u^3 - 10u^2 + 6u", "-4", "2", -2.1386333226541177},
                      LabCase{"tanh(5u^2 + 3u - 2) + exp(u)", "-1", "0", -0.69080678989674053},
                      LabCase{"(lg(u - 2))^2 + (lg(10 - u))^2 - u^0,2", "6", "9,9",
                              8.7269060983138157},
                      LabCase{"exp(u) - 2u", "0", "2", 0.69314718055994531},
                      LabCase{"(x - 1)^4 + x/10", "-1", "2,5", 0.70759822617871339}));

// On a parabola the method's first vertex is the minimiser itself: (u - 2)^2 on [-2; 20] starts
// with x2 = -2 + 22/3, where f(x2) = 121/9 lies below f(x1) = 16 and f(x3) = 324, so the
// start-up test holds at once; the vertex 2 is lower and left of x2, so x3 takes x2 and x2 takes
// 2. The next vertex is 2 again, within Eps/2 of x2: its neighbours at Eps/2 are not lower, and
// the method ends there, after six evaluations.
TEST_F(VariantRunTest, TheParabolaMethodMakesItsStepsOnAParabola) {
    const RunResult run = Run("-2", "20", Function("(u - 2)^2"), true);
    const ColumnResult& parabolas = ColumnOf(run, MethodId::Parabola);
    ASSERT_TRUE(parabolas.trace);
    std::vector<Rule> rules;
    for (const RecordedStep& record : parabolas.trace->records)
        if (record.phase == Phase::Step)
            rules.push_back(*record.rule);
    EXPECT_EQ(rules, (std::vector<Rule>{Rule::VertexLeftLower, Rule::HalfEpsNotLower}));
    EXPECT_EQ(parabolas.u, 2.0);
    EXPECT_EQ(parabolas.steps, 2);
    EXPECT_EQ(parabolas.trace->evaluations.j, 6);
    EXPECT_EQ(parabolas.trace->end, MethodEnd::NeighboursNotLower);
}

// J with an Eps of its own runs the parabolas' variant through J's budget and checks: on
// [0,44; 10^6] at Eps 10^-3 the start-up closes in on 1 by thirds, and the method finds it
// within Eps, with few more evaluations than the golden section.
TEST_F(VariantRunTest, JWithAnEpsOfItsOwnFindsItsMinimiserByTheParabolas) {
    const RunResult run = Run("0,44", "1E6", {{}, "1E-3", "", false}, true);
    ASSERT_EQ(run.end, RunEnd::AllMethodsDone);
    const ColumnResult& golden = ColumnOf(run, MethodId::Golden);
    const ColumnResult& parabolas = ColumnOf(run, MethodId::Parabola);
    ASSERT_TRUE(parabolas.u);
    EXPECT_LE(std::fabs(*parabolas.u - 1), 1e-3);
    EXPECT_NE(parabolas.trace->end, MethodEnd::EvaluationLimit);
    EXPECT_LE(parabolas.trace->evaluations.j, 3 * golden.trace->evaluations.j + 10);
    EXPECT_EQ(parabolas.trace->records.at(1).phase, Phase::StartUpNarrowing);
    EXPECT_EQ(parabolas.trace->records.at(1).rule, Rule::StartUpLeft);
}

// Newton's start point on [-1; 3] is 1, where f'' = 12(x - 1)^2 is 0: the method takes the
// midpoint of its bracket instead of dividing by it, and finds the minimiser 1 - 0,025^(1/3)
// (0,70759822617871339 by mpmath) within Eps.
TEST_F(VariantRunTest, NewtonAtAZeroCurvatureTakesTheMidpointInsteadOfDividing) {
    const RunResult run = Run("-1", "3", Function("(x - 1)^4 + x/10"), true);
    ASSERT_EQ(run.end, RunEnd::AllMethodsDone);
    for (const MethodId id : {MethodId::Halving, MethodId::Golden, MethodId::Parabola})
        EXPECT_TRUE(ColumnOf(run, id).u) << MethodCard(id).header;
    const ColumnResult& newton = ColumnOf(run, MethodId::Newton);
    EXPECT_FALSE(newton.failedAt);
    ASSERT_TRUE(newton.trace);
    const auto first =
        std::find_if(newton.trace->records.begin(), newton.trace->records.end(),
                     [](const RecordedStep& record) { return record.phase == Phase::Step; });
    ASSERT_NE(first, newton.trace->records.end());
    EXPECT_EQ(first->rule, Rule::BracketMidpoint);
    EXPECT_LE(std::fabs(*newton.u - 0.70759822617871339), 0.01);
    EXPECT_EQ(newton.trace->end, MethodEnd::SlopeSmall);
    EXPECT_TRUE(messages.shown.empty());
}

TEST(FormulaObjectiveTest, TheBudgetEndsAfterExactlyItsEvaluations) {
    auto parsed = Formula::Parse("u^2 + 1", '.');
    const Formula& formula = std::get<Formula>(parsed);
    FormulaObjective byCount(formula, {3, 1'000'000});
    EXPECT_EQ(byCount.F(2), 5.0);
    EXPECT_EQ(byCount.DF(2), 4.0);
    EXPECT_EQ(byCount.D2F(2), 2.0);
    EXPECT_THROW(byCount.F(2), EvaluationLimit);
    const auto length = static_cast<std::int64_t>(formula.ProgramLength());
    FormulaObjective byInstructions(formula, {1'000'000, 2 * length + length - 1});
    byInstructions.F(1);
    byInstructions.F(1);
    EXPECT_THROW(byInstructions.F(1), EvaluationLimit);
}

TEST(FormulaObjectiveTest, AFaultSaysWhereAndInWhat) {
    auto parsed = Formula::Parse("ln(u)", '.');
    FormulaObjective objective(std::get<Formula>(parsed), kMethodBudget);
    try {
        objective.DF(0);
        FAIL() << "no fault";
    } catch (const ObjectiveFault& fault) {
        EXPECT_EQ(fault.what, Evaluation::DJ);
        EXPECT_EQ(fault.at, 0.0);
    }
}

// On a falling line with the smallest Eps, the parabola method's start-up keeps two thirds of
// [x1; x3] at each move and closes in on b: lg(10^12)/lg(3/2) < 69 moves, not 10^12 of Eps.
TEST_F(VariantRunTest, EveryMethodEndsWithinTheBudget) {
    const RunResult run = Run("0", "1", {"-u", "1e-12", "", false}, true);
    ASSERT_EQ(run.end, RunEnd::AllMethodsDone);
    for (const ColumnResult& column : run.columns) {
        ASSERT_TRUE(column.trace);
        EXPECT_NE(column.trace->end, MethodEnd::EvaluationLimit) << column.method->header;
    }
    const ColumnResult& parabolas = ColumnOf(run, MethodId::Parabola);
    EXPECT_LE(parabolas.trace->evaluations.j, 3 + 69);
    EXPECT_EQ(parabolas.trace->end, MethodEnd::MinimumAtSegmentEnd);
    EXPECT_EQ(parabolas.u, 1.0);
}

// A counted run of a variant keeps each method's evaluations by kind and its end as a traced one
// tells them, faults and used-up budgets included, without a step.
TEST_F(VariantRunTest, ACountedRunKeepsTheEvaluationsAndEndsWithoutTheSteps) {
    struct CountedCase {
        const char* a;
        const char* b;
        VariantTexts variant;
    };
    const CountedCase cases[] = {{"0", "3", Function("(u-2)^2")},
                                 {"0", "6", {"sin(u)", "", "", true}},
                                 {"0", "3", Function("abs(u-1)", "0,001")},
                                 {"-1", "1", {"1/u", "", "", true}},
                                 {"0", "1e6", Function("u^5 - (2/3)u^3 - 3u +6", "1e-12")},
                                 {"0", "3", {{}, "0,001", ""}},
                                 {"1", "2", {{}, "0,01", ""}}};
    for (const CountedCase& c : cases) {
        const RunResult traced = Run(c.a, c.b, c.variant, true);
        SearchRunIO io{inputs, table, report, messages, ','};
        io.counted = true;
        const RunResult counted = VariantRun(io, c.variant);
        const std::string which = c.variant.function.value_or("J") + " on " + c.a + " " + c.b;
        EXPECT_EQ(counted.end, traced.end) << which;
        ASSERT_EQ(counted.columns.size(), traced.columns.size()) << which;
        for (std::size_t i = 0; i < counted.columns.size(); ++i) {
            const ColumnResult& mine = counted.columns[i];
            const ColumnResult& theirs = traced.columns[i];
            const std::string where = std::string(mine.method->header) + ", " + which;
            ASSERT_TRUE(mine.trace) << where;
            EXPECT_TRUE(mine.trace->records.empty()) << where;
            EXPECT_EQ(mine.trace->function, theirs.trace->function) << where;
            EXPECT_EQ(mine.trace->evaluations.j, theirs.trace->evaluations.j) << where;
            EXPECT_EQ(mine.trace->evaluations.dj, theirs.trace->evaluations.dj) << where;
            EXPECT_EQ(mine.trace->evaluations.d2j, theirs.trace->evaluations.d2j) << where;
            EXPECT_EQ(mine.trace->end, theirs.trace->end) << where;
            EXPECT_EQ(mine.failedAt, theirs.failedAt) << where;
            EXPECT_EQ(mine.steps, theirs.steps) << where;
            EXPECT_EQ(mine.u, theirs.u) << where;
        }
    }
}

} // namespace

} // namespace korvane
