// SPDX-License-Identifier: GPL-3.0-or-later
// The study window's view of a variant's run: the function's values, its words and its errors.

#include "view/StudyFromRun.h"
#include "run/VariantRun.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace korvane {

namespace {

RunResult Traced(const std::string& a, const std::string& b, const VariantTexts& texts) {
    const PlainInputTexts inputs(a, b);
    PlainResultTable table;
    PlainReport report;
    PlainMessageOutput messages;
    return VariantRun({inputs, table, report, messages, ',', true}, texts);
}

TEST(StudyFromRunTest, ValuesOfAFormulaAreItsOwn) {
    const FunctionValues square = ValuesOf(std::string("(u - 2)^2"), ',');
    EXPECT_EQ(square(5), 9.0);
    EXPECT_EQ(square(-2), 16.0);
    const FunctionValues root = ValuesOf(std::string("sqrt(u)"), ',');
    EXPECT_EQ(root(4), 2.0);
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
    const StudyMethod& golden = model.methods[1];
    ASSERT_GE(golden.steps.size(), 2u);
    EXPECT_EQ(golden.steps[0].cells[kErrorColumn], "7.000e+00");
    EXPECT_EQ(golden.steps[1].cells[kRuleColumn], "f(x1) < f(x2): b := x2");
    // the point u = 9 of the start, with f there taken from the formula: (9 - 2)^2
    EXPECT_EQ(golden.steps[0].estimateJ, 49.0);
    ASSERT_FALSE(golden.convergence.empty());
    EXPECT_NEAR(golden.convergence[0].error, 7, 1e-12);
    for (const StudyMethod& method : model.methods)
        EXPECT_EQ(method.resultCells[0], "2,00");
}

TEST(StudyFromRunTest, ARunThatStoppedBeforeTheMethodsShowsNothing) {
    const RunResult run = Traced("-2", "2", {std::string("u^3 - u"), "", "", false});
    const StudyModel model = StudyFromRun(run, ',', ValuesOf(std::string("u^3 - u"), ','));
    EXPECT_FALSE(model.searched);
    EXPECT_EQ(model.title, "Ход методов");
    for (const StudyMethod& method : model.methods) {
        EXPECT_FALSE(method.ran);
        EXPECT_TRUE(method.steps.empty());
    }
}

TEST(StudyFromRunTest, AnUnknownMinimiserLeavesTheConvergenceOut) {
    const RunResult run = Traced("-1", "1", {std::string("sqrt(u)"), "", "", false});
    ASSERT_FALSE(run.reference);
    const StudyModel model = StudyFromRun(run, ',', ValuesOf(std::string("sqrt(u)"), ','));
    EXPECT_EQ(model.convergenceNote, "u* не найдена: сходимость не показана");
    for (const StudyMethod& method : model.methods)
        EXPECT_TRUE(method.convergence.empty());
    EXPECT_EQ(model.methods[0].endText,
              "сбой: недопустимая операция при u = -0.00050000000000000001");
}

} // namespace

} // namespace korvane
