// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <ostream>
#include <string>

namespace korvane {

using platform::FormatNumber;
using platform::NumberTextError;
using platform::TextToNumber;
using platform::TrimBlanks;

namespace {

// Checks how numbers are read from text and written back, using tables of cases that each run as a
// separate test. Reading takes one decimal separator and must give either the exact double or a
// NumberTextError. Writing gives two decimals while the magnitude is below 1e18 and an exponent
// form from there on. The closing tests cover the trimming of blanks and reading at long double
// precision. No state passes between cases, so a new case is one more row with a name unique in
// its table.
struct ReadCase {
    const char* name;
    std::string text;
    char separator;
    double value;
};

// GoogleTest finds this overload through the argument's namespace and uses it to describe the
// parameter. The cut at 40 characters keeps long digit strings out of the output; substr takes a
// shorter text whole.
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name << " \"" << c.text.substr(0, 40) << "\" with '" << c.separator << "'";
}

class ReadsNumberTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadsNumberTest, GivesTheDouble) {
    const ReadCase& c = GetParam();
    const double value = TextToNumber(c.text, c.separator);
    // Exact equality is intended: a tolerance would let a result one rounding step away pass, and
    // the boundary cases exist to catch just that.
    EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    // -0.0 == 0.0 is true, so the comparison above cannot tell "-0" read as minus zero from plus
    // zero; the sign bit can.
    EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << '"' << c.text << '"';
}

// The lambda turns each name into part of the test's name, so names must be unique and hold only
// letters, digits and underscores. Several rows fix lenient readings: a lone separator is 0, and
// an exponent mark without digits counts as exponent 0, so "7e-" is 7. Leading zeros in an
// exponent do not make it large, and a value too small for a double becomes 0 instead of an error.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadsNumberTest,
    ::testing::Values(
        ReadCase{"Zero", "0", ',', 0.0}, ReadCase{"Three", "3", ',', 3.0},
        ReadCase{"SpacesAround", "  5 ", ',', 5.0}, ReadCase{"PlusSign", "+5", ',', 5.0},
        ReadCase{"MinusSign", "-5", ',', -5.0}, ReadCase{"MinusZero", "-0", ',', -0.0},
        ReadCase{"SeparatorAlone", ",", ',', 0.0}, ReadCase{"TrailingSeparator", "5,", ',', 5.0},
        ReadCase{"LeadingSeparator", ",5", ',', 0.5}, ReadCase{"Comma", "0,01", ',', 0.01},
        ReadCase{"Point", "0.01", '.', 0.01}, ReadCase{"PointAlone", ".", '.', 0.0},
        ReadCase{"SignAndSeparator", "-,5", ',', -0.5}, ReadCase{"Exponent", "1e3", ',', 1000.0},
        ReadCase{"CapitalExponent", "1E3", ',', 1000.0},
        ReadCase{"SignedExponent", "25e-2", ',', 0.25},
        ReadCase{"PlusExponent", "2,5E+1", ',', 25.0}, ReadCase{"EmptyExponent", "7e", ',', 7.0},
        ReadCase{"SignedEmptyExponent", "7e-", ',', 7.0},
        ReadCase{"ExponentThenSpaces", "1e2  ", ',', 100.0},
        ReadCase{"LongExponentDigits", "1e000000000000000000000000002", ',', 100.0},
        ReadCase{"LargestDouble", "1,7976931348623157e308", ',', DBL_MAX},
        ReadCase{"Subnormal", "4,9406564584124654e-324", ',', 4.9406564584124654e-324},
        ReadCase{"TooSmallBecomesZero", "1e-400", ',', 0.0},
        ReadCase{"HugeNegativeExponent", "5e-99999999999999999999", ',', 0.0},
        ReadCase{"ManyDigits", "12345678901234567890123456789012345678901234567890,5", ',',
                 1.2345678901234567e49},
        // Formed at extended precision first: this text lies a hair above the midpoint of
        // 1 and the next double, which the extended value rounds onto; the double then rounds
        // to even, which a direct conversion would not.
        ReadCase{
            "RoundedTwice",
            "1,00000000000000011102230328969626659539084168049072331996285356581211090087890625",
            ',', 1.0}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    std::string text;
    char separator;
};

