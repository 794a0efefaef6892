// SPDX-License-Identifier: GPL-3.0-or-later
#include "methods/UNewtonMethod.h"

#include "MethodCase.h"
#include "function/UFunction.h"
#include "methods/GoldenFractions.h"
#include "platform/FloatingPoint.h"
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <string>

namespace korvane {

namespace {

class NewtonMethodCases : public ::testing::TestWithParam<MethodCase> {};

TEST_P(NewtonMethodCases, StepsAndShownResult) {
    ExpectStepsAndShownResult(NewtonMethod, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Segments, NewtonMethodCases,
    ::testing::Values(MethodCase{"Initial", 0.44, 3, 2, "1,00", "3,33"},
                      MethodCase{"LandsLeftOfTheSegment", 2, 3, 1, "1,63", "9,72"},
                      MethodCase{"JumpsRightOfTheSegment", 0.6, 0.7, 1, "1,44", "5,86"},
                      MethodCase{"ShortReducedSegment", 0.44, 0.449, 0, "0,45", "4,61"},
                      MethodCase{"FlatStartPoint", 0.9, 1.1, 0, "1,00", "3,33"},
                      MethodCase{"Long", 0.44, 1e6, 43, "1,00", "3,33"}),
    MethodCaseName);

class NewtonMethodTest : public ::testing::Test {
protected:
    void SetUp() override { platform::ResetFloatingPoint(); }
};

TEST_F(NewtonMethodTest, InitialSegmentToTheLastBit) {
    std::int32_t steps = 0;
    EXPECT_EQ(NewtonMethod(steps, 0.44, 3), 1.0005977881587478);
    EXPECT_EQ(steps, 2);
}

TEST_F(NewtonMethodTest, AStartPointThatMeetsTheTestIsTheMidpointOfTheReducedSegment) {
    // [0.9, 1.1]: left, right, left part kept; |J'| is at most Eps at the midpoint, which is 1
    std::int32_t steps = 4;
    EXPECT_EQ(NewtonMethod(steps, 0.9, 1.1), 1.0);
    EXPECT_EQ(steps, 4);
    // [0.44, 0.449]: the midpoint of the reduced segment, not of [a, b]
    steps = 0;
    EXPECT_EQ(NewtonMethod(steps, 0.44, 0.449), 0.44793769410125095);
    EXPECT_NE(0.44793769410125095, (0.44 + 0.449) / 2);
}

TEST_F(NewtonMethodTest, ATieInTheStartPhaseKeepsTheLeftPart) {
    // J takes the same double at the first two inner points: [a, x2] is kept, as for J1 < J2,
    // where the golden section would narrow to [x1, x2].
    const double a = 0.95782591790938376;
    const double b = 1.0420587583794441;
    const double x1 = static_cast<double>(a + (static_cast<long double>(b) - a) * GoldenAlpha());
    const double x2 = static_cast<double>(a + (static_cast<long double>(b) - a) * GoldenBeta());
    ASSERT_EQ(FuncJ(x1), FuncJ(x2));
    std::int32_t steps = 0;
    EXPECT_EQ(NewtonMethod(steps, a, b), 0.99994233814441391);
    EXPECT_EQ(steps, 0);
}

TEST_F(NewtonMethodTest, FarOutSegmentsEndAfterManySteps) {
    // each step far right of 1 takes off about a quarter of u
    std::int32_t steps = 0;
    const double u = NewtonMethod(steps, 0.44, 1e12);
    EXPECT_EQ(platform::FormatNumber(u, ','), "1,00");
    EXPECT_EQ(steps, 91);
}

TEST_F(NewtonMethodTest, AnOverflowEndsTheMethod) {
    EXPECT_THROW(
        {
            std::int32_t steps = 0;
            NewtonMethod(steps, 1e62, 2e62);
        },
        platform::FloatingPointFault);
}

} // namespace

} // namespace korvane
