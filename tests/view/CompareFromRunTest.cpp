// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/CompareFromRun.h"

#include "view/LongRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace korvane {

namespace {

TEST(CompareFromRunTest, ALinePerMethodThenTheTheorysLines) {
    // The Eps are out of order on purpose, and 10 is longer than the segment [0,44; 3], so only
    // three of the four give points.
    const EpsComparison comparison =
        CompareAcrossEps({}, {"0,44", "3"}, {"1E-3", "0,1", "10", "0,01"}, ',');
    const CompareModel model = CompareFromRun(comparison, ',');
    EXPECT_EQ(model.separator, ',');
    EXPECT_EQ(model.functionName, "J");
    EXPECT_TRUE(model.AnyMethodRan());
    // Must stop the test on a mismatch: the loop below indexes names by the model's own line
    // count.
    ASSERT_EQ(model.lines.size(), 6u);
    const char* names[] = {"Метод деления отрезка пополам",
                           "Метод \"золотого сечения\"",
                           "Метод парабол",
                           "Метод Ньютона",
                           "Метод деления отрезка пополам, теория: 2·log₂((L − δ)/(Eps − δ))",
                           "Метод \"золотого сечения\", теория: 2 + log_φ(L/Eps)"};
    for (std::size_t i = 0; i < model.lines.size(); ++i) {
        EXPECT_EQ(model.lines[i].name, names[i]);
        // The measured methods come first, so the theory flag turns true at index 4.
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
    // Each count is the theory rounded up to whole steps of two evaluations: for Eps = 0,01 and δ
    // = 0,001, 2·log₂(2,559/0,009) ≈ 16,3, hence 18.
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
    // L = 3 − 0,44 = 2,56; with δ = 0,01 this is 2·log₂(2,55/0,09) ≈ 9,6489.
    EXPECT_NEAR(theory.back().evaluations, 9.6489, 1e-4);
    // The theory falls as Eps grows, so its largest value is at 1E-3, about 22,95, still under the
    // 24 evaluations measured there.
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
    // 10 exceeds the segment's length and x is not a number, so no Eps yields a run, and the
    // theory lines are left out too.
    const CompareModel model =
        CompareFromRun(CompareAcrossEps({}, {"0", "3"}, {"10", "x"}, ','), ',');
    EXPECT_FALSE(model.AnyMethodRan());
    EXPECT_TRUE(model.lines.empty());
    EXPECT_FALSE(CompareModel{}.AnyMethodRan());
}

// Per method, the lg Eps and the evaluations of every Eps at which it returned a point, in the
// order of lg Eps: what its line would hold drawn whole.
std::map<std::string, std::vector<ComparePoint>> WholeLines(const EpsComparison& comparison) {
    std::map<std::string, std::vector<ComparePoint>> lines;
    for (const EpsRun& run : comparison.runs)
        for (const ColumnResult& column : run.result.columns)
            if (column.u && column.trace) {
                const Evaluations& made = column.trace->evaluations;
                lines[column.method->header].push_back(
                    {std::log10(static_cast<double>(run.result.params.eps)),
                     static_cast<double>(made.j + made.dj + made.d2j)});
            }
    for (auto& [name, points] : lines)
        std::stable_sort(points.begin(), points.end(),
                         [](const ComparePoint& one, const ComparePoint& other) {
                             return one.lgEps < other.lgEps;
                         });
    return lines;
}

class ShortListTest : public ::testing::TestWithParam<int> {};

// Up to 2 600 Eps a method's line holds its every point, and nothing says any is left out.
TEST_P(ShortListTest, DrawsEveryPoint) {
    const EpsComparison comparison = CompareAcrossEps({}, {"0", "3"}, LongEpsList(GetParam()), '.');
    const CompareModel model = CompareFromRun(comparison, '.');
    const auto whole = WholeLines(comparison);
    ASSERT_EQ(whole.size(), 4u);
    EXPECT_EQ(model.drawnText, "");
    for (const CompareLine& line : model.lines) {
        SCOPED_TRACE(line.name);
        EXPECT_EQ(line.drawnText, "");
        if (line.theory)
            continue;
        const std::vector<ComparePoint>& all = whole.at(line.name);
        ASSERT_EQ(line.points.size(), all.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(line.points[i].lgEps, all[i].lgEps) << i;
            EXPECT_EQ(line.points[i].evaluations, all[i].evaluations) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, ShortListTest, ::testing::Values(2, 7, 300, 2600));

// "показаны 2600 из 6500 точек", "показана 2601 из 6500 точек"
std::string Shown(std::size_t shown, std::size_t total) {
    const bool one = shown % 10 == 1 && shown % 100 != 11;
    return std::string(one ? "показана " : "показаны ") + std::to_string(shown) + " из " +
           std::to_string(total) + " точек";
}

// Of 6 500 Eps each method's line keeps the first and the last 300, one per column of two
// thousand between and its highest count, and says how many it shows; the theory keeps its own
// few points.
TEST(CompareFromRunTest, ALongListDrawsTheEndsAndAPointPerColumn) {
    const EpsComparison comparison = CompareAcrossEps({}, {"0", "3"}, LongEpsList(), '.');
    const CompareModel model = CompareFromRun(comparison, '.');
    const auto whole = WholeLines(comparison);
    std::size_t shown = 0;
    std::size_t total = 0;
    for (const CompareLine& line : model.lines) {
        SCOPED_TRACE(line.name);
        if (line.theory) {
            EXPECT_LE(line.points.size(), 100u);
            EXPECT_EQ(line.drawnText, "");
            continue;
        }
        const std::vector<ComparePoint>& all = whole.at(line.name);
        ASSERT_EQ(all.size(), 6500u);
        const std::vector<ComparePoint>& drawn = line.points;
        ASSERT_GE(drawn.size(), 2600u);
        ASSERT_LE(drawn.size(), 2601u);
        EXPECT_EQ(line.drawnText, Shown(drawn.size(), 6500));
        shown += drawn.size();
        total += all.size();
        for (std::size_t i = 0; i < 300; ++i) {
            EXPECT_EQ(drawn[i].lgEps, all[i].lgEps) << i;
            EXPECT_EQ(drawn[drawn.size() - 1 - i].lgEps, all[all.size() - 1 - i].lgEps) << i;
        }
        // every drawn point one of the line's, in order, and its highest among them
        std::size_t at = 0;
        for (const ComparePoint& point : drawn) {
            while (at < all.size() && all[at].lgEps != point.lgEps)
                ++at;
            ASSERT_LT(at, all.size());
            EXPECT_EQ(point.evaluations, all[at].evaluations);
        }
        const auto highest = [](const std::vector<ComparePoint>& points) {
            double most = 0;
            for (const ComparePoint& point : points)
                most = std::max(most, point.evaluations);
            return most;
        };
        EXPECT_EQ(highest(drawn), highest(all));
        // between the ends, no two in a column of the lg Eps axis, but for the highest
        const double first = all[300].lgEps;
        const double span = all[all.size() - 301].lgEps - first;
        std::map<int, int> inColumn;
        for (std::size_t i = 300; i + 300 < drawn.size(); ++i)
            ++inColumn[static_cast<int>(std::floor((drawn[i].lgEps - first) / span * 2000))];
        int twice = 0;
        for (const auto& [column, count] : inColumn)
            twice += count - 1;
        EXPECT_EQ(twice, static_cast<int>(drawn.size()) - 2600);
        EXPECT_GE(inColumn.size(), 1999u);
    }
    EXPECT_EQ(total, 26000u);
    EXPECT_EQ(model.drawnText, Shown(shown, total));
}

} // namespace

} // namespace korvane
