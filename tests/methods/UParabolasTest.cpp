// SPDX-License-Identifier: GPL-3.0-or-later
#include "methods/UParabolas.h"

#include "MethodCase.h"
#include "PlainParabolas.h"
#include "function/UFunction.h"
#include "platform/FloatingPoint.h"
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace korvane {

namespace {

class ParabolasTest : public ::testing::Test {
protected:
    void SetUp() override { platform::ResetFloatingPoint(); }
    void TearDown() override { platform::ResetFloatingPoint(); }
};

TEST_F(ParabolasTest, CheckThreePointsWritesBothDifferencesWhateverTheOutcome) {
    double d1 = 99;
    double d2 = 99;
    EXPECT_TRUE(CheckThreePoints(0.44, 1.1466666666666667, 3, d1, d2));
    EXPECT_EQ(d1, FuncJ(0.44) - FuncJ(1.1466666666666667));
    EXPECT_EQ(d2, FuncJ(3) - FuncJ(1.1466666666666667));
    EXPECT_GT(d1, 0);
    EXPECT_GT(d2, 0);

    // the middle point higher than the left one
    EXPECT_FALSE(CheckThreePoints(1, 2, 3, d1, d2));
    EXPECT_EQ(d1, FuncJ(1) - FuncJ(2));
    EXPECT_LT(d1, 0);
    EXPECT_GT(d2, 0);
    // higher than the right one
    EXPECT_FALSE(CheckThreePoints(0.5, 0.6, 0.7, d1, d2));
    EXPECT_GT(d1, 0);
    EXPECT_LT(d2, 0);
}

TEST_F(ParabolasTest, CheckThreePointsLetsEqualValuesPass) {
    double d1 = 99;
    double d2 = 99;
    // x2 = x1: d1 is zero
    EXPECT_TRUE(CheckThreePoints(1, 1, 2, d1, d2));
    EXPECT_EQ(d1, 0);
    EXPECT_TRUE(CheckThreePoints(1, 1, 1, d1, d2));
    EXPECT_EQ(d1, 0);
    EXPECT_EQ(d2, 0);
}

TEST_F(ParabolasTest, VertexOfAnExactParabola) {
    // q(x) = (x - 1.5)^2 through x = 0, 1, 3: d1 = q(0) - q(1) = 2, d2 = q(3) - q(1) = 2
    EXPECT_EQ(ParabolaVertex(0, 1, 3, 2, 2), 1.5);
    // the points need not be in order
    EXPECT_EQ(ParabolaVertex(3, 1, 0, 2, 2), 1.5);
}

TEST_F(ParabolasTest, VertexIsRoundedOnceAtTheEnd) {
    const double x1 = 0.44;
    const double x2 = 1.1466666666666667;
    const double x3 = 3;
    const double d1 = FuncJ(x1) - FuncJ(x2);
    const double d2 = FuncJ(x3) - FuncJ(x2);
    const long double right = static_cast<long double>(x3) - x2;
    const long double left = static_cast<long double>(x2) - x1;
    const long double vertex =
        (right * right * d1 - left * left * d2) * 0.5L / (right * d1 + left * d2) + x2;
    EXPECT_EQ(ParabolaVertex(x1, x2, x3, d1, d2), static_cast<double>(vertex));
}

TEST_F(ParabolasTest, AZeroDenominatorIsAFault) {
    // zero over zero: an invalid operation
    EXPECT_THROW(ParabolaVertex(1, 1, 2, 0, 0), platform::FloatingPointFault);
    platform::ResetFloatingPoint();
    // a non-zero numerator over zero: a division by zero
    EXPECT_THROW(ParabolaVertex(0, 1, 3, 1, -2), platform::FloatingPointFault);
}

class ParabolasCases : public ::testing::TestWithParam<MethodCase> {};

TEST_P(ParabolasCases, StepsAndShownResult) {
    ExpectStepsAndShownResult(Parabolas, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Segments, ParabolasCases,
    ::testing::Values(MethodCase{"Initial", 0.44, 3, 7, "1,00", "3,33"},
                      MethodCase{"MovesOfTheMiddlePoint", 0.44, 1.14, 17, "1,00", "3,33"},
                      MethodCase{"ResultLeftOfTheSegment", 2, 3, 1, "1,62", "9,41"},
                      MethodCase{"StartUpToTheBound", 0.44, 10, 10, "0,88", "3,43"},
                      MethodCase{"ResultRightOfTheSegment", 0.6, 0.7, 3, "0,70", "3,83"},
                      MethodCase{"ShorterThanEps", 0.44, 0.449, 0, "0,45", "4,62"}),
    MethodCaseName);

TEST_F(ParabolasTest, InitialSegmentToTheLastBit) {
    std::int32_t steps = 0;
    EXPECT_EQ(Parabolas(steps, 0.44, 3), 0.99559139969064581);
}

TEST_F(ParabolasTest, StartUpMovesOfTheDocumentedSegments) {
    for (const auto& [b, expectedMoves] : {std::pair{3.0, 0}, std::pair{1.14, 31}}) {
        std::int32_t steps = 0;
        std::int64_t moves = 0;
        PlainParabolas(steps, moves, 0.44, b);
        EXPECT_EQ(moves, expectedMoves) << b;
    }
    // on [0.44, 10] the test never holds and x2 travels to within Eps of b
    std::int32_t steps = 0;
    std::int64_t moves = 0;
    PlainParabolas(steps, moves, 0.44, 10);
    EXPECT_NEAR(static_cast<double>(moves), (10 - (0.44 + 10) / 3) / 0.01, 1);
}

TEST_F(ParabolasTest, MiddlePointOnTheLeftEndIsAZeroDivide) {
    // b = 2a: x2 starts equal to x1, so d1 = 0, the first test holds and the first vertex is
    // zero over zero
    for (const auto& [a, b] : {std::pair{1.0, 2.0}, std::pair{0.7, 1.4}}) {
        std::int32_t steps = 0;
        EXPECT_THROW(Parabolas(steps, a, b), platform::FloatingPointFault) << a;
        EXPECT_EQ(steps, 1);
        platform::ResetFloatingPoint();
    }
}

// Segments on which the start-up search is long but the move-by-move path still affordable:
// the fast path must give exactly what it gives. The move counts span several binades of x2
// (2^9 to 2^12), with the bound b - Eps on either side of a binade's end.
class FastStartUpCases : public ::testing::TestWithParam<double> {
protected:
    void SetUp() override { platform::ResetFloatingPoint(); }
};

TEST_P(FastStartUpCases, MatchesTheMoveByMovePath) {
    const double b = GetParam();
    std::int32_t fastSteps = 0;
    std::int32_t plainSteps = 0;
    std::int64_t moves = 0;
    const double fast = Parabolas(fastSteps, 0.44, b);
    const double plain = PlainParabolas(plainSteps, moves, 0.44, b);
    EXPECT_EQ(fast, plain) << b;
    EXPECT_EQ(fastSteps, plainSteps) << b;
    EXPECT_GT(moves, 0) << b;
}

INSTANTIATE_TEST_SUITE_P(LongSegments, FastStartUpCases,
                         ::testing::Values(4, 5.5, 7, 10, 33.3, 100, 255.99, 256.015, 512, 1024,
                                           1024.005, 1024.0149, 1536, 2047.995, 2048.01, 2048.02,
                                           3000, 4096, 4096.0101, 6143.5));

TEST_F(ParabolasTest, AStepThatMovesNoPointEndsTheSearch) {
    // x2 starts a hair right of x1, so that J(u) equals J(x2) and no point changes; without
    // the rule the same step would repeat for ever
    for (const auto& [a, b, u] :
         {std::tuple{0.85386650438310707, 1.7077330087662144, 0.8538665043831072},
          std::tuple{1.0013438101826475, 2.0026876203652964, 1.001343810182648},
          std::tuple{0.99878829647446099, 1.997576592948975, 0.9987882964744786}}) {
        std::int32_t steps = 0;
        EXPECT_EQ(Parabolas(steps, a, b), u) << a;
        EXPECT_EQ(steps, 1) << a;
    }
}

TEST_F(ParabolasTest, LongSegmentsEndWithTheResultOfTheMoveByMovePath) {
    // [0.44, 10^6] takes about 6.7 * 10^7 start-up moves one by one; this result is theirs
    std::int32_t steps = 0;
    EXPECT_EQ(Parabolas(steps, 0.44, 1e6), 0.97644146621046046);
    EXPECT_EQ(steps, 27);
}

TEST_F(ParabolasTest, FarSegmentsWhereEpsNoLongerMovesTheMiddlePointEnd) {
    // From 2^47 on, x2 + Eps rounds back to x2: the start-up search ends there, as at its
    // bound, and the main loop runs as usual.
    for (const double b : {2e14, 1e15, 1e20, 1e40, 4e61}) {
        std::int32_t steps = 0;
        const double u = Parabolas(steps, 0.44, b);
        EXPECT_GT(steps, 0) << b;
        EXPECT_LT(steps, kParabolaStepLimit) << b;
        EXPECT_GT(u, 0.44) << b;
        EXPECT_LT(u, 1.5) << b;
    }
}

TEST_F(ParabolasTest, ANarrowSegmentNear2To47WalksToTheStepLimit) {
    // x2 starts at (a + b)/3, far left of a, where Eps is more than half a unit of the last
    // place: every step moves x2 one unit further left, to lower J, and the guard ends it
    std::int32_t steps = 0;
    const double u = Parabolas(steps, 144276194791376.03, 144276194791376.06);
    EXPECT_EQ(steps, 10000);
    EXPECT_EQ(u, 0x1.5dea7392d2647p+46); // 96184129860761.109
}

TEST_F(ParabolasTest, ANearlyDoubledSegmentTakesManyStepsAndEnds) {
    // x2 starts just right of a; the vertex stays right of x2, which then walks by Eps
    std::int32_t fastSteps = 0;
    std::int32_t plainSteps = 0;
    std::int64_t moves = 0;
    const double a = 0.64968837948164126;
    const double b = 1.2993767589632828;
    EXPECT_EQ(Parabolas(fastSteps, a, b), PlainParabolas(plainSteps, moves, a, b));
    EXPECT_EQ(fastSteps, 714);
    EXPECT_EQ(plainSteps, 714);
}

} // namespace

} // namespace korvane
