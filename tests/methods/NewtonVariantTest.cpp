// SPDX-License-Identifier: GPL-3.0-or-later
// Newton's method on a student's function, held in its bracket [lo, hi]: on the variants of the
// course, with minimisers worked out apart from the program (mpmath, from the root of f' or at
// an end), at every Eps from 1E-1 to 1E-8; what holds at every recorded step; J with an Eps of
// its own.
#include "RecordingObserver.h"
#include "formula/Formula.h"
#include "methods/UNewtonMethod.h"
#include "platform/FloatingPoint.h"
#include "run/MethodTable.h"
#include "run/Objectives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace korvane {

namespace {

struct Variant {
    const char* name;
    const char* formula;
    double a;
    double b;
    // the minimiser on [a, b], from mpmath at 40 digits
    double minimiser;
};

const Variant kVariants[] = {
    // Newton's iteration alone leaves the segment on these, stops at a flat point that is no
    // minimum, or divides by f'' = 0
    {"exp_minus_u", "exp(-u)", 0, 5, 5},
    {"negative_lorentzian", "-1/(1+u^2)", -2, 10, 0},
    {"exp_minus_line", "exp(u)-5*u", -10, 50, 1.6094379124341003746},
    {"cube_inflection", "u^3", -0.1, 10, -0.1},
    {"quartic_flat_start", "(u-1)^4+u/10", -1, 3, 0.70759822617871339345},
    // minima inside
    {"square", "(u-2)^2", -2, 20, 2},
    {"quartic", "3*u^4+5*u^3-10*u^2+6*u", -4, 2, -2.1386333226541176728},
    {"exp_line", "exp(u)-2*u", -1, 3, 0.69314718055994530942},
    {"u_ln_u", "u*ln(u)", 0.1, 2, 0.3678794411714423216},
    {"u_sin_cos", "u*sin(u)+2*cos(u)", -6, -4, -4.4934094579090641753},
    {"minus_sin", "-sin(u)", 0, 3, 1.5707963267948966192},
    {"shifted_square", "(u+5)^2", -7, -4, -5},
    {"wide", "(u-3000)^2", -10000, 10000, 3000},
    {"u_minus_root", "u-2*sqrt(u)", 0, 4, 1},
    {"square_minus_ln", "u^2-4*ln(u)", 0.5, 5, 1.4142135623730950488},
    {"two_exps", "exp(u/2)+exp(-u)", -3, 3, 0.46209812037329687294},
    {"rational", "(u^2+1)/u", 0.2, 5, 1},
    {"cubic", "u^3-3*u", 0, 3, 1},
    {"tanh_exp", "tanh(5*u^2+3*u-2)+exp(u)", -1, 0, -0.69080678989674053319},
    {"logs", "(lg(u-2))^2+(lg(10-u))^2-u^0.2", 6, 9.9, 8.7269060983138157119},
    {"sin_line", "sin(u)+u/2", 3, 6, 4.1887902047863909846},
    {"flat_quartic", "u^4", -1, 2, 0},
    {"ln_over_u", "-ln(u)/u", 1, 10, 2.7182818284590452354},
    {"negative_exps", "exp(-u)+exp(2*u)", -5, -0.1, -0.23104906018664843647},
    {"near_the_left_end", "(u-0.005)^2", 0, 1, 0.005},
    {"u_exp_u", "u*exp(u)", -3, 1, -1},
    {"cosh_far_right", "cosh(u-7)", 5, 100, 7},
    {"sextic", "u^6-u", -2, 2, 0.69882711877157924523},
    // minima at an end
    {"ln_at_a", "ln(u)", 2, 10, 2},
    {"pole_left_of_a", "u^2+1/(u-2)", 2.5, 5, 2.5},
    {"slope_zero_at_a", "(u-1)^2", 1, 4, 1},
    {"slope_zero_at_b", "(u-3)^2", 0, 3, 3},
    {"root_at_a", "sqrt(u)", 0, 1, 0},
    {"exp_at_a", "exp(u)", -5, -1, -5},
    {"line_at_b", "-u", -3, -1, -1},
};

const long double kEps[] = {1e-1L, 1e-2L, 1e-3L, 1e-4L, 1e-5L, 1e-6L, 1e-7L, 1e-8L};

struct NewtonRun {
    double u = 0;
    std::int32_t steps = 0;
    bool faulted = false;
    RecordingObserver observer;
};

NewtonRun RunNewton(Objective& f, double a, double b, long double eps,
                    std::int64_t* evaluations = nullptr) {
    platform::ResetFloatingPoint();
    NewtonRun run;
    try {
        run.u = NewtonMethod(run.steps, a, b, f, MethodParams{eps, static_cast<double>(eps) / 10},
                             &run.observer);
    } catch (const ObjectiveFault&) {
        run.faulted = true;
    } catch (const platform::FloatingPointFault&) {
        run.faulted = true;
    }
    platform::ResetFloatingPoint();
    if (evaluations)
        *evaluations = run.observer.evaluations;
    return run;
}

NewtonRun RunVariant(const Variant& variant, long double eps) {
    std::variant<Formula, FormulaError> parsed = Formula::Parse(variant.formula, '.');
    EXPECT_TRUE(std::holds_alternative<Formula>(parsed)) << variant.formula;
    if (!std::holds_alternative<Formula>(parsed))
        return {};
    FormulaObjective f(std::get<Formula>(parsed), kMethodBudget);
    NewtonRun run = RunNewton(f, variant.a, variant.b, eps);
    EXPECT_EQ(run.observer.evaluations, f.Evaluations());
    return run;
}

bool In(double x, double a, double b) {
    return a <= x && x <= b;
}

// What holds at every record of a run on [a, b] whose minimiser is minimiser: every point in
// [a, b]; after the start, the bracket in [a, b], ordered, only shrinking, around the minimiser;
// Newton's point only where f'' > 0 and inside (lo, hi), else the midpoint; a stop test refuted
// only where a slope beside u contradicts it; and the end within Eps of the minimiser.
void ExpectSound(const NewtonRun& run, double a, double b, long double eps, double minimiser,
                 const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_FALSE(run.faulted);
    ASSERT_TRUE(run.observer.end);
    const MethodEnd end = *run.observer.end;
    EXPECT_TRUE(end == MethodEnd::SlopeSmall || end == MethodEnd::ShorterThanEps ||
                end == MethodEnd::MinimumAtSegmentEnd);
    // the rounding of the function's slope beside its minimiser
    const double slack = 1e-13 * std::fmax(1, std::fabs(minimiser));
    std::optional<double> lo;
    std::optional<double> hi;
    std::int32_t steps = 0;
    for (const RecordingObserver::Copy& copy : run.observer.records) {
        EXPECT_TRUE(In(copy.estimate, a, b)) << copy.estimate;
        for (const ValueRole role : {ValueRole::Iterate, ValueRole::NextIterate})
            if (const std::optional<double> x = ValueOf(copy, role)) {
                EXPECT_TRUE(In(*x, a, b)) << *x;
            }
        const std::optional<double> low = ValueOf(copy, ValueRole::BracketLow);
        const std::optional<double> high = ValueOf(copy, ValueRole::BracketHigh);
        const bool iteration = copy.phase == Phase::Step || copy.phase == Phase::StopCheck ||
                               copy.phase == Phase::StopTest;
        EXPECT_EQ(iteration, low && high);
        if (!low || !high)
            continue;
        EXPECT_LE(a, *low);
        EXPECT_LE(*low, *high);
        EXPECT_LE(*high, b);
        EXPECT_EQ(copy.length, static_cast<long double>(*high) - *low);
        if (lo) {
            EXPECT_GE(*low, *lo);
            EXPECT_LE(*high, *hi);
        }
        lo = low;
        hi = high;
        EXPECT_LE(*lo, minimiser + slack);
        EXPECT_GE(*hi, minimiser - slack);
        const std::optional<double> u = ValueOf(copy, ValueRole::Iterate);
        const std::optional<double> slope = ValueOf(copy, ValueRole::Slope);
        ASSERT_TRUE(u);
        if (copy.phase == Phase::Step) {
            ++steps;
            EXPECT_LT(*lo, *hi);
            const std::optional<double> curvature = ValueOf(copy, ValueRole::Curvature);
            const std::optional<double> next = ValueOf(copy, ValueRole::NextIterate);
            ASSERT_TRUE(slope && curvature && next);
            EXPECT_EQ(copy.estimate, *next);
            if (copy.rule == Rule::NewtonStep) {
                // no step divides by f'' <= 0
                EXPECT_GT(*curvature, 0);
                EXPECT_LT(*lo, *next);
                EXPECT_LT(*next, *hi);
                const long double newton = *u - static_cast<long double>(*slope) / *curvature;
                EXPECT_LE(std::fabs(*next - newton), std::fabs(newton) * 0x1p-52L);
            } else {
                EXPECT_EQ(copy.rule, Rule::BracketMidpoint);
                EXPECT_EQ(*next, static_cast<double>((*lo + static_cast<long double>(*hi)) / 2));
            }
        }
        if (copy.phase == Phase::StopCheck || copy.rule == Rule::SlopeSmallConfirmed) {
            const std::optional<double> left = ValueOf(copy, ValueRole::SlopeLeft);
            const std::optional<double> right = ValueOf(copy, ValueRole::SlopeRight);
            ASSERT_TRUE(slope && left && right);
            EXPECT_LE(std::fabs(*slope), eps);
            const bool confirmed = *left <= 0 && 0 <= *right;
            EXPECT_EQ(confirmed, copy.rule == Rule::SlopeSmallConfirmed);
            EXPECT_EQ(copy.phase, confirmed ? Phase::StopTest : Phase::StopCheck);
        }
    }
    ASSERT_FALSE(run.observer.records.empty());
    const RecordingObserver::Copy& last = run.observer.records.back();
    EXPECT_EQ(last.phase, Phase::StopTest);
    EXPECT_EQ(last.estimate, run.u);
    EXPECT_EQ(steps, run.steps);
    if (end == MethodEnd::MinimumAtSegmentEnd) {
        EXPECT_TRUE(run.u == a || run.u == b);
        EXPECT_EQ(last.rule, run.u == a ? Rule::BracketAtLeftEnd : Rule::BracketAtRightEnd);
    }
    if (end == MethodEnd::ShorterThanEps) {
        EXPECT_EQ(last.rule, Rule::BracketShort);
        EXPECT_LT(last.length, eps);
    }
    EXPECT_LE(std::fabs(run.u - minimiser), eps) << run.u;
}

class NewtonVariants : public ::testing::TestWithParam<std::tuple<std::size_t, long double>> {
protected:
    const Variant& TheVariant() const { return kVariants[std::get<0>(GetParam())]; }
    long double Eps() const { return std::get<1>(GetParam()); }
};

TEST_P(NewtonVariants, StaysInTheSegmentAndEndsWithinEpsOfTheMinimiser) {
    const Variant& v = TheVariant();
    const NewtonRun run = RunVariant(v, Eps());
    ExpectSound(run, v.a, v.b, Eps(), v.minimiser, v.formula);
}

std::string
VariantName(const ::testing::TestParamInfo<std::tuple<std::size_t, long double>>& info) {
    const int digits =
        static_cast<int>(std::lround(-std::log10(static_cast<double>(std::get<1>(info.param)))));
    return std::string(kVariants[std::get<0>(info.param)].name) + "_eps1e_" +
           std::to_string(digits);
}

INSTANTIATE_TEST_SUITE_P(EveryVariantAndEps, NewtonVariants,
                         ::testing::Combine(::testing::Range<std::size_t>(0, std::size(kVariants)),
                                            ::testing::ValuesIn(kEps)),
                         VariantName);

const Variant& Named(const std::string& name) {
    for (const Variant& variant : kVariants)
        if (name == variant.name)
            return variant;
    throw std::invalid_argument(name);
}

TEST(NewtonVariantTest, AMinimumAtAnEndIsThatEndExactlyAndSaysSo) {
    for (const char* name : {"exp_minus_u", "cube_inflection", "ln_at_a", "pole_left_of_a",
                             "root_at_a", "exp_at_a", "line_at_b"})
        for (const long double eps : kEps) {
            const Variant& v = Named(name);
            const NewtonRun run = RunVariant(v, eps);
            EXPECT_EQ(run.observer.end, MethodEnd::MinimumAtSegmentEnd) << name << " " << eps;
            EXPECT_EQ(run.u, v.minimiser) << name << " " << eps;
        }
    EXPECT_EQ(std::string(EndText(MethodCard(MethodId::Newton), MethodEnd::MinimumAtSegmentEnd)),
              "минимум на конце отрезка");
}

TEST(NewtonVariantTest, AFlatPointThatIsNoMinimumDoesNotEndIt) {
    // u^3 is flat at 0, where its slope is below any Eps; the slope beside it, at -Eps/2, is
    // positive still
    const NewtonRun run = RunVariant(Named("cube_inflection"), 1e-2L);
    EXPECT_TRUE(run.observer.Has(Rule::SlopeSmallUnconfirmed));
    EXPECT_FALSE(run.observer.Has(Rule::SlopeSmallConfirmed));
    for (const RecordingObserver::Copy& copy : run.observer.records)
        if (copy.phase == Phase::StopCheck) {
            EXPECT_GT(*ValueOf(copy, ValueRole::SlopeLeft), 0);
        }
    EXPECT_EQ(run.u, -0.1);
}

TEST(NewtonVariantTest, AStartWhereTheCurvatureIsZeroTakesTheMidpoint) {
    // the reduced segment of [-1, 3] has its midpoint at 1 exactly, where f'' = 12(u - 1)^2 = 0
    const NewtonRun run = RunVariant(Named("quartic_flat_start"), 1e-3L);
    const RecordingObserver::Copy* first = nullptr;
    for (const RecordingObserver::Copy& copy : run.observer.records)
        if (copy.phase == Phase::Step) {
            first = &copy;
            break;
        }
    ASSERT_TRUE(first);
    EXPECT_EQ(*ValueOf(*first, ValueRole::Iterate), 1.0);
    EXPECT_EQ(*ValueOf(*first, ValueRole::Curvature), 0.0);
    EXPECT_EQ(first->rule, Rule::BracketMidpoint);
    EXPECT_EQ(*ValueOf(*first, ValueRole::BracketHigh), 1.0);
}

TEST(NewtonVariantTest, ANegativeCurvatureOrAStepOutOfTheBracketTakesTheMidpoint) {
    // -1/(1 + u^2) is concave beyond |u| = 1/sqrt(3): Newton's step goes the wrong way there
    const NewtonRun concave = RunVariant(Named("negative_lorentzian"), 1e-3L);
    bool concaveMidpoint = false;
    for (const RecordingObserver::Copy& copy : concave.observer.records)
        if (copy.rule == Rule::BracketMidpoint && *ValueOf(copy, ValueRole::Curvature) <= 0)
            concaveMidpoint = true;
    EXPECT_TRUE(concaveMidpoint);
    EXPECT_EQ(concave.observer.end, MethodEnd::SlopeSmall);
    // exp(u) - 5u far right of ln 5: each of Newton's steps is short of it, and the first from
    // the left overshoots the bracket
    const NewtonRun overshoot = RunVariant(Named("exp_minus_line"), 1e-3L);
    bool outOfBracket = false;
    for (const RecordingObserver::Copy& copy : overshoot.observer.records)
        if (copy.rule == Rule::BracketMidpoint && *ValueOf(copy, ValueRole::Curvature) > 0)
            outOfBracket = true;
    EXPECT_TRUE(outOfBracket);
}

TEST(NewtonVariantTest, ALineHasNoCurvatureAndIsNotDividedByIt) {
    // f'' = 0 everywhere: every step is a midpoint, and the bracket closes on the lower end
    const Variant& v = Named("line_at_b");
    for (const long double eps : kEps) {
        const NewtonRun run = RunVariant(v, eps);
        EXPECT_FALSE(run.observer.Has(Rule::NewtonStep));
        EXPECT_EQ(run.u, -1.0);
        // the reduced segment, 2 (sqrt 5 - 2) long, halved at each slope, and a step after each
        // halving that leaves it no shorter than Eps
        const double halvings = std::log2(2 * (std::sqrt(5.0) - 2) / static_cast<double>(eps));
        EXPECT_EQ(run.steps, static_cast<std::int32_t>(std::floor(halvings))) << eps;
    }
}

TEST(NewtonVariantTest, AnEpsBelowTheSpacingOfTheDoublesEndsNextToTheMinimiser) {
    // at 10^6 the doubles are 1.2E-10 apart: the bracket cannot become shorter than Eps
    const Variant line{"line", "u", 1e6, 1e6 + 1, 1e6};
    const NewtonRun run = RunVariant(line, 1e-12L);
    ASSERT_FALSE(run.faulted);
    ASSERT_TRUE(run.observer.end);
    EXPECT_TRUE(*run.observer.end == MethodEnd::MinimumAtSegmentEnd ||
                *run.observer.end == MethodEnd::PointsUnchanged);
    EXPECT_LE(run.u - 1e6, 0x1p-33);
    EXPECT_GE(run.u, 1e6);
    EXPECT_LT(run.steps, 100);
}

// J with an Eps of its own takes the same path as a student's function.
struct JSegment {
    double a;
    double b;
    // J' = (5u^2 + 3)(u^2 - 1): J falls up to 1 and rises after it
    double minimiser;
};

TEST(NewtonVariantTest, JWithAnEpsOfItsOwnStaysInTheSegment) {
    const JSegment segments[] = {{0.44, 3, 1},         {2, 3, 2},          {0.6, 0.7, 0.7},
                                 {0.9, 1.1, 1},        {0.44, 1e6, 1},     {5000, 6000, 5000},
                                 {0.44, 0.449, 0.449}, {1, 2, 1},          {0.44, 1, 1},
                                 {0.5, 0.9, 0.9},      {0.999, 1.0003, 1}, {1.5, 40, 1.5}};
    for (const long double eps : {1e-3L, 1e-2L, 1e-6L})
        for (const JSegment& segment : segments) {
            JObjective j(kMethodBudget);
            const NewtonRun run = RunNewton(j, segment.a, segment.b, eps);
            ExpectSound(run, segment.a, segment.b, eps, segment.minimiser,
                        "J on [" + std::to_string(segment.a) + ", " + std::to_string(segment.b) +
                            "] at Eps " + std::to_string(static_cast<double>(eps)));
        }
}

TEST(NewtonVariantTest, JAtEps1E3OnTheDefaultSegmentConvergesInAFewSteps) {
    JObjective j(kMethodBudget);
    const NewtonRun run = RunNewton(j, 0.44, 3, 1e-3L);
    EXPECT_EQ(run.observer.end, MethodEnd::SlopeSmall);
    EXPECT_LE(std::fabs(run.u - 1), 1e-3 / 2);
    EXPECT_LE(run.steps, 4);
}

} // namespace

} // namespace korvane
