// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/VariantRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

namespace {

// Course variants of the kinds labs hand out, each run as a student types it: every method has to
// end without a fault at a point of [a; b] within Eps of the true minimiser u*, and the parabola
// and Brent methods with no more than 3 times the golden section's evaluations and 10 more.
//
// u* was worked out apart from the program, with mpmath at 60 digits: the lowest of f at 20001
// equally spaced points and the ends, refined by 220 bisections on the sign of mpmath's numerical
// f′ between the neighbours of that point (an end where the lowest value lies there and f′ points
// out of the segment); the same script counted the changes of sign of f′ on that grid, at most
// one, from − to +, on every row but the last.
//
// The test takes Eps itself as the tolerance, with no slack: each Eps is one that doubles can
// decide at that minimum. Halving and the golden section compare values a distance of about δ =
// Eps/10 apart, and the parabola method tests x2 ± Eps/2, so the difference f″·Eps²/20 must stand
// clear of the rounding of f, a few units of 2^-52·|f(u*)|: Eps 1E-7 and 1E-8 appear only where
// f(u*) = 0 and f is computed to its own relative precision there, or where u* is an end at which
// f′ is not 0.
struct CourseVariant {
    const char* name;
    const char* formula;
    const char* a;
    const char* b;
    const char* eps;
    double minimiser;
    // not unimodal: searched only when asked; the minimiser the errors are taken from, the ends
    // without a fault and the bounds of the segment are asserted, not the distance from u*, since
    // a method may settle in another valley
    bool anyway = false;
};

void PrintTo(const CourseVariant& variant, std::ostream* out) {
    *out << variant.formula << " on [" << variant.a << "; " << variant.b << "], Eps "
         << variant.eps;
}

const CourseVariant kCourseVariants[] = {
    // the variants that the program was seen to get wrong
    {"SquareStartPointRightOfB", "(u + 5)^2", "-7", "-4", "1E-3", -5.0},
    {"SquareStartPointLeftOfA", "(u + 5)^2", "6", "9,9", "1E-3", 6.0},
    {"SquareWithMinimumOnTheGrid", "(u + 5)^2", "-6", "-4", "1E-4", -5.0},
    {"PoleLeftOfAWhereBIsTwiceA", "u^2 + 1/(u - 2)", "2,5", "5", "1E-4", 2.5},
    {"MinusSineAtASmallEps", "-sin(u)", "0", "3", "1E-6", 1.5707963267948966192},
    {"LogarithmRisingFromA", "ln(u)", "2", "10", "1E-4", 2.0},
    {"USinUPlusTwoCosU", "u*sin(u) + 2cos(u)", "-6", "-4", "1E-4", -4.4934094579090641753},
    {"ULnU", "u*ln(u)", "0,1", "2", "1E-5", 0.3678794411714423216},
    {"DecayingExponential", "exp(-u)", "0", "5", "1E-3", 5.0},
    {"NegativeLorentzian", "-1/(1 + u^2)", "-2", "10", "1E-3", 0.0},
    {"ExponentialMinusLineOnAWideSegment", "exp(u) - 5u", "-10", "50", "1E-3",
     1.6094379124341003746},
    {"CubeRisingFromA", "u^3", "-0,1", "10", "1E-3", -0.1},
    {"QuarticWithZeroCurvatureAtTheStart", "(u - 1)^4 + u/10", "-1", "3", "1E-3",
     0.70759822617871339345},
    // polynomials
    {"QuadraticAtEps1E1", "u^2 - 6u + 13", "0", "10", "0,1", 3.0},
    {"QuadraticWithANegativeMinimiser", "2u^2 + 3u - 1", "-3", "3", "0,01", -0.75},
    {"QuarticPlusQuadratic", "u^4 + u^2 - 4u", "0", "2", "1E-3", 0.83512234848136651429},
    {"QuarticWithAFlatPointBeforeIt", "u^4 - 4u^3 + 6", "1", "5", "1E-5", 3.0},
    {"SexticPolynomial", "u^6 + u^2 - u", "0", "1", "1E-6", 0.44666357192217165817},
    {"FlatQuartic", "(u - 1)^4", "-1", "2", "1E-4", 1.0},
    {"CentredSquareInX", "x^2 - 2x", "-2", "4", "0,01", 1.0},
    {"DecimalCoefficients", "0,5u^2 - 0,7u", "0", "5", "0,01", 0.7},
    // f′ = 0 at an end, and b = 2a (or a = 2b)
    {"SlopeZeroAtB", "(u - 2)^2", "-1", "2", "1E-4", 2.0},
    {"SlopeZeroAtA", "(u - 2)^2", "2", "5", "1E-6", 2.0},
    {"SlopeZeroAtAWhereBIsTwiceA", "(u - 3)^2 + 1", "3", "6", "1E-3", 3.0},
    {"MidpointWhereBIsTwiceA", "(u - 1,5)^2", "1", "2", "1E-4", 1.5},
    {"MidpointWhereAIsTwiceB", "(u + 3)^2", "-4", "-2", "1E-5", -3.0},
    {"SlopeZeroAtBWhereBIsTwiceA", "u + 1/u", "0,5", "1", "1E-5", 1.0},
    // rational functions
    {"SquarePlusHyperbola", "u^2 + 16/u", "1", "4", "1E-4", 2.0},
    {"HyperbolaPlusLine", "1/u + u/4", "1", "5", "0,01", 2.0},
    {"QuadraticOverLine", "(u^2 + 1)/(u + 2)", "-1", "3", "1E-5", 0.23606797749978969641},
    {"LineOverQuadraticOnANegativeSegment", "u/(u^2 + 1)", "-5", "0", "1E-4", -1.0},
    {"SquareOverLineAtEps1E7", "(u - 1)^2/(u + 1)", "0", "4", "1E-7", 1.0},
    {"QuadraticOverQuadratic", "(u^2 - u + 1)/(u^2 + u + 1)", "0", "3", "1E-6", 1.0},
    // exp, ln, sin, sqrt and their mixes
    {"TwoExponentials", "exp(u) + exp(-2u)", "-1", "1", "1E-6", 0.23104906018664843647},
    {"UExpU", "u*exp(u)", "-3", "0", "1E-5", -1.0},
    {"SquareTimesExponentialAtEps1E8", "u^2*exp(-u)", "-1", "1", "1E-8", 0.0},
    {"ExponentialOfASquare", "exp(u^2)", "-1", "2", "1E-5", 0.0},
    {"SquarePlusExponential", "u^2 + exp(-u)", "-1", "2", "1E-3", 0.35173371124919582602},
    {"ExponentialOnANegativeSegment", "exp(-u) + 2u", "-3", "-0,1", "1E-6",
     -0.69314718055994530942},
    {"ExponentialMinusLineAtEps1E1", "exp(u) - 3u", "0", "3", "0,1", 1.0986122886681096914},
    {"RootPlusHyperbola", "sqrt(u) + 1/u", "0,5", "4", "1E-4", 1.5874010519681994748},
    {"LineMinusRoot", "u - 2sqrt(u)", "0,25", "9", "1E-3", 1.0},
    {"HyperbolicRootMinusLine", "sqrt(u^2 + 1) - u/2", "-2", "3", "1E-5", 0.57735026918962576451},
    {"SquaredLogarithmAtEps1E8", "(ln(u))^2", "0,5", "3", "1E-8", 1.0},
    {"LineMinusLogarithm", "u - ln(u)", "0,2", "5", "1E-6", 1.0},
    {"SquareMinusLogarithm", "u^2 - ln(u)", "0,1", "2", "1E-6", 0.7071067811865475244},
    {"SinePlusCosine", "sin(u) + cos(u)", "2", "6", "1E-3", 3.9269908169872415481},
    {"CosineAtASmallEps", "cos(u)", "2", "5", "1E-6", 3.1415926535897932385},
    {"SquarePlusSine", "u^2 + 10sin(u)", "-3", "1", "1E-4", -1.3064400083695109598},
    {"HyperbolicCosineMinusLine", "ch(u) - u", "-1", "3", "1E-5", 0.88137358701954302523},
    {"AbsoluteValueWithAKink", "abs(u - 1,3) + 0,5u", "0", "3", "1E-4", 1.3},
    // wide and negative segments
    {"SquareOnAWideSegment", "(u - 300)^2", "-1000", "1000", "1E-3", 300.0},
    {"SquarePlusHyperbolaOnAWideSegment", "u^2/1000 + 1000/u", "1", "1000", "0,01",
     79.370052598409973738},
    {"SquareOnAWideNegativeSegment", "(u + 1000)^2", "-5000", "-100", "1E-4", -1000.0},
    // monotone: the minimum at an end where f′ is not 0, decidable at any Eps
    {"RisingCubicAtEps1E8", "u^3 + u", "-2", "1", "1E-8", -2.0},
    {"FallingRootAtEps1E7", "5 - sqrt(u)", "1", "9", "1E-7", 9.0},
    {"FallingArctangent", "-arctg(u)", "-1", "3", "1E-3", 3.0},
    // three valleys: the lowest one, 3π/2, is the minimiser the errors are taken from
    {"SineWithThreeValleysSearchedAnyway", "sin(u)", "0", "10", "1E-4", 4.7123889803846898577,
     true},
};

std::string CaseName(const ::testing::TestParamInfo<CourseVariant>& info) {
    return info.param.name;
}

constexpr std::string_view kGoldenHeader = "Метод \"золотого сечения\"";
constexpr std::string_view kParabolaHeader = "Метод парабол";
constexpr std::string_view kBrentHeader = "Метод Брента";

std::int64_t EvaluationCount(const ColumnResult& column) {
    const Evaluations& counted = column.trace->evaluations;
    return counted.j + counted.dj + counted.d2j;
}

// "a division by zero in f″ at u = 1", for a failure's message
std::string FaultText(const ColumnResult& column) {
    std::string text = "a fault";
    if (column.fault)
        text = *column.fault == platform::FaultKind::InvalidOperation ? "an invalid operation"
               : *column.fault == platform::FaultKind::DivisionByZero ? "a division by zero"
                                                                      : "an overflow";
    if (column.faultIn)
        text += *column.faultIn == Evaluation::J    ? " in f"
                : *column.faultIn == Evaluation::DJ ? " in f′"
                                                    : " in f″";
    std::ostringstream where;
    if (column.faultAt)
        where << " at u = " << std::setprecision(17) << *column.faultAt;
    return text + where.str();
}

const ColumnResult* Column(const RunResult& run, std::string_view header) {
    const auto found =
        std::find_if(run.columns.begin(), run.columns.end(),
                     [&](const ColumnResult& c) { return c.method->header == header; });
    return found == run.columns.end() ? nullptr : &*found;
}

// A formula's run, traced, with every method a run can hold.
class VariantRunFixture : public ::testing::Test {
protected:
    PlainInputTexts inputs{"", ""};
    PlainResultTable table;
    PlainReport report;
    PlainMessageOutput messages;

