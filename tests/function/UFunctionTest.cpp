// SPDX-License-Identifier: GPL-3.0-or-later
#include "function/UFunction.h"

#include "platform/FloatingPoint.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvane {

namespace {

// Floating-point state outlives a test, and some of these tests overflow on purpose. Resetting on
// both sides keeps an earlier fault out of a test and its own faults out of the next.
class FunctionTest : public ::testing::Test {
protected:
    void SetUp() override { platform::ResetFloatingPoint(); }
    void TearDown() override { platform::ResetFloatingPoint(); }
};

// The whole-number results follow by hand: J(3) = 243 - 18 - 9 + 6 = 222, J'(3) = 405 - 18 - 3 =
// 384 and J''(3) = 540 - 12 = 528. The thirds are divided as long double and then rounded once to
// double, the way FuncJ rounds.
TEST_F(FunctionTest, ValuesAtTheStationaryPointsAndBeyond) {
    EXPECT_EQ(FuncJ(1), static_cast<double>(10.0L / 3));
    EXPECT_EQ(FuncDJ(1), 0.0);
    EXPECT_EQ(FuncD2J(1), 16.0);
    EXPECT_EQ(FuncJ(0), 6.0);
    EXPECT_EQ(FuncDJ(0), -3.0);
    EXPECT_EQ(FuncD2J(0), 0.0);
    EXPECT_EQ(FuncJ(-1), static_cast<double>(26.0L / 3));
    EXPECT_EQ(FuncDJ(-1), 0.0);
    EXPECT_EQ(FuncD2J(-1), -16.0);
    EXPECT_EQ(FuncJ(3), 222.0);
    EXPECT_EQ(FuncDJ(3), 384.0);
    EXPECT_EQ(FuncD2J(3), 528.0);
}

TEST_F(FunctionTest, ComputedAtExtendedPrecisionAndRoundedOnce) {
    // The same formula in double arithmetic rounds after every operation.
    const double u = 0.7;
    const long double x = u;
    // Rounding depends on the order of operations, so regrouping this expression could change its
    // last bits. The point 0.7 is one where the two precisions give different doubles. The final
    // EXPECT_NE needs a long double wider than double; with equal types both expressions would
    // agree.
    const long double extended = ((x * x) * (x * x)) * x - ((x * x) * x * 2) / 3 - 3 * x + 6;
    EXPECT_EQ(FuncJ(u), static_cast<double>(extended));
    const double inDouble = ((u * u) * (u * u)) * u - ((u * u) * u * 2) / 3 - 3 * u + 6;
    EXPECT_NE(FuncJ(u), inDouble);
}

// The largest double is about 1.798e308. 4.4e61 to the fifth power is about 1.649e308 and fits,
// while 4.5e61 gives about 1.845e308 and doesn't. The derivatives overflow through their leading
// terms, 5u^4 = 5e312 at 1e78 and 20u^3 = 2e310 at 1e103. The reset after a throw gives the next
// call a clean state.
TEST_F(FunctionTest, AValueBeyondTheDoubleRangeIsAnOverflow) {
    EXPECT_NO_THROW(FuncJ(4.4e61));
    EXPECT_THROW(FuncJ(4.5e61), platform::FloatingPointFault);
    platform::ResetFloatingPoint();
    EXPECT_THROW(FuncJ(-1e70), platform::FloatingPointFault);
    platform::ResetFloatingPoint();
    EXPECT_THROW(FuncDJ(1e78), platform::FloatingPointFault);
    platform::ResetFloatingPoint();
    EXPECT_THROW(FuncD2J(1e103), platform::FloatingPointFault);
}

TEST(EpsTest, IsTheExtendedValueJustBelowOneHundredth) {
    EXPECT_EQ(Eps, 1 / 100.0L);
    // so for a length held as a double, Eps <= L is the same as L >= 0.01
    EXPECT_LE(Eps, static_cast<long double>(0.01));
    // The double just below 0.01 is already less than Eps, so no double lies strictly between Eps
    // and 0.01.
    EXPECT_LT(static_cast<long double>(std::nextafter(0.01, 0.0)), Eps);
}

struct LengthCase {
    double a;
    double b;
    bool passes;
};

class CheckLengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(CheckLengthTest, ComparesTheExtendedDifferenceWithEps) {
    EXPECT_EQ(CheckLength(GetParam().a, GetParam().b), GetParam().passes)
        << "[" << GetParam().a << ", " << GetParam().b << "]";
}

INSTANTIATE_TEST_SUITE_P(Segments, CheckLengthTest,
                         ::testing::Values(LengthCase{0, 0.01, true}, LengthCase{1, 1.01, true},
                                           LengthCase{0.44, 0.45, true}, LengthCase{0, 3, true},
                                           LengthCase{2.99, 3, false}, LengthCase{0.1, 0.11, false},
                                           LengthCase{1, 1, false}, LengthCase{3, 0, false},
                                           LengthCase{0.44, 0.449, false}));

constexpr const char* kDescription = "Функция J(u) = u^5 - (2/3)u^3 - 3u +6 унимодальна при u > "
                                     "sqrt(1/5). Точное решение: u=1";

// The segment given to CheckUnimodality, the flag and left end expected after it, and the second
// report line for each separator. The name becomes part of the test's name, so it must be unique
// and free of spaces and punctuation.
struct UnimodalityCase {
    const char* name;
    double a;
    double b;
    bool flag;
    double aAfter;
    const char* lineWithComma;
    const char* lineWithPoint;
};

class CheckUnimodalityCases : public ::testing::TestWithParam<UnimodalityCase> {};

TEST_P(CheckUnimodalityCases, ReportsAndMovesTheLeftEnd) {
    const UnimodalityCase& c = GetParam();
    for (const char separator : {',', '.'}) {
        double a = c.a;
        const double b = c.b;
        // Starting from the opposite of the expected flag makes a call that never sets it fail.
        bool flag = !c.flag;
        const platform::StringList lines = CheckUnimodality(a, b, flag, separator);
        EXPECT_EQ(flag, c.flag);
        EXPECT_EQ(a, c.aAfter);
        EXPECT_EQ(b, c.b);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], kDescription);
        EXPECT_EQ(lines[1], separator == ',' ? c.lineWithComma : c.lineWithPoint);
    }
}

