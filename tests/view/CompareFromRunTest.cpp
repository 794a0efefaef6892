// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/CompareFromRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {

namespace {

TEST(CompareFromRunTest, ALinePerMethodThenTheTheorysLines) {
    const EpsComparison comparison =
        CompareAcrossEps({}, {"0,44", "3"}, {"1E-3", "0,1", "10", "0,01"}, ',');
    const CompareModel model = CompareFromRun(comparison, ',');
    EXPECT_EQ(model.separator, ',');
    EXPECT_EQ(model.functionName, "J");
    EXPECT_TRUE(model.AnyMethodRan());
    ASSERT_EQ(model.lines.size(), 6u);
    const char* names[] = {"Метод деления отрезка пополам",
                           "Метод \"золотого сечения\"",
                           "Метод парабол",
                           "Метод Ньютона",
                           "Метод деления отрезка пополам, теория: 2·log₂((L − δ)/(Eps − δ))",
                           "Метод \"золотого сечения\", теория: 2 + log_φ(L/Eps)"};
    for (std::size_t i = 0; i < model.lines.size(); ++i) {
        EXPECT_EQ(model.lines[i].name, names[i]);
        EXPECT_EQ(model.lines[i].theory, i >= 4) << i;
    }
    EXPECT_EQ(model.lines[0].red, 31);
    EXPECT_EQ(model.lines[0].green, 119);
    EXPECT_EQ(model.lines[0].blue, 180);
    EXPECT_EQ(model.lines[5].red, 255);
    // in the order of lg Eps, without the Eps whose run gave a message
    const std::vector<ComparePoint>& halving = model.lines[0].points;
    ASSERT_EQ(halving.size(), 3u);
    const double lgEps[] = {-3, -2, -1};
    const double evaluations[] = {24, 18, 10};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(halving[i].lgEps, lgEps[i], 1e-12) << i;
        EXPECT_EQ(halving[i].evaluations, evaluations[i]) << i;
    }
    // Newton's evaluations of J, J' and J'' together
    EXPECT_EQ(model.lines[3].points.at(1).evaluations, 10);
    // the theory over the span of the list, from 1E-3 to 0,1
    const std::vector<ComparePoint>& theory = model.lines[4].points;
    ASSERT_GT(theory.size(), 2u);
    EXPECT_NEAR(theory.front().lgEps, -3, 1e-12);
    EXPECT_NEAR(theory.back().lgEps, -1, 1e-12);
    EXPECT_NEAR(theory.back().evaluations, 9.6489, 1e-4);
    for (const ComparePoint& point : theory)
        EXPECT_LT(point.evaluations, 24);
}

TEST(CompareFromRunTest, AMethodThatFailedHasNoPointThere) {
    const CompareModel model =
        CompareFromRun(CompareAcrossEps({}, {"1", "2"}, {"0,1", "0,01"}, ','), '.');
    EXPECT_EQ(model.separator, '.');
    // the parabolas fault in J's own run at 0,01 (b = 2a), which ends there: Newton has only the
    // point of 0,1, where the parabolas run on a variant
    ASSERT_EQ(model.lines.size(), 6u);
    EXPECT_EQ(model.lines[2].name, "Метод парабол");
    ASSERT_EQ(model.lines[2].points.size(), 1u);
    EXPECT_EQ(model.lines[2].points[0].lgEps, -1);
    EXPECT_EQ(model.lines[3].points.size(), 1u);
    EXPECT_EQ(model.lines[0].points.size(), 2u);
    EXPECT_TRUE(model.lines[4].theory);
}

TEST(CompareFromRunTest, AStudentsFunctionIsF) {
    const CompareModel model = CompareFromRun(
        CompareAcrossEps({"(u - 2)^2", "", "", false}, {"-2", "20"}, {"0,1"}, ','), ',');
    EXPECT_EQ(model.functionName, "f");
    EXPECT_TRUE(model.AnyMethodRan());
    // one Eps: each theory a point
    EXPECT_EQ(model.lines.at(4).points.size(), 1u);
}

TEST(CompareFromRunTest, NothingRanNothingToDraw) {
    const CompareModel model =
        CompareFromRun(CompareAcrossEps({}, {"0", "3"}, {"10", "x"}, ','), ',');
    EXPECT_FALSE(model.AnyMethodRan());
    EXPECT_TRUE(model.lines.empty());
    EXPECT_FALSE(CompareModel{}.AnyMethodRan());
}

} // namespace

} // namespace korvane
