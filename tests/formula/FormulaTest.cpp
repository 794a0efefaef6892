// SPDX-License-Identifier: GPL-3.0-or-later
#include "formula/Formula.h"

#include "function/UFunction.h"
#include "platform/FloatingPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <ostream>
#include <string>
#include <variant>

namespace korvane {

namespace {

using platform::FaultKind;

constexpr const char* kJText = "u^5 - (2/3)u^3 - 3u +6";

// A text that doesn't parse is recorded as a failure with its message, and then std::get throws
// std::bad_variant_access. The calling test therefore stops there instead of going on with no
// formula. Use it only for texts that must be accepted; the tests of rejected texts call
// Formula::Parse themselves.
Formula Parsed(const std::string& text, char separator = '.') {
    auto parsed = Formula::Parse(text, separator);
    if (const auto* error = std::get_if<FormulaError>(&parsed))
        ADD_FAILURE() << text << ": " << error->message;
    return std::get<Formula>(std::move(parsed));
}

std::string Repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST(FormulaJTest, ReadsJAsTheProgramWritesIt) {
    const Formula j = Parsed(kJText);
    // The text is written anew from what was read, not echoed: the implied products gain a star
    // and "+6" gains its space, while the parentheses of (2/3) stay.
    EXPECT_EQ(j.Text(), "u^5 - (2/3)*u^3 - 3*u + 6");
    EXPECT_FALSE(j.UsesX());
    // u^5, 2/3 folded, *u^3, -, 3, *u, -, +6
    EXPECT_EQ(j.ProgramLength(), 8u);
}

TEST(FormulaJTest, ValuesAndDerivativesAtTheLabPoints) {
    const Formula j = Parsed(kJText);
    // 243 - 18 - 9 + 6 = 222, small whole numbers apart from the folded 2/3, whose error vanishes
    // when the result is rounded to double. The slope is 5u^4 - 2u^2 - 3, which is 0 at 1 and -3
    // at 0; the curvature is 20u^3 - 4u, which is 16 at 1.
    EXPECT_EQ(j.Value(3).value, 222.0);
    EXPECT_EQ(j.Slope(1).slope, 0.0);
    EXPECT_EQ(j.Slope(0).slope, -3.0);
    const FormulaCurvature atOne = j.Curvature(1);
    EXPECT_EQ(atOne.slope, 0.0);
    EXPECT_EQ(atOne.curvature, 16.0);
    EXPECT_EQ(j.Curvature(0).curvature, 0.0);
    const double atOneValue = j.Value(1).value;
    const double tenThirds = 3.3333333333333335;
    // 10/3 has no exact double, and the folded 2/3 is itself rounded, so the value may miss by one
    // step between neighbouring doubles. The nextafter difference is the size of that step just
    // above 10/3.
    EXPECT_LE(std::fabs(atOneValue - tenThirds), std::nextafter(tenThirds, 4.0) - tenThirds);
    EXPECT_FALSE(j.Value(1).fault);
    EXPECT_FALSE(atOne.fault);
}

// The formula multiplies u^3 by the extended 2/3 where FuncJ divides 2u^3 by 3: the extended
// results may differ by about an extended ulp of (2/3)u^3 <= 18, which is 2^-59. Rounding to
// double almost always hides it; near the zero of J, at u = -1.705, the double's ulp is finer.
TEST(FormulaJTest, AgreesWithFuncJAcrossTheSegment) {
    const Formula j = Parsed(kJText);
    int exact = 0;
    const int samples = 60001;
    for (int k = 0; k < samples; ++k) {
        // Each point is computed from its index, so rounding errors don't pile up along the 60001
        // samples; the last, k = 60000, lands at 3 to within rounding.
        const double u = -3 + k * 1e-4;
        const double expected = FuncJ(u);
        const double value = j.Value(u).value;
        exact += value == expected;
        const double ulp = std::nextafter(std::fabs(expected), INFINITY) - std::fabs(expected);
        // One ulp of the expected double is enough where J is large. Near the zero of J that ulp
        // shrinks towards nothing, so the floor of 2^-58, twice the 2^-59 estimated above, takes
        // over.
        EXPECT_LE(std::fabs(value - expected), std::max(ulp, 0x1p-58)) << u;
    }
    // Whole-number arithmetic gives 60001 * 99 / 100 = 59400, so at most 601 samples may differ in
    // the last place.
    EXPECT_GE(exact, samples * 99 / 100);
}

// A formula text, the decimal separator it is parsed with, the point u, the value expected there,
// and in read the text that Text() must give back.
struct ValueCase {
    const char* text;
    char separator;
    double u;
    double value;
    bool exact; // otherwise within 4 ulp
    const char* read;
};

void PrintTo(const ValueCase& c, std::ostream* out) {
    *out << c.text;
}

class FormulaGrammarTest : public ::testing::TestWithParam<ValueCase> {};

// The text is checked as well as the value because it shows how the operators were grouped, which
// a value at a single point can hide: u/2/4 must come back as (u/2)/4.
TEST_P(FormulaGrammarTest, ReadsTheValueAndTheText) {
    const ValueCase& c = GetParam();
    const Formula f = Parsed(c.text, c.separator);
    const FormulaValue value = f.Value(c.u);
    EXPECT_FALSE(value.fault);
    if (c.exact)
        EXPECT_EQ(value.value, c.value);
    else
        EXPECT_DOUBLE_EQ(value.value, c.value);
    EXPECT_EQ(f.Text(), c.read);
}

// Powers group from the right: 2^3^2 is 2^9 = 512, not 64. A leading minus binds more loosely than
// a power, so -2^2 is -4. An implied product ranks with division: 1/2u at 4 is (1/2)*4 = 2, not
// 1/8. The letter e is an exponent only when digits follow, with or without a sign: 2e3 is 2000,
// but 2e+u is 2*e + u. With ',' as separator a point is still accepted, and Text() keeps the mark
// that was typed. The signs U+2212 and U+00B7 are read as minus and times.
INSTANTIATE_TEST_SUITE_P(
    Texts, FormulaGrammarTest,
    ::testing::Values(
        ValueCase{"2^3^2", '.', 0, 512, true, "2^(3^2)"},
        ValueCase{"(2^3)^2", '.', 0, 64, true, "(2^3)^2"},
        ValueCase{"-2^2", '.', 0, -4, true, "-(2^2)"},
        ValueCase{"-u^2", '.', 3, -9, true, "-(u^2)"},
        ValueCase{"(-u)^2", '.', 3, 9, true, "(-u)^2"},
        ValueCase{"2^-1", '.', 0, 0.5, true, "2^-1"},
        ValueCase{"2^-u", '.', 2, 0.25, false, "2^-u"},
        ValueCase{"u^-1", '.', 4, 0.25, true, "u^-1"}, ValueCase{"u^0", '.', 7, 1, true, "u^0"},
        ValueCase{"2e3", '.', 0, 2000, true, "2e3"},
        ValueCase{"2E-3*u", '.', 1000, 2, false, "2E-3*u"},
        ValueCase{"2e", '.', 0, 5.43656365691809047, false, "2*e"},
        ValueCase{"2e+u", '.', 1, 6.43656365691809047, false, "2*e + u"},
        ValueCase{"1/2u", '.', 4, 2, true, "(1/2)*u"}, ValueCase{"3u", '.', 2, 6, true, "3*u"},
        ValueCase{"2(u+1)", '.', 2, 6, true, "2*(u + 1)"},
        ValueCase{"(u+1)(u\u22121)", '.', 3, 8, true, "(u + 1)*(u - 1)"},
        ValueCase{"2\u00B7u", '.', 3, 6, true, "2*u"},
        ValueCase{"2sin(u)", '.', 0.5, 0.95885107720840600054, false, "2*sin(u)"},
        ValueCase{"u^0,2", ',', 32, 2, false, "u^0,2"}, ValueCase{"2,5u", ',', 2, 5, true, "2,5*u"},
        ValueCase{"2.5u", ',', 2, 5, true, "2.5*u"}, ValueCase{".5u", '.', 2, 1, true, ".5*u"},
        ValueCase{"x^2 - x", '.', 3, 6, true, "x^2 - x"},
        ValueCase{"pi", '.', 0, 3.141592653589793, false, "pi"},
        ValueCase{"2pi", '.', 0, 6.283185307179586, false, "2*pi"},
        ValueCase{"lg(100)", '.', 0, 2, true, "lg(100)"},
        ValueCase{"log10(u)", '.', 1000, 3, true, "log10(u)"},
        ValueCase{"ln(u) + log(u)", '.', 1, 0, true, "ln(u) + log(u)"},
        ValueCase{"exp(u)", '.', 1, 2.718281828459045, false, "exp(u)"},
        ValueCase{"sqrt(u)", '.', 2, 1.4142135623730951, false, "sqrt(u)"},
        ValueCase{"abs(u)", '.', -2, 2, true, "abs(u)"},
        ValueCase{"ctg(u)", '.', 1, 0.64209261593433070301, false, "ctg(u)"},
        ValueCase{"tg(u) - tan(u)", '.', 1, 0, true, "tg(u) - tan(u)"},
        ValueCase{"cos(pi)", '.', 0, -1, true, "cos(pi)"},
        ValueCase{"2arcsin(1)", '.', 0, 3.141592653589793, false, "2*arcsin(1)"},
        ValueCase{"arccos(u)", '.', -1, 3.141592653589793, false, "arccos(u)"},
        ValueCase{"4arctg(1) - 4atan(u)", '.', 1, 0, true, "4*arctg(1) - 4*atan(u)"},
        ValueCase{"sh(u)+ch(u)", '.', 1, 2.718281828459045, false, "sh(u) + ch(u)"},
        ValueCase{"sinh(u)cosh(u)th(0)tanh(u)", '.', 1, 0, true, "sinh(u)*cosh(u)*th(0)*tanh(u)"},
        ValueCase{"u - (u - 1)", '.', 5, 1, true, "u - (u - 1)"},
        ValueCase{"u - u + 1", '.', 5, 1, true, "u - u + 1"},
        ValueCase{"u/(2u)", '.', 3, 0.5, true, "u/(2*u)"},
        ValueCase{"u/2/4", '.', 8, 1, true, "(u/2)/4"},
        ValueCase{"u*(u/2)", '.', 4, 8, true, "u*(u/2)"},
        ValueCase{"-(u+1)*2", '.', 1, -4, true, "-(u + 1)*2"},
        ValueCase{"2*-u", '.', 1, -2, true, "2*-u"}, ValueCase{"((u))", '.', 1.5, 1.5, true, "u"},
        ValueCase{"\t3 *  u ", '.', 2, 6, true, "3*u"},
        ValueCase{"2^u^2", '.', 2, 16, false, "2^(u^2)"},
        ValueCase{"sin(u)^2 + cos(u)^2", '.', 0, 1, true, "sin(u)^2 + cos(u)^2"}));

// Positions count from 1, in characters and not bytes: in the case with U+2212 and U+00B7 the '#'
// is the fourth character although six bytes precede it. Position 0 marks an error of the text as
// a whole, empty or too long.
struct ErrorCase {
    std::string text;
    char separator;
    std::size_t position;
    std::string message;
};

// Cut short because one of the texts is a million characters long and would flood the test's
// output.
void PrintTo(const ErrorCase& c, std::ostream* out) {
    *out << c.text.substr(0, 40);
}

class FormulaErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(FormulaErrorTest, RejectsWithThePositionAndTheMessage) {
    const ErrorCase& c = GetParam();
    const auto parsed = Formula::Parse(c.text, c.separator);
    ASSERT_TRUE(std::holds_alternative<FormulaError>(parsed));
    const FormulaError& error = std::get<FormulaError>(parsed);
    EXPECT_EQ(error.message, c.message);
    EXPECT_EQ(error.position, c.position);
}

// Builds the expected message from the same position that goes into the case, so the two can't
// disagree. The separator is fixed to '.', which is why "2,5" is an error at its comma; cases that
// need another separator or position 0 are written out as ErrorCase.
ErrorCase At(std::string text, std::size_t position, const std::string& what) {
    // appended piece by piece: where a text goes before a temporary string, GCC 12 warns falsely
    // of an overlapping copy
    std::string message = "Ошибка в формуле, позиция ";
    message += std::to_string(position);
    message += ": ";
    message += what;
    return {std::move(text), '.', position, std::move(message)};
}

// An operand missing at the end is reported one past the last character, so "2*" fails at 3. Names
// are taken whole: "2pix" complains of "pix", not of pi times x. Nesting is reported at the level
// that goes too deep: the 101st "sin(" starts at 4 * 100 + 1 = 401, and the 101st '^' of the chain
// of powers stands at 202. The two shorter texts over the length limit have 1001 characters each,
// one past it.
INSTANTIATE_TEST_SUITE_P(
    Texts, FormulaErrorTest,
    ::testing::Values(
        At("2*", 3, "ожидалось число, u или «(»"), At("()", 2, "ожидалось число, u или «(»"),
        At("u-*2", 3, "ожидалось число, u или «(»"), At("(u", 3, "ожидалась «)»"),
        At("sin(u", 6, "ожидалась «)»"), At("sinu", 1, "неизвестное имя «sinu»"),
        At("2pix", 2, "неизвестное имя «pix»"), At("2E", 2, "неизвестное имя «E»"),
        At("sin u", 5, "ожидалась «(» после «sin»"), At("cos", 4, "ожидалась «(» после «cos»"),
        At("log10", 6, "ожидалась «(» после «log10»"), At("u#", 2, "недопустимый символ «#»"),
        At("\u2212u\u00B7#", 4, "недопустимый символ «#»"),
        At("u\xff", 2, "недопустимый символ «\uFFFD»"), At("2,5", 2, "недопустимый символ «,»"),
        At("u\n", 2, "недопустимый символ «\n»"), At("+u", 1, "унарный плюс не допускается"),
        At("u^+2", 3, "унарный плюс не допускается"), At("(+1)", 2, "унарный плюс не допускается"),
        At("u**2", 3, "«**» не является степенью, пишите «^»"), At("u+x", 3, "в формуле и u, и x"),
        At("x u", 3, "в формуле и u, и x"), At("2 3", 3, "лишний символ «3»"),
        At("(u)2", 4, "лишний символ «2»"), At("u)", 2, "лишний символ «)»"),
        At("1e99999u", 1, "число вне допустимого диапазона"),
        At(Repeated("(", 101) + "u" + Repeated(")", 101), 101, "вложенность глубже 100"),
        At(Repeated("-", 101) + "u", 101, "вложенность глубже 100"),
        At(Repeated("sin(", 101) + "u" + Repeated(")", 101), 401, "вложенность глубже 100"),
        At(Repeated("u^", 101) + "u", 202, "вложенность глубже 100"),
        ErrorCase{"", '.', 0, "Ошибка в формуле: формула пуста"},
        ErrorCase{" \t ", ',', 0, "Ошибка в формуле: формула пуста"},
        ErrorCase{Repeated("u+", 500) + "u", '.', 0, "Ошибка в формуле: длиннее 1000 символов"},
        ErrorCase{Repeated("\u2212", 1000) + "u", '.', 0,
                  "Ошибка в формуле: длиннее 1000 символов"},
        ErrorCase{Repeated("(", 1000000), '.', 0, "Ошибка в формуле: длиннее 1000 символов"}));

TEST(FormulaLimitsTest, TheLongestAndDeepestFormulasRead) {
    // 499 pairs of two characters, then 'u' and a space, make exactly 1000 characters; the
    // trailing space counts towards the limit. At u = 1 the sum is 499 + 1 = 500.
    const Formula longest = Parsed(Repeated("u+", 499) + "u ");
    EXPECT_EQ(longest.Value(1).value, 500.0);
    const Formula deepest = Parsed(Repeated("(", 100) + "u" + Repeated(")", 100));
    EXPECT_EQ(deepest.Text(), "u");
    // An even number of minus signs cancels out, so the value is u itself. The next formula
    // reaches the same limit by mixing fifty minus signs with fifty parentheses.
    const Formula negations = Parsed(Repeated("-", 100) + "u");
    EXPECT_EQ(negations.Value(2).value, 2.0);
    const Formula nested = Parsed(Repeated("-(", 50) + "u" + Repeated(")", 50));
    EXPECT_EQ(nested.Value(2).value, 2.0);
}

TEST(FormulaLimitsTest, HostileTextsAreRejected) {
    // Mixed nesting beyond the cap at every length up to the limit.
    for (const char* piece : {"(", "-", "sin(", "2^", "-(", "\xe2"}) {
        // The text grows while another whole piece fits in 1000 bytes, which gives 1000 of "(" or
        // 250 of "sin(". The piece \xe2 is the lead byte of a three-byte UTF-8 character with
        // nothing valid after it, so it tests the decoding rather than the nesting.
        std::string text;
        while (text.size() + std::string(piece).size() <= 1000)
            text += piece;
        EXPECT_TRUE(std::holds_alternative<FormulaError>(Formula::Parse(text, ',')));
    }
}

// The fault expected from Value, Slope and Curvature in turn at u, with an empty optional for
// none. They are separate because a function may have a value where its derivative has none:
// sqrt(u) at 0 is 0, but its slope divides by that root.
struct FaultCase {
    const char* text;
    double u;
    std::optional<FaultKind> value;
    std::optional<FaultKind> slope;
    std::optional<FaultKind> curvature;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.text << " at " << c.u;
}

class FormulaFaultTest : public ::testing::TestWithParam<FaultCase> {};

// The flags are checked after each call, so a fault left pending by one evaluation can't pass for
// a fault of the next.
TEST_P(FormulaFaultTest, EachEvaluationReportsItsOwnFault) {
    const FaultCase& c = GetParam();
    const Formula f = Parsed(c.text);
    EXPECT_EQ(f.Value(c.u).fault, c.value);
    EXPECT_FALSE(platform::FloatingPointFaultPending());
    EXPECT_EQ(f.Slope(c.u).fault, c.slope);
    EXPECT_FALSE(platform::FloatingPointFaultPending());
    EXPECT_EQ(f.Curvature(c.u).fault, c.curvature);
    EXPECT_FALSE(platform::FloatingPointFaultPending());
}

constexpr auto kInvalid = FaultKind::InvalidOperation;
constexpr auto kZero = FaultKind::DivisionByZero;
constexpr auto kOverflow = FaultKind::Overflow;

// For 1e308u^2 at 1e-10 the value is 1e288 and the slope 2e298, but the curvature 2e308 exceeds
// the largest double, about 1.8e308. The second derivative of u^1.5 holds u^-0.5, which divides by
// zero at 0, while the value and slope are plain zeros. A negative base with a variable exponent
// is invalid even at u = 2, where the exponent happens to be whole. tanh(20000) must give its
// limit without a fault, although exp(20000) alone overflows.
INSTANTIATE_TEST_SUITE_P(
    Points, FormulaFaultTest,
    ::testing::Values(
        FaultCase{"ln(u)", 0, kZero, kZero, kZero},
        FaultCase{"ln(u)", -1, kInvalid, kInvalid, kInvalid}, FaultCase{"ln(u)", 1, {}, {}, {}},
        FaultCase{"sqrt(u)", -1, kInvalid, kInvalid, kInvalid},
        FaultCase{"sqrt(u)", 0, {}, kZero, kZero}, FaultCase{"1/u", 0, kZero, kZero, kZero},
        FaultCase{"u^-1", 0, kZero, kZero, kZero},
        FaultCase{"exp(u)", 20000, kOverflow, kOverflow, kOverflow},
        // Within the extended range, beyond the doubles.
        FaultCase{"exp(u)", 1000, kOverflow, kOverflow, kOverflow},
        FaultCase{"1e308u^2", 1e-10, {}, {}, kOverflow}, FaultCase{"u^1.5", 0, {}, {}, kZero},
        FaultCase{"u^0.5", 0, {}, kZero, kZero}, FaultCase{"u^u", 0, kZero, kZero, kZero},
        FaultCase{"(-1)^u", 2, kInvalid, kInvalid, kInvalid},
        FaultCase{"arccos(u)", 1, {}, kZero, kZero},
        FaultCase{"arcsin(u)", 2, kInvalid, kInvalid, kInvalid},
        FaultCase{"tanh(u)", 20000, {}, {}, {}}, FaultCase{"u + ln(0)", 1, kZero, kZero, kZero},
        FaultCase{"u*abs(u)", 0, {}, {}, {}}));

// At the zero of the base, a power rule that divided by the base or took its logarithm would fault
// or give 0/0. The derivatives must come out as 4 * 0^3 and 12 * 0^2 instead. At 3 the curvature
// is 12 * 2^2 = 48.
TEST(FormulaFaultTest, ZeroOfAnEvenPowerHasExactDerivatives) {
    const Formula f = Parsed("(u-1)^4");
    const FormulaCurvature curvature = f.Curvature(1);
    EXPECT_EQ(f.Value(1).value, 0.0);
    EXPECT_EQ(f.Slope(1).slope, 0.0);
    EXPECT_EQ(curvature.slope, 0.0);
    EXPECT_EQ(curvature.curvature, 0.0);
    EXPECT_FALSE(curvature.fault);
    EXPECT_EQ(f.Curvature(3).curvature, 48.0);
}

// For u^u the slope is u^u * (ln u + 1) and the curvature u^u * ((ln u + 1)^2 + 1/u), hence 1 and
// 2 at u = 1. The slope is checked from both Curvature and Slope, since each returns its own.
TEST(FormulaFaultTest, DerivativesOfTheFunctions) {
    struct Case {
        const char* text;
        double u;
        double slope;
        double curvature;
    };
    // f' and f'' worked out by hand at points where they are exact or nearly so.
    for (const Case& c :
         {Case{"sin(u)", 0, 1, 0}, Case{"cos(u)", 0, 0, -1}, Case{"exp(u)", 0, 1, 1},
          Case{"ln(u)", 1, 1, -1}, Case{"sqrt(u)", 4, 0.25, -0.03125}, Case{"tanh(u)", 0, 1, 0},
          Case{"arctg(u)", 1, 0.5, -0.5}, Case{"u^0.5", 4, 0.25, -0.03125},
          Case{"lg(u)", 1, 0.43429448190325176, -0.43429448190325176}, Case{"abs(u)", -2, -1, 0},
          Case{"u^u", 1, 1, 2}, Case{"1/u^2", -1, 2, 6}, Case{"sh(u) + ch(u)", 0, 1, 1}}) {
        const FormulaCurvature curvature = Parsed(c.text).Curvature(c.u);
        EXPECT_FALSE(curvature.fault) << c.text;
        EXPECT_NEAR(curvature.slope, c.slope, 1e-15) << c.text;
        EXPECT_NEAR(curvature.curvature, c.curvature, 1e-15) << c.text;
        EXPECT_NEAR(Parsed(c.text).Slope(c.u).slope, c.slope, 1e-15) << c.text;
    }
}

TEST(FormulaFaultTest, CallersFlagsAreClearedBeforeAndAfter) {
    const Formula f = Parsed("u + 1");
    // A flag raised by the caller must not be taken for a fault of this evaluation. It isn't put
    // back afterwards either: the flags are clear on return.
    std::feraiseexcept(FE_DIVBYZERO);
    EXPECT_FALSE(f.Value(1).fault);
    EXPECT_FALSE(platform::FloatingPointFaultPending());
}

// Unlike evaluation, parsing must leave the flags as it found them. ln(0) on its own would raise a
// division by zero, yet the caller's overflow is still the pending fault, and with clear flags
// beforehand none appears.
TEST(FormulaFaultTest, ParsingKeepsTheCallersFlags) {
    platform::ClearFloatingPointFaults();
    std::feraiseexcept(FE_OVERFLOW);
    Parsed("ln(0) + 2^3 + u");
    EXPECT_EQ(platform::PendingFault(), FaultKind::Overflow);
    platform::ClearFloatingPointFaults();
    Parsed("ln(0) + u");
    EXPECT_FALSE(platform::FloatingPointFaultPending());
}

// Both assignments overwrite a formula that already has a program, so leftovers of the old one
// would show: the slope at 2 is 4 for u^2 + 1 but 2 for the earlier 2u.
TEST(FormulaCopyTest, CopiesAndMovesEvaluateAlike) {
    const Formula original = Parsed("u^2 + 1");
    Formula copy = original;
    Formula moved = Parsed("u");
    moved = std::move(copy);
    Formula assigned = Parsed("2u");
    assigned = original;
    EXPECT_EQ(moved.Value(2).value, 5.0);
    EXPECT_EQ(assigned.Curvature(2).slope, 4.0);
    EXPECT_EQ(original.Text(), assigned.Text());
    // The copied-from formula is still whole, with its two steps u^2 and + 1.
    EXPECT_EQ(original.ProgramLength(), 2u);
}

} // namespace

} // namespace korvane