// The text is left out here because it may hold a NUL or run to 310 characters; the assertion
// prints it when a case fails.
void PrintTo(const BadCase& c, std::ostream* out) {
    *out << c.name << " with '" << c.separator << "'";
}

class RejectsTextTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(RejectsTextTest, Throws) {
    EXPECT_THROW(TextToNumber(GetParam().text, GetParam().separator), NumberTextError)
        << '"' << GetParam().text << '"';
}

// Only blanks at the ends are tolerated, and of those only spaces: a tab is refused even there.
// The explicit length 2 keeps the NUL in "5\0", which a plain literal would lose. The overflow
// rows sit close to the limit: ...157e308 is accepted above as DBL_MAX, while ...159e308 must
// throw.
INSTANTIATE_TEST_SUITE_P(
    Texts, RejectsTextTest,
    ::testing::Values(BadCase{"Empty", "", ','}, BadCase{"SpacesOnly", "   ", ','},
                      BadCase{"MinusAlone", "-", ','}, BadCase{"PlusAlone", "+", ','},
                      BadCase{"Difference", "1-2", ','}, BadCase{"TwoSeparators", "1,2,3", ','},
                      BadCase{"PointWhereCommaIsTheSeparator", "0.5", ','},
                      BadCase{"CommaWhereThePointIsTheSeparator", "0,5", '.'},
                      BadCase{"Tab", "\t5", ','}, BadCase{"TrailingTab", "5\t", ','},
                      BadCase{"SpaceInside", "1 2", ','}, BadCase{"SpaceAfterSign", "- 5", ','},
                      BadCase{"ExponentAlone", "e5", ','}, BadCase{"TwoSigns", "--5", ','},
                      BadCase{"Letters", "abc", ','}, BadCase{"Hexadecimal", "0x10", ','},
                      BadCase{"Infinity", "inf", ','}, BadCase{"NotANumber", "nan", ','},
                      BadCase{"EmbeddedNul", std::string("5\0", 2), ','},
                      BadCase{"Cyrillic", "пять", ','},
                      BadCase{"OneAnd309Zeros", "1" + std::string(309, '0'), ','},
                      BadCase{"AboveTheLargestDouble", "1,7976931348623159e308", ','},
                      BadCase{"BeyondExtended", "1e5000", ','},
                      BadCase{"HugeExponent", "1e99999999999999999999", ','}),
    [](const auto& info) { return std::string(info.param.name); });

struct WriteCase {
    const char* name;
    double value;
    const char* comma;
    const char* point;
};

void PrintTo(const WriteCase& c, std::ostream* out) {
    *out << c.name << ": " << c.comma;
}

class WritesNumberTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WritesNumberTest, WithEitherSeparator) {
    EXPECT_EQ(FormatNumber(GetParam().value, ','), GetParam().comma);
    EXPECT_EQ(FormatNumber(GetParam().value, '.'), GetParam().point);
}