    RunResult Run(const std::string& function, const char* a, const char* b, const char* eps,
                  bool anyway) {
        inputs.a = a;
        inputs.b = b;
        SearchRunIO io{inputs, table, report, messages, ',', true};
        // the methods beside the window's four as well
        io.methods = kStudyWindowMethods;
        return VariantRun(io, {function, eps, "", anyway});
    }
};

class CourseVariantTest : public VariantRunFixture,
                          public ::testing::WithParamInterface<CourseVariant> {};

TEST_P(CourseVariantTest, EveryMethodEndsWithinEpsOfTheMinimiser) {
    const CourseVariant& variant = GetParam();
    const RunResult run = Run(variant.formula, variant.a, variant.b, variant.eps, variant.anyway);
    ASSERT_EQ(run.end, RunEnd::AllMethodsDone) << (report.lines.size() > 1 ? report.lines[1] : "");
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_TRUE(run.searched);
    const Segment segment = *run.searched;
    ASSERT_TRUE(run.reference);
    EXPECT_NEAR(*run.reference, variant.minimiser,
                1e-9 * std::max(1.0, std::fabs(variant.minimiser)));

    ASSERT_EQ(run.columns.size(), 6u);
    const long double eps = run.params.eps;
    for (const ColumnResult& column : run.columns) {
        const std::string method = column.method->header;
        ASSERT_TRUE(column.trace) << method;
        EXPECT_FALSE(column.failedAt) << method << " faulted: " << FaultText(column);
        if (!column.u)
            continue;
        const double u = *column.u;
        EXPECT_GE(u, segment.a) << method;
        EXPECT_LE(u, segment.b) << method;
        if (variant.anyway)
            continue;
        const long double error = std::fabs(static_cast<long double>(u) - variant.minimiser);
        EXPECT_LE(error, eps) << method << ": u = " << u << ", |u - u*| = " << error << " = "
                              << error / eps << " Eps";
    }

    const ColumnResult* golden = Column(run, kGoldenHeader);
    const ColumnResult* parabolas = Column(run, kParabolaHeader);
    const ColumnResult* brent = Column(run, kBrentHeader);
    ASSERT_TRUE(golden);
    ASSERT_TRUE(parabolas);
    ASSERT_TRUE(brent);
    const std::int64_t bound = 3 * EvaluationCount(*golden) + 10;
    EXPECT_LE(EvaluationCount(*parabolas), bound) << kParabolaHeader;
    EXPECT_LE(EvaluationCount(*brent), bound) << kBrentHeader;
}

INSTANTIATE_TEST_SUITE_P(CourseVariants, CourseVariantTest, ::testing::ValuesIn(kCourseVariants),
                         CaseName);

// Variants that the check has to flag instead of searching: poles, gaps in the domain, and
// functions with more than one valley or a maximum. Each names the beginning of the report's
// line that says why; a pole that falls exactly on one of the check's 201 points also leaves f
// uncomputable there, and either line flags it.
struct FlaggedVariant {
    const char* name;
    const char* formula;
    const char* a;
    const char* b;
    std::vector<std::string> lines;
};

void PrintTo(const FlaggedVariant& variant, std::ostream* out) {
    *out << variant.formula << " on [" << variant.a << "; " << variant.b << "]";
}

std::string Discontinuous(const char* ends) {
    return std::string("На промежутке ") + ends + " функция, по-видимому, разрывна около u ≈ ";
}

std::string Undefined(const char* ends, const char* points) {
    return std::string("На промежутке ") + ends + " функция не определена: не вычисляется в " +
           points + " (около u ≈ ";
}

std::string NotUnimodal(const char* ends) {
    return std::string("На промежутке ") + ends + " функция, по-видимому, не унимодальна";
}

const FlaggedVariant kFlaggedVariants[] = {
    // the pole at 2 is the check's point 100
    {"PoleOnASample",
     "1/(u - 2)",
     "1",
     "3",
     {Discontinuous("[1,00; 3,00]"), Undefined("[1,00; 3,00]", "1 точке")}},
    {"PoleBetweenSamples", "1/(u - 2)", "1", "3,001", {Discontinuous("[1,00; 3,00]")}},
    // the pole at 1 is the check's point 40
    {"PowerOverLogarithm",
     "x^4/ln(x)",
     "0,5",
     "3",
     {Discontinuous("[0,50; 3,00]"), Undefined("[0,50; 3,00]", "1 точке")}},
    {"PowerOverLogarithmPoleBetweenSamples",
     "x^4/ln(x)",
     "0,6",
     "3",
     {Discontinuous("[0,60; 3,00]")}},
    // π/2 lies between the check's points 104 and 105
    {"TangentAcrossItsPole", "tg(u)", "0", "3", {Discontinuous("[0,00; 3,00]")}},
    // x ≤ 2 at the points 0 to 22
    {"LogarithmLeftOfItsDomain", "lg(x - 2)", "1", "9,9", {Undefined("[1,00; 9,90]", "23 точках")}},
    // u < 0 at the points 0 to 39; at 0 f is 0, and only f′ fails
    {"RootLeftOfItsDomain", "sqrt(u)", "-1", "4", {Undefined("[-1,00; 4,00]", "40 точках")}},
    // u^2 ≤ 1 at the points 0 to 66
    {"LogarithmWithAGap", "ln(u^2 - 1)", "0", "3", {Undefined("[0,00; 3,00]", "67 точках")}},
    {"SineWithThreeValleys", "sin(u)", "0", "10", {NotUnimodal("[0,00; 10,00]")}},
    {"DoubleWell", "u^4 - 2u^2", "-2", "2", {NotUnimodal("[-2,00; 2,00]")}},
    {"Maximum", "-(u - 1)^2", "-1", "3", {NotUnimodal("[-1,00; 3,00]")}},
};

std::string FlaggedName(const ::testing::TestParamInfo<FlaggedVariant>& info) {
    return info.param.name;
}

class FlaggedVariantTest : public VariantRunFixture,
                           public ::testing::WithParamInterface<FlaggedVariant> {};

TEST_P(FlaggedVariantTest, TheCheckSaysWhyAndTheMethodsRunOnlyWhenAsked) {
    const FlaggedVariant& variant = GetParam();
    const RunResult run = Run(variant.formula, variant.a, variant.b, "", false);
    EXPECT_EQ(run.end, RunEnd::NotUnimodal);
    EXPECT_TRUE(run.columns.empty());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(report.shown);
    ASSERT_GE(report.lines.size(), 2u);
    const std::string line = report.lines[1];
    EXPECT_TRUE(std::any_of(variant.lines.begin(), variant.lines.end(),
                            [&](const std::string& start) { return line.starts_with(start); }))
        << line;
    for (const MethodDescription& method : AllMethods())
        EXPECT_EQ(table.Cell(method.column, 1), "") << method.header;

    const RunResult anyway = Run(variant.formula, variant.a, variant.b, "", true);
    EXPECT_EQ(anyway.end, RunEnd::AllMethodsDone);
    EXPECT_GE(anyway.columns.size(), 5u);
    ASSERT_GE(report.lines.size(), 2u);
    EXPECT_EQ(report.lines[1], line);
}

INSTANTIATE_TEST_SUITE_P(FlaggedVariants, FlaggedVariantTest, ::testing::ValuesIn(kFlaggedVariants),
                         FlaggedName);

} // namespace

} // namespace korvane
