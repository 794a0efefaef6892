// SPDX-License-Identifier: GPL-3.0-or-later
// What the pictures draw of each step: the segment before it and what it dropped, the points it
// compared, the parabola and Newton's model, the range the view follows; and the segment as
// typed with the part the check cut off. The numbers are those of korvane-table --trace.

#include "view/StudyConstruction.h"
#include "run/StudyWindowRun.h"
#include "run/VariantRun.h"
#include "view/StudyFromRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

namespace {

StudyModel ModelOf(const std::string& a, const std::string& b, const VariantTexts& texts = {}) {
    const PlainInputTexts inputs(a, b);
    PlainResultTable table;
    PlainReport report;
    PlainMessageOutput messages;
    const RunResult run = VariantRun({inputs, table, report, messages, ',', true}, texts);
    StudyModel model = StudyFromRun(run, ',', ValuesOf(texts.function, ','));
    SetTypedSegment(model, a, b);
    return model;
}

const ConstructionPoint* Named(const StudyConstruction& made, const std::string& name,
                               ConstructionRole role) {
    for (const ConstructionPoint& point : made.points)
        if (point.name == name && point.role == role)
            return &point;
    return nullptr;
}

std::vector<std::string> ComparedNames(const StudyConstruction& made) {
    std::vector<std::string> names;
    for (const ConstructionPoint& point : made.points)
        if (point.compared)
            names.push_back(point.name);
    return names;
}

double At(const StudyQuadratic& q, double u) {
    return q.atVertex + q.halfCurvature * (u - q.vertex) * (u - q.vertex);
}

TEST(StudyConstructionTest, HalvingComparesItsTrialPointsAndDropsAPart) {
    const StudyModel model = ModelOf("0", "3");
    // шаг 5: J(x2) > J(x1), b := x2
    const StudyConstruction& made =
        model.methods[StudyIndex(MethodId::Halving)].steps[5].construction;
    ASSERT_TRUE(made.before);
    EXPECT_EQ(made.before->at(0), 0.91981249999999992);
    EXPECT_EQ(made.before->at(1), 1.0807499999999999);
    ASSERT_EQ(made.dropped.size(), 1u);
    EXPECT_EQ(made.dropped[0][0], 1.00078125);
    EXPECT_EQ(made.dropped[0][1], 1.0807499999999999);
    EXPECT_EQ(ComparedNames(made), (std::vector<std::string>{"x1", "x2"}));
    const ConstructionPoint* x1 = Named(made, "x1", ConstructionRole::Used);
    const ConstructionPoint* x2 = Named(made, "x2", ConstructionRole::Used);
    ASSERT_TRUE(x1 && x2);
    EXPECT_EQ(x1->x, 0.99978124999999995);
    EXPECT_EQ(x1->value, 3.333333716048148);
    EXPECT_EQ(x2->value, 3.3333382205981765);
    EXPECT_EQ(made.focus[0], 0.91981249999999992);
    EXPECT_EQ(made.focus[1], 1.0807499999999999);
}

TEST(StudyConstructionTest, GoldenSectionComparesTheInnerPointsItHeldAndPlacesANewOne) {
    const StudyModel model = ModelOf("0", "3");
    // шаг 1: J(x1) < J(x2), b := x2, the new x1 placed on [0.44; 2.022…]
    const StudyConstruction& made =
        model.methods[StudyIndex(MethodId::Golden)].steps[1].construction;
    EXPECT_EQ(ComparedNames(made), (std::vector<std::string>{"x1", "x2"}));
    EXPECT_EQ(Named(made, "x1", ConstructionRole::Used)->x, 1.4178329888002692);
    EXPECT_EQ(Named(made, "x2", ConstructionRole::Used)->value, 28.23396589687783);
    const ConstructionPoint* placed = Named(made, "x1", ConstructionRole::Placed);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->x, 1.0443340223994617);
    EXPECT_EQ(placed->value, 3.3498901601583211);
    ASSERT_EQ(made.dropped.size(), 1u);
    EXPECT_EQ(made.dropped[0][0], 2.022167011199731);
    EXPECT_EQ(made.dropped[0][1], 3.0);
}

