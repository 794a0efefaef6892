// SPDX-License-Identifier: GPL-3.0-or-later
#include "methods/UGoldenSection.h"

#include "MethodCase.h"
#include "function/UFunction.h"
#include "methods/GoldenFractions.h"
#include "platform/FloatingPoint.h"
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace korvane {

namespace {

// Runs the golden section search on fixed segments and checks step counts, shown text and exact
// doubles. Table cases go through the shared MethodCase check; the fixture tests call
// GoldenSection directly, each from a reset floating-point state. The two fractions are pinned
// separately, and the tie test rebuilds the first inner points from them.
class GoldenSectionCases : public ::testing::TestWithParam<MethodCase> {};

TEST_P(GoldenSectionCases, StepsAndShownResult) {
    ExpectStepsAndShownResult(GoldenSection, GetParam());
}

// A step without a tie leaves GoldenBeta of the length: 0.016 shrinks to 0.0099, below Eps, after
// one step, but 0.0165 only to 0.0102, so it needs a second.
INSTANTIATE_TEST_SUITE_P(
    Segments, GoldenSectionCases,
    ::testing::Values(MethodCase{"Initial", 0.44, 3, 12, "1,00", "3,33"},
                      MethodCase{"Increasing", 2, 3, 10, "2,00", "26,95"},
                      MethodCase{"Long", 0.44, 1e6, 39, "1,00", "3,33"},
                      MethodCase{"ShorterThanEps", 0.44, 0.449, 0, "0,44", "4,63"},
                      MethodCase{"AroundTheMinimum", 0.9, 1.1, 7, "1,00", "3,33"},
                      MethodCase{"Decreasing", 0.6, 0.7, 5, "0,70", "3,85"},
                      MethodCase{"EpsLong", 0.44, 0.45, 1, "0,45", "4,62"},
                      MethodCase{"BelowEpsOverBeta", 1, 1.016, 1, "1,00", "3,33"},
                      MethodCase{"AboveEpsOverBeta", 1, 1.0165, 2, "1,00", "3,33"}),
    MethodCaseName);

TEST(GoldenFractionsTest, AreTheDoublesNearestTheirExactValues) {
    EXPECT_EQ(GoldenAlpha(), 0.38196601125010515);
    EXPECT_EQ(GoldenBeta(), 0.6180339887498949);
    // formed in double arithmetic, alpha comes out one unit lower
    volatile double five = 5;
    const double alphaInDouble = (3 - std::sqrt(static_cast<double>(five))) / 2;
    EXPECT_EQ(alphaInDouble, std::nextafter(GoldenAlpha(), 0.0));
}

class GoldenSectionTest : public ::testing::Test {
protected:
    void SetUp() override { platform::ResetFloatingPoint(); }
};

TEST_F(GoldenSectionTest, InitialSegmentToTheLastBit) {
    std::int32_t steps = 0;
    EXPECT_EQ(GoldenSection(steps, 0.44, 3), 0.99873006075046933);
}

TEST_F(GoldenSectionTest, WithoutAStepReturnsTheMidpoint) {
    for (const auto& [a, b] : {std::pair{0.44, 0.449}, std::pair{3.0, 3.0}, std::pair{3.0, 1.0}}) {
        // Starting from 7 shows that the counter is left alone, not set to zero, for short, empty
        // and reversed segments alike.
        std::int32_t steps = 7;
        EXPECT_EQ(GoldenSection(steps, a, b), (a + b) / 2);
        EXPECT_EQ(steps, 7);
    }
}

TEST_F(GoldenSectionTest, ATieNarrowsToTheInnerPointsInOneStep) {
    // On this segment J takes the same double at both first inner points.
    const double a = 0.95782591790938376;
    const double b = 1.0420587583794441;
    const double length = b - a;
    const double x1 = static_cast<double>(a + static_cast<long double>(length) * GoldenAlpha());
    const double x2 = static_cast<double>(a + static_cast<long double>(length) * GoldenBeta());
    // The test rests on this tie; if J rounded differently here, the step count below would mean
    // nothing.
    ASSERT_EQ(FuncJ(x1), FuncJ(x2));
    std::int32_t steps = 0;
    const double u = GoldenSection(steps, a, b);
    // The tie cuts 0.0842 to 0.0199, then two ordinary steps give 0.0123 and 0.0076, below Eps;
    // without the tie it would take five.
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(u, 1.0013929057305648);
    // the tie step keeps [x1, x2]; the two steps after it stay inside
    EXPECT_GE(u, x1);
    EXPECT_LE(u, x2);
}

// J grows about as the fifth power of u, so near 1e62 it would reach 1e310, beyond the double
// range.
TEST_F(GoldenSectionTest, AnOverflowOfJEndsTheMethod) {
    EXPECT_THROW(
        {
            std::int32_t steps = 0;
            GoldenSection(steps, 1e62, 2e62);
        },
        platform::FloatingPointFault);
}

} // namespace

} // namespace korvane
