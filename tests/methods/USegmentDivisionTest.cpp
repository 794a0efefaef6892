// SPDX-License-Identifier: GPL-3.0-or-later
#include "methods/USegmentDivision.h"

#include "MethodCase.h"
#include "function/UFunction.h"
#include "platform/FloatingPoint.h"
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvane {

namespace {

class SegmentDivisionTest : public ::testing::Test {
protected:
    void SetUp() override { platform::ResetFloatingPoint(); }
    void TearDown() override { platform::ResetFloatingPoint(); }
};

class SegmentDivisionCases : public ::testing::TestWithParam<MethodCase> {};

TEST_P(SegmentDivisionCases, StepsAndShownResult) {
    ExpectStepsAndShownResult(SegmentDivision, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Segments, SegmentDivisionCases,
    ::testing::Values(MethodCase{"Initial", 0.44, 3, 9, "1,00", "3,33"},
                      MethodCase{"JustLongEnough", 0.44, 0.45, 1, "0,45", "4,62"},
                      MethodCase{"ShorterThanEps", 0.44, 0.449, 0, "0,44", "4,63"},
                      MethodCase{"OneToTwo", 1, 2, 7, "1,00", "3,33"},
                      MethodCase{"Increasing", 2, 3, 7, "2,00", "26,97"},
                      MethodCase{"Long", 0.44, 1e6, 27, "1,00", "3,33"},
                      MethodCase{"FarOut", 5000, 6000, 17, "5000,00", "3,12501340010674176E18"}),
    MethodCaseName);

TEST_F(SegmentDivisionTest, OnlyTheLeftEndMovesWhereJDecreases) {
    std::int32_t steps = 0;
    const double u = SegmentDivision(steps, 0.44, 0.45);
    // one step keeps [x1, b]: x1 = ((a + b) - delta) / 2
    const double x1 = static_cast<double>((0.44L + 0.45 - 0.001) / 2);
    EXPECT_EQ(u, static_cast<double>((static_cast<long double>(x1) + 0.45) / 2));
}

TEST_F(SegmentDivisionTest, ShortSegmentGivesTheMidpointWithoutAStep) {
    std::int32_t steps = 0;
    EXPECT_EQ(SegmentDivision(steps, 0.44, 0.449), 0.4445);
    EXPECT_EQ(steps, 0);
}

TEST_F(SegmentDivisionTest, AddsToTheCounterItIsGiven) {
    std::int32_t steps = 5;
    SegmentDivision(steps, 0.44, 3);
    EXPECT_EQ(steps, 5 + 9);
}

TEST_F(SegmentDivisionTest, EqualTrialPointsAreATieThatEndsTheSearch) {
    // a + b is too large for delta to change it: x1 = x2, J(x1) = J(x2), the segment becomes
    // [x1, x2] after one step
    std::int32_t steps = 0;
    EXPECT_EQ(SegmentDivision(steps, 1e20, 2e20), 1.5e20);
    EXPECT_EQ(steps, 1);
}

TEST_F(SegmentDivisionTest, AStepThatChangesNothingEndsTheSearch) {
    // Where one unit of the last place is at least Eps, a segment one unit long has x1 = a
    // and x2 = b: the step keeps [a, x2] = [a, b], and would do so for ever.
    for (const int exponent : {46, 47, 50, 53}) {
        const double a = std::ldexp(1.0, exponent);
        const double b = std::nextafter(a, 2 * a);
        std::int32_t steps = 0;
        EXPECT_EQ(SegmentDivision(steps, a, b),
                  static_cast<double>((static_cast<long double>(a) + b) / 2))
            << exponent;
        EXPECT_EQ(steps, 1) << exponent;
    }
}

TEST_F(SegmentDivisionTest, StepCountFollowsTheHalvingLaw) {
    // Without ties the length after n steps is delta + (L - delta) / 2^n; the search makes the
    // least n for which that is below Eps.
    for (const double b : {0.5, 0.8, 1.7, 3.0, 10.0, 123.0, 1e4, 1e9}) {
        const double a = 0.44;
        const long double length = static_cast<long double>(b) - a;
        std::int32_t expected = 0;
        while (0.001L + (length - 0.001L) / std::ldexp(1.0L, expected) >= Eps)
            ++expected;
        std::int32_t steps = 0;
        SegmentDivision(steps, a, b);
        EXPECT_EQ(steps, expected) << "[0.44, " << b << "]";
    }
}

struct StuckCase {
    const char* name;
    double a;
    double b;
};

class SegmentDivisionStuckCases : public ::testing::TestWithParam<StuckCase> {};

// Where doubles lie more than Eps apart, a segment one or a few doubles long has trial points
// that round onto its ends, so that the end that should move stays where it is. The search
// ends after that step, with the midpoint.
TEST_P(SegmentDivisionStuckCases, EndsWhenAStepMovesNeitherEnd) {
    platform::ResetFloatingPoint();
    const StuckCase& c = GetParam();
    std::int32_t steps = 0;
    const double u = SegmentDivision(steps, c.a, c.b);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(u, static_cast<double>((static_cast<long double>(c.a) + c.b) / 2));
}

INSTANTIATE_TEST_SUITE_P(
    Segments, SegmentDivisionStuckCases,
    ::testing::Values(
        // 1e14 and the next double, 1/64 above it
        StuckCase{"OneDoubleApart", 1e14, 1e14 + 0.015625},
        // the texts 9999999999999990,449 and 9999999999999991E+, which the fuzzer found
        StuckCase{"TypedNear1e16", 9999999999999990.0, 9999999999999992.0},
        StuckCase{"FarOut", 1e40, std::nextafter(1e40, 2e40)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SegmentDivisionTest, JBeyondTheDoubleRangeEndsTheSearchWithAFault) {
    std::int32_t steps = 0;
    EXPECT_THROW(SegmentDivision(steps, 1e70, 2e70), platform::FloatingPointFault);
    EXPECT_EQ(steps, 0);
}

} // namespace

} // namespace korvane
