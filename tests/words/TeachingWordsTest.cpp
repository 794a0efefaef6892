// SPDX-License-Identifier: GPL-3.0-or-later
// The words of the recorded values, the rules and the ends: J's as they have always been, and
// the same of a student's function f.

#include "run/MethodTable.h"
#include "words/TeachingText.h"

#include <gtest/gtest.h>

#include <string>

namespace korvane {

namespace {

// The words expected for one recorded value under both function symbols. Points and differences
// read the same in both; only function values and derivatives change their letter.
struct RoleWords {
    ValueRole role;
    const char* j;
    const char* f;
};

// Several roles share a text: Vertex, Iterate and BrentU are all "u", BrentW and Golden are both
// "w", and SkipFrom reads like X2. The text cannot be turned back into a role, and each role needs
// its own row. The vertex is "u" here, where the study window's words call it "v".
const RoleWords kRoleWords[] = {
    {ValueRole::A, "a", "a"},
    {ValueRole::B, "b", "b"},
    {ValueRole::X1, "x1", "x1"},
    {ValueRole::X2, "x2", "x2"},
    {ValueRole::X3, "x3", "x3"},
    {ValueRole::FX1, "J(x1)", "f(x1)"},
    {ValueRole::FX2, "J(x2)", "f(x2)"},
    {ValueRole::FX3, "J(x3)", "f(x3)"},
    {ValueRole::D1, "d1", "d1"},
    {ValueRole::D2, "d2", "d2"},
    {ValueRole::Vertex, "u", "u"},
    {ValueRole::FVertex, "J(u)", "f(u)"},
    {ValueRole::FLeftNeighbour, "J(x2 - Eps)", "f(x2 - Eps)"},
    {ValueRole::FRightNeighbour, "J(x2 + Eps)", "f(x2 + Eps)"},
    {ValueRole::Iterate, "u", "u"},
    {ValueRole::Slope, "J'(u)", "f'(u)"},
    {ValueRole::Curvature, "J''(u)", "f''(u)"},
    {ValueRole::NextIterate, "u'", "u'"},
    {ValueRole::SkipFrom, "x2", "x2"},
    {ValueRole::SkipTo, "x2'", "x2'"},
    {ValueRole::BrentU, "u", "u"},
    {ValueRole::FBrentU, "J(u)", "f(u)"},
    {ValueRole::BrentX, "x", "x"},
    {ValueRole::FBrentX, "J(x)", "f(x)"},
    {ValueRole::BrentW, "w", "w"},
    {ValueRole::FBrentW, "J(w)", "f(w)"},
    {ValueRole::BrentV, "v", "v"},
    {ValueRole::FBrentV, "J(v)", "f(v)"},
    {ValueRole::Golden, "w", "w"},
    {ValueRole::FGolden, "J(w)", "f(w)"},
    {ValueRole::FHalfEpsLeft, "J(x2 - Eps/2)", "f(x2 - Eps/2)"},
    {ValueRole::FHalfEpsRight, "J(x2 + Eps/2)", "f(x2 + Eps/2)"},
};

TEST(TeachingWordsTest, EveryRoleHasTheWordsOfJAndOfF) {
    for (const RoleWords& words : kRoleWords) {
        EXPECT_EQ(RoleText(words.role, FunctionSymbol::J), words.j);
        EXPECT_EQ(RoleText(words.role, FunctionSymbol::F), words.f);
    }
}

// One rule's text for J and for f, in the plain signs of the trace: >=, ' and a hyphen for minus.
struct RuleWords {
    Rule rule;
    const char* j;
    const char* f;
};

// HalvingKeepLeft and KeepLeft state the same comparison from opposite sides and both end in b :=
// x2, so their rows are not duplicates. In StartUpSkip the symbol stands in the middle of prose
// and must change there too.
const RuleWords kRuleWords[] = {
    {Rule::HalvingKeepLeft, "J(x2) > J(x1): b := x2", "f(x2) > f(x1): b := x2"},
    {Rule::KeepLeft, "J(x1) < J(x2): b := x2", "f(x1) < f(x2): b := x2"},
    {Rule::TieKeepInner, "J(x1) = J(x2): a := x1, b := x2", "f(x1) = f(x2): a := x1, b := x2"},
    {Rule::StartUpHolds, "d1 >= 0, d2 >= 0: проверка выполнена",
     "d1 >= 0, d2 >= 0: проверка выполнена"},
    {Rule::StartUpSkip, "J не вычисляется: ни одна проверка не может выполниться",
     "f не вычисляется: ни одна проверка не может выполниться"},
    {Rule::LeftNeighbourLower, "u >= x2, J(x2 - Eps) < J(x2): x2 := x2 - Eps",
     "u >= x2, f(x2 - Eps) < f(x2): x2 := x2 - Eps"},
    {Rule::SlopeSmall, "|J'(u)| <= Eps", "|f'(u)| <= Eps"},
    {Rule::NewtonStep, "u' := u - J'(u) / J''(u)", "u' := u - f'(u) / f''(u)"},
    {Rule::BrentParabola, "парабола", "парабола"},
    {Rule::BrentGolden, "золотое сечение", "золотое сечение"},
    {Rule::StartUpLeft, "J(x1) < J(x2): x3 := x2", "f(x1) < f(x2): x3 := x2"},
    {Rule::StartUpRight, "J(x2) > J(x3): x1 := x2", "f(x2) > f(x3): x1 := x2"},
    {Rule::VertexRightLower, "u > x2, J(u) < J(x2): x1 := x2, x2 := u",
     "u > x2, f(u) < f(x2): x1 := x2, x2 := u"},
    {Rule::GoldenLeftHigher, "вершина непригодна: золотое сечение; w < x2, J(w) >= J(x2): x1 := w",
     "вершина непригодна: золотое сечение; w < x2, f(w) >= f(x2): x1 := w"},
    {Rule::HalfEpsNotLower, "|u - x2| < Eps/2: ни один сосед x2 на Eps/2 не ниже",
     "|u - x2| < Eps/2: ни один сосед x2 на Eps/2 не ниже"},
};

TEST(TeachingWordsTest, RulesAreSaidOfTheFunctionThatRan) {
    for (const RuleWords& words : kRuleWords) {
        EXPECT_EQ(RuleText(words.rule, FunctionSymbol::J), words.j);
        EXPECT_EQ(RuleText(words.rule, FunctionSymbol::F), words.f);
    }
}

TEST(TeachingWordsTest, EndsAreSaidOfTheFunctionThatRan) {
    const MethodDescription& newton = MethodCard(MethodId::Newton);
    // Without a symbol the words are those of J. The std::string makes this a comparison of
    // characters: EXPECT_EQ on two plain C strings would compare their addresses.
    EXPECT_EQ(std::string(EndText(newton, MethodEnd::SlopeSmall)), "|J'(u)| <= Eps");
    EXPECT_EQ(EndText(newton, MethodEnd::SlopeSmall, FunctionSymbol::F), "|f'(u)| <= Eps");
    // The evaluation limit has the same words for every method of the window, so no card may bring
    // a wording of its own for it.
    for (const MethodDescription& method : RunMethods(kWindowMethods))
        EXPECT_EQ(EndText(method, MethodEnd::EvaluationLimit, FunctionSymbol::F),
                  "достигнут предел вычислений");
    // This end and the next mention no function value, so asking for f must leave their words
    // whole.
    EXPECT_EQ(
        EndText(MethodCard(MethodId::Halving), MethodEnd::TrialPointsCoincide, FunctionSymbol::F),
        "δ меньше шага чисел double у середины отрезка");
    EXPECT_EQ(EndText(MethodCard(MethodId::Golden), MethodEnd::SegmentUnchanged, FunctionSymbol::F),
              "шаг не изменил отрезок");
}

TEST(TeachingWordsTest, ATraceLineNamesTheValuesOfTheFunctionThatRan) {
    // The record agrees with itself, so the expected line can be checked by hand: b - a = 1.5 -
    // 0.5 gives L=1, and f(x2) = -2 below f(x1) = -1 is the rule that moves a to x1. The values
    // print in the order they have here. The closing 4 appears nowhere in the line.
    const RecordedStep step{Phase::Step,
                            Rule::HalvingKeepRight,
                            2,
                            {{ValueRole::A, 0.5},
                             {ValueRole::B, 1.5},
                             {ValueRole::X1, 0.75},
                             {ValueRole::FX1, -1},
                             {ValueRole::X2, 1},
                             {ValueRole::FX2, -2}},
                            1,
                            1,
                            4};
    // The third argument is the known minimum point: with u = 1 the error is |1 - 0.75| = 0.25,
    // printed as 2.500e-01.
    EXPECT_EQ(TraceLine(RecordParts(step, FunctionSymbol::F, 0.75)),
              "  шаг 2: a=0.5 b=1.5 x1=0.75 f(x1)=-1 x2=1 f(x2)=-2 | L=1 | "
              "f(x2) < f(x1): a := x1 | u=1 |u-u*|=2.500e-01");
    // For f without a known minimum the error column stays, with a dash for its value, so that the
    // line keeps its shape.
    EXPECT_TRUE(TraceLine(RecordParts(step, FunctionSymbol::F)).ends_with(" |u-u*|=—"));
    // With neither argument the record is told of J, whose minimum is taken to be at 1: the label
    // becomes |u-1| and the error of u = 1 is zero.
    EXPECT_EQ(TraceLine(RecordParts(step)), "  шаг 2: a=0.5 b=1.5 x1=0.75 J(x1)=-1 x2=1 J(x2)=-2 | "
                                            "L=1 | J(x2) < J(x1): a := x1 | u=1 |u-1|=0.000e+00");
}

} // namespace

} // namespace korvane