TEST(StudyConstructionTest, TheParabolaPassesThroughItsPointsWithItsVertex) {
    const StudyModel model = ModelOf("0", "3");
    // шаг 1 (after the start and one start-up test): u < x2, J(u) > J(x2), x1 := u
    const StudyConstruction& made =
        model.methods[StudyIndex(MethodId::Parabola)].steps[2].construction;
    ASSERT_TRUE(made.model);
    EXPECT_EQ(made.model->vertex, 0.81005275070761229);
    // d1 and d2 of the start-up test are those of these points: the parabola through all three
    EXPECT_NEAR(At(*made.model, 0.44), 4.6397022890666664, 1e-12);
    EXPECT_NEAR(At(*made.model, 1.1466666666666667), 3.5372500494748973, 1e-12);
    EXPECT_NEAR(At(*made.model, 3.0), 222.0, 1e-10);
    const ConstructionPoint* vertex = Named(made, kVertexName, ConstructionRole::Next);
    ASSERT_TRUE(vertex);
    EXPECT_EQ(vertex->value, 3.5642705160293588);
    EXPECT_EQ(ComparedNames(made), (std::vector<std::string>{"x2", kVertexName}));
    ASSERT_EQ(made.dropped.size(), 1u);
    EXPECT_EQ(made.dropped[0][0], 0.44);
    EXPECT_EQ(made.dropped[0][1], 0.81005275070761229);
    EXPECT_TRUE(made.note.empty());
}

TEST(StudyConstructionTest, OnceX2IsX3TheVertexIsAMidpointAndNoParabolaIsDrawn) {
    const StudyModel model = ModelOf("0", "3");
    // шаг 3: x2 = x3 = 1.00796…, the vertex 0.90900… the midpoint of [x1; x2]
    const StudyConstruction& made =
        model.methods[StudyIndex(MethodId::Parabola)].steps[4].construction;
    EXPECT_FALSE(made.model);
    EXPECT_EQ(made.note, "x2 = x3: вершина v — середина [x1; x2]");
    EXPECT_EQ(Named(made, kVertexName, ConstructionRole::Next)->x, 0.90900669683189683);
}

TEST(StudyConstructionTest, NeighboursOfX2AreItsPointsAtEps) {
    const StudyModel model = ModelOf("144276194791376,03", "144276194791376,06");
    const StudyMethod& parabolas = model.methods[StudyIndex(MethodId::Parabola)];
    ASSERT_EQ(parabolas.steps.size(), 10002u);
    // шаг 1: u >= x2, J(x2 - Eps) < J(x2): x2 moves a unit of the last place left
    const StudyConstruction& made = parabolas.steps[2].construction;
    const ConstructionPoint* left = Named(made, "x2 − Eps", ConstructionRole::Used);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->x, 96184129860917.344);
    EXPECT_EQ(left->value, 8.2322225430354136e+69);
    EXPECT_EQ(ComparedNames(made), (std::vector<std::string>{"x2", "x2 − Eps"}));
    // J(u) is not computed when u >= x2: the vertex has no value
    EXPECT_FALSE(Named(made, kVertexName, ConstructionRole::Next)->value);
    // the view holds x2's neighbour far left of [x1; x3] and x3 itself
    EXPECT_EQ(made.focus[0], 96184129860917.344);
    EXPECT_EQ(made.focus[1], 144276194791376.06);
}

// On a variant each step draws the parabola through the points it started from, with their
// values; where the vertex was unfit the golden point w is the next point, and the neighbours
// of x2 at Eps/2 are compared with x2.
TEST(StudyConstructionTest, AVariantsParabolaPassesThroughTheCurrentPoints) {
    const StudyModel model = ModelOf("0,1", "2", VariantTexts{"u*ln(u)", "1E-5", ""});
    const StudyMethod& parabolas = model.methods[2];
    int drawn = 0;
    int golden = 0;
    for (const StudyStep& step : parabolas.steps) {
        const StudyConstruction& made = step.construction;
        if (Named(made, "w", ConstructionRole::Next)) {
            ++golden;
            EXPECT_TRUE(Named(made, kVertexName, ConstructionRole::Held));
        }
        if (!made.model)
            continue;
        ++drawn;
        for (const char* name : {"x1", "x2", "x3"}) {
            const ConstructionPoint* point = Named(made, name, ConstructionRole::Used);
            ASSERT_TRUE(point && point->value) << name;
            EXPECT_NEAR(At(*made.model, point->x), *point->value, 1e-12) << name;
        }
    }
    EXPECT_EQ(drawn, 8);
    EXPECT_EQ(golden, 1);
    const StudyConstruction& last = parabolas.steps.back().construction;
    EXPECT_EQ(ComparedNames(last), (std::vector<std::string>{"x2", "x2 − Eps/2", "x2 + Eps/2"}));
}