// The bound sqrt(1/5) is about 0.44721. A right end below it means not unimodal, and the left end
// stays. Otherwise a left end below the bound becomes 0.44, even from 0.447, and the line then
// shows a fixed "0.44;" whatever the separator. Ends are printed to two places, so 0.4472 and
// 0.4473 both read 0.45 yet give opposite results. Moving the end can leave [0.44; 0.449], a
// length that CheckLength rejects.
INSTANTIATE_TEST_SUITE_P(
    Segments, CheckUnimodalityCases,
    ::testing::Values(UnimodalityCase{"Initial", 0, 3, true, 0.44,
                                      "Промежуток унимодальности: [0.44;3,00]",
                                      "Промежуток унимодальности: [0.44;3.00]"},
                      UnimodalityCase{"LeftEndKept", 1, 3, true, 1,
                                      "Промежуток унимодальности: [1,00; 3,00]",
                                      "Промежуток унимодальности: [1.00; 3.00]"},
                      UnimodalityCase{"NotUnimodal", 0, 0.4, false, 0,
                                      "На промежутке [0,00; 0,40] функция не унимодальна",
                                      "На промежутке [0.00; 0.40] функция не унимодальна"},
                      UnimodalityCase{"NegativeEnds", -5, 0.3, false, -5,
                                      "На промежутке [-5,00; 0,30] функция не унимодальна",
                                      "На промежутке [-5.00; 0.30] функция не унимодальна"},
                      UnimodalityCase{"LeftEndJustBelowTheBoundMovesLeft", 0.447, 0.5, true, 0.44,
                                      "Промежуток унимодальности: [0.44;0,50]",
                                      "Промежуток унимодальности: [0.44;0.50]"},
                      UnimodalityCase{"NegativeLeftEnd", -5, 3, true, 0.44,
                                      "Промежуток унимодальности: [0.44;3,00]",
                                      "Промежуток унимодальности: [0.44;3.00]"},
                      UnimodalityCase{"LeavesASegmentShorterThanEps", 0, 0.449, true, 0.44,
                                      "Промежуток унимодальности: [0.44;0,45]",
                                      "Промежуток унимодальности: [0.44;0.45]"},
                      UnimodalityCase{"RightEndJustBelowTheBound", 0, 0.4472, false, 0,
                                      "На промежутке [0,00; 0,45] функция не унимодальна",
                                      "На промежутке [0.00; 0.45] функция не унимодальна"},
                      UnimodalityCase{"RightEndJustAboveTheBound", 0, 0.4473, true, 0.44,
                                      "Промежуток унимодальности: [0.44;0,45]",
                                      "Промежуток унимодальности: [0.44;0.45]"},
                      UnimodalityCase{"LeftEndAboveTheBound", 0.4473, 10, true, 0.4473,
                                      "Промежуток унимодальности: [0,45; 10,00]",
                                      "Промежуток унимодальности: [0.45; 10.00]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CheckUnimodalityTest, TheBoundIsTheExtendedSquareRootOfOneFifth) {
    // The bound falls between two neighbouring doubles, nearest and above. Testing with both shows
    // that the comparison is made in extended precision, with no double left between them to try.
    const double nearest = std::sqrt(0.2);
    ASSERT_LT(static_cast<long double>(nearest), UnimodalityBound());
    const double above = std::nextafter(nearest, 1.0);
    ASSERT_GT(static_cast<long double>(above), UnimodalityBound());

    double a = 0;
    bool flag = true;
    CheckUnimodality(a, nearest, flag, ',');
    EXPECT_FALSE(flag);
    CheckUnimodality(a, above, flag, ',');
    EXPECT_TRUE(flag);

    // a left end at the double just above the bound stays
    double left = above;
    CheckUnimodality(left, 1.0, flag, ',');
    EXPECT_EQ(left, above);
    // The neighbour below the bound counts as outside and is replaced by 0.44, although it differs
    // from the one that stays by a single step.
    double below = nearest;
    CheckUnimodality(below, 1.0, flag, ',');
    EXPECT_EQ(below, 0.44);
}

} // namespace

} // namespace korvane