// Exact halves go away from zero: 0.125 gives 0,13, and 12345678901234.125 gives ,13 where
// rounding to even would give ,12. 2.675 is stored slightly below the half, so it gives 2,67. A
// negative value that rounds to zero loses its sign. 999999999999999872 is the last double before
// 1e18, where the form changes; from there 18 significant digits are kept, so 3000000000000000512
// ends in ...051E18.
INSTANTIATE_TEST_SUITE_P(
    Values, WritesNumberTest,
    ::testing::Values(
        WriteCase{"Zero", 0.0, "0,00", "0.00"}, WriteCase{"MinusZero", -0.0, "0,00", "0.00"},
        WriteCase{"Three", 3.0, "3,00", "3.00"}, WriteCase{"Tenths", 0.4, "0,40", "0.40"},
        WriteCase{"ExactHalfUp", 0.125, "0,13", "0.13"},
        WriteCase{"ExactHalfAwayFromZero", -0.125, "-0,13", "-0.13"},
        WriteCase{"ExactHalfNotToEven", 12345678901234.125, "12345678901234,13",
                  "12345678901234.13"},
        WriteCase{"JustBelowAHalf", 2.675, "2,67", "2.67"},
        WriteCase{"CarryIntoTheUnits", 9.9951, "10,00", "10.00"},
        WriteCase{"NegativeRoundingToZero", -0.004, "0,00", "0.00"},
        WriteCase{"NegativeRoundingAway", -0.005, "-0,01", "-0.01"},
        WriteCase{"Tiny", 1e-300, "0,00", "0.00"},
        WriteCase{"TenToTheSeventeen", 1e17, "100000000000000000,00", "100000000000000000.00"},
        WriteCase{"BelowTenToTheEighteen", 999999999999999872.0, "999999999999999872,00",
                  "999999999999999872.00"},
        WriteCase{"TenToTheEighteen", 1e18, "1E18", "1E18"},
        WriteCase{"ExponentForm", 1.5e20, "1,5E20", "1.5E20"},
        WriteCase{"NegativeExponentForm", -1.5e20, "-1,5E20", "-1.5E20"},
        WriteCase{"ThreeDigitExponent", 1.25e100, "1,24999999999999997E100",
                  "1.24999999999999997E100"},
        WriteCase{"LargestDouble", DBL_MAX, "1,79769313486231571E308", "1.79769313486231571E308"},
        WriteCase{"EighteenDigitsInTheExponentForm", 3000000000000000512.0,
                  "3,00000000000000051E18", "3.00000000000000051E18"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormatNumberTest, RoundsToEighteenSignificantDigitsBeforeTheDecimals) {
    // 0.1 + 0.2 is 0.30000000000000004441; its 18-digit form ends in ...044
    EXPECT_EQ(FormatNumber(0.1 + 0.2, ','), "0,30");
    // the double nearest 1.005 lies below it
    EXPECT_EQ(FormatNumber(1.005, ','), "1,00");
    // 1.015625 is exact in binary and lies above the half 1.015, so it goes up to 1,02, unlike
    // 1.005.
    EXPECT_EQ(FormatNumber(1.015625, ','), "1,02");
}

TEST(TrimBlanksTest, RemovesCodesUpToSpaceAtBothEnds) {
    EXPECT_EQ(TrimBlanks(" \t\r\n 5 \x01"), "5");
    // The length 6 is needed because the text starts with a NUL, which would otherwise end it at
    // once. The space between 1 and 2 stays, as only the ends are trimmed.
    EXPECT_EQ(TrimBlanks(std::string("\0 1 2\x1f", 6)), "1 2");
    // 0x7f is a control code too, but it lies above the space (0x20), so it is kept.
    EXPECT_EQ(TrimBlanks("\x7f"), "\x7f");
    EXPECT_EQ(TrimBlanks(" \t "), "");
}

} // namespace

} // namespace korvane

namespace korvane {
namespace {

// Eps is kept as the extended value nearest its text: 0,01 is then the program's own Eps, a
// little below 0.01 and not the double nearest it.
TEST(TextToExtendedTest, KeepsTheExtendedValueNearestTheText) {
    EXPECT_EQ(platform::TextToExtended("0,01", ','), 0.01L);
    // Reading to double first and widening afterwards would give this value; the inequality proves
    // that no such detour is taken. It needs a long double more precise than double.
    EXPECT_NE(platform::TextToExtended("0,01", ','), static_cast<long double>(0.01));
    EXPECT_EQ(platform::TextToExtended("1e-12", '.'), 1e-12L);
    // Blanks, sign, separator and exponent follow the same rules as in TextToNumber.
    EXPECT_EQ(platform::TextToExtended(" -2,5E3 ", ','), -2500.0L);
    EXPECT_THROW(platform::TextToExtended("0.01", ','), platform::NumberTextError);
    EXPECT_THROW(platform::TextToExtended("1e5000", '.'), platform::NumberTextError);
}

} // namespace
} // namespace korvane