TEST(StudyConstructionTest, NewtonsModelTouchesTheFunctionAndHasTheNewIterateAsVertex) {
    const StudyModel model = ModelOf("0", "3");
    // начало, three reductions, шаг 1
    const StudyConstruction& made =
        model.methods[StudyIndex(MethodId::Newton)].steps[4].construction;
    ASSERT_TRUE(made.model);
    const double u = 1.1156659776005384;
    EXPECT_EQ(made.model->vertex, 1.0188402428946524);
    EXPECT_DOUBLE_EQ(made.model->halfCurvature, 23.310960867551579 / 2);
    // q(u) = J(u) and q′(u) = J′(u)
    EXPECT_NEAR(At(*made.model, u), 3.4557207959816151, 1e-12);
    EXPECT_NEAR(2 * made.model->halfCurvature * (u - made.model->vertex), 2.2571009127008419,
                1e-12);
    EXPECT_EQ(made.focus[0], 1.0188402428946524);
    EXPECT_EQ(made.focus[1], u);
    // the stop test: the slope at the last iterate
    const StudyConstruction& stop =
        model.methods[StudyIndex(MethodId::Newton)].steps.back().construction;
    EXPECT_EQ(stop.slope, 0.0095746206321198155);
}

TEST(StudyConstructionTest, NewtonsBracketOnAVariantIsKeptAndWhatEachStepDroppedIsShown) {
    const StudyModel model = ModelOf("0", "5", {std::string("exp(-u)"), "", "", false});
    const StudyMethod& newton = model.methods[3];
    // начало, three reductions, шаг 1: f′ < 0 at uₖ sets lo := uₖ, then the midpoint
    const StudyStep& first = newton.steps[4];
    const StudyConstruction& made = first.construction;
    EXPECT_TRUE(made.bracketed);
    ASSERT_TRUE(made.before);
    EXPECT_EQ(*made.before, (std::array<double, 2>{3.8196601125010519, 5}));
    ASSERT_EQ(made.dropped.size(), 1u);
    EXPECT_EQ(made.dropped[0], (std::array<double, 2>{3.8196601125010519, 4.4098300562505255}));
    EXPECT_EQ(first.kept, (std::array<double, 2>{4.4098300562505255, 5}));
    EXPECT_EQ(first.rule, "f″ ≤ 0 или шаг за [lo; hi]: середина");
    // the model still touches f at uₖ, its vertex uₖ + 1 beyond the bracket (f′ = -f″ = -f)
    const double u = 4.4098300562505255;
    ASSERT_TRUE(made.model);
    EXPECT_DOUBLE_EQ(made.model->vertex, u + 1);
    EXPECT_NEAR(At(*made.model, u), std::exp(-u), 1e-15);
    // the refuted stop test after it moved lo by Eps/2 past uₖ
    EXPECT_EQ(newton.steps[5].phase, "проверка остановки");
    EXPECT_EQ(newton.steps[5].construction.dropped.size(), 1u);
    // the bracket closed on b, which the last row returns and its view holds
    const StudyStep& last = newton.steps.back();
    EXPECT_EQ(last.rule, "hi − lo < Eps, hi = b, f′(lo) < 0: u := b");
    EXPECT_EQ(last.estimate, 5.0);
    EXPECT_EQ(last.construction.focus[1], 5.0);
    EXPECT_EQ(newton.endText, "минимум на конце отрезка");
    std::vector<std::string> headers;
    for (const StepColumn& column : newton.columns)
        headers.push_back(column.header);
    for (const char* header : {"lo", "hi", "f′(uₖ − Eps/2)", "f′(uₖ + Eps/2)", "L = hi − lo"})
        EXPECT_NE(std::find(headers.begin(), headers.end(), header), headers.end()) << header;
    // J's own iteration is only bounded by the reduced segment
    EXPECT_FALSE(ModelOf("0", "3").methods[3].steps[4].construction.bracketed);
}

// Brent's method as the study window runs it, with every method.
StudyModel BrentModelOf(const std::string& a, const std::string& b) {
    return StudyFromRun(StudyWindowRun(a, b), ',');
}

// A parabolic step of Brent's draws the parabola through x, w and v as the step before left
// them, with u its vertex; a golden step draws none and places u; each compares u with x and
// drops the part of the segment beyond the one it kept. The numbers are those of korvane-table
// --brent --trace 0 3, the vertices worked out apart (mpmath).
TEST(StudyConstructionTest, BrentsStepsDrawTheParabolaThroughXWVOrPlaceTheGoldenPoint) {
    const StudyModel model = BrentModelOf("0", "3");
    const StudyMethod& brent = model.methods[StudyIndex(MethodId::Brent)];
    ASSERT_EQ(brent.steps.size(), 9u);
    // начало: the golden point x of [0,44; 3]
    const StudyConstruction& start = brent.steps[0].construction;
    ASSERT_TRUE(start.before);
    EXPECT_EQ(*start.before, (std::array<double, 2>{0.44, 3}));
    const ConstructionPoint* first = Named(start, "x", ConstructionRole::Placed);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->x, 1.4178329888002692);
    // шаг 1, золотое сечение: u in the longer part [x; b], J(u) > J(x), b := u
    const StudyConstruction& golden = brent.steps[1].construction;
    EXPECT_FALSE(golden.model);
    EXPECT_FALSE(golden.note.empty());
    EXPECT_EQ(ComparedNames(golden), (std::vector<std::string>{"x", "u"}));
    const ConstructionPoint* placed = Named(golden, "u", ConstructionRole::Placed);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->x, 2.022167011199731);
    EXPECT_EQ(placed->value, 28.23396589687783);
    ASSERT_TRUE(golden.before);
    EXPECT_EQ(*golden.before, (std::array<double, 2>{0.44, 3}));
    ASSERT_EQ(golden.dropped.size(), 1u);
    EXPECT_EQ(golden.dropped[0], (std::array<double, 2>{2.022167011199731, 3}));
    // шаг 3, парабола through x = 1,0443…, w = 1,4178…, v = 2,0221… of step 2; its vertex
    // 1,13867080092431225…, the u it evaluated
    const StudyConstruction& parabola = brent.steps[3].construction;
    ASSERT_TRUE(parabola.model);
    EXPECT_NEAR(parabola.model->vertex, 1.1386708009243123, 1e-13);
    EXPECT_NEAR(parabola.model->halfCurvature, 32.247204982971101, 1e-9);
    for (const char* name : {"x", "w", "v"}) {
        const ConstructionPoint* point = Named(parabola, name, ConstructionRole::Used);
        ASSERT_TRUE(point && point->value) << name;
        EXPECT_NEAR(At(*parabola.model, point->x), *point->value, 1e-12) << name;
    }
    const ConstructionPoint* next = Named(parabola, "u", ConstructionRole::Next);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->x, 1.1386708009243123);
    EXPECT_EQ(ComparedNames(parabola), (std::vector<std::string>{"x", "u"}));
    // every step's view holds the points it used and the segment it kept
    for (std::size_t i = 1; i < brent.steps.size(); ++i) {
        const StudyStep& step = brent.steps[i];
        ASSERT_TRUE(step.kept) << i;
        EXPECT_LE(step.construction.focus[0], (*step.kept)[0]) << i;
        EXPECT_GE(step.construction.focus[1], (*step.kept)[1]) << i;
        for (const ConstructionPoint& point : step.construction.points) {
            EXPECT_LE(step.construction.focus[0], point.x) << i;
            EXPECT_GE(step.construction.focus[1], point.x) << i;
        }
        EXPECT_EQ(step.construction.model.has_value(), step.rule == "парабола") << i;
    }
}

TEST(StudyConstructionTest, TheSegmentAsTypedAndThePartTheCheckCutOff) {
    const StudyModel j = ModelOf("-2", "3");
    ASSERT_TRUE(j.typed && j.cutOff);
    EXPECT_EQ(*j.typed, (std::array<double, 2>{-2, 3}));
    EXPECT_EQ(*j.cutOff, (std::array<double, 2>{-2, 0.44}));
    EXPECT_FALSE(ModelOf("0,5", "3").cutOff);
    // a formula's check keeps the segment it was given
    const StudyModel formula = ModelOf("-2", "20", {std::string("(u - 2)^2"), "0,001", "", false});
    ASSERT_TRUE(formula.typed);
    EXPECT_FALSE(formula.cutOff);
    StudyModel unread = j;
    SetTypedSegment(unread, "abc", "3");
    EXPECT_FALSE(unread.typed || unread.cutOff);
}

} // namespace

} // namespace korvane
