// SPDX-License-Identifier: GPL-3.0-or-later
// The parabola method on a variant: course functions whose minimisers were found apart from the
// program (by mpmath at 40 digits: the root of f' where f' changes sign on the segment, else the
// lower end; parabola_variant_minimisers.py beside this file), with what must hold at every
// recorded step.
#include "TestObjective.h"

#include "methods/UGoldenSection.h"
#include "methods/UParabolas.h"
#include "platform/FloatingPoint.h"
#include "run/MethodTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

namespace {

const MethodDescription& Parabola() {
    return MethodCard(MethodId::Parabola);
}

std::optional<double> ValueOf(const StepRecord& record, ValueRole role) {
    for (const RoleValue& value : record.values)
        if (value.role == role)
            return value.value;
    return std::nullopt;
}

// The distance from x to the next double above it.
double Spacing(double x) {
    return std::nextafter(x, HUGE_VAL) - x;
}

// Checks at every record what the method keeps: x1 < x2 < x3 inside [a; b], x2 the point it
// would return; at a start-up test the values of the points, with [x1; x3] at most two thirds
// of the one before; at a step the values it started from are those at the points of the record
// before (each point evaluated once), f(x2) is not above f(x1) and f(x3) after it, x3 - x1 has
// shrunk, and the step evaluated at most two new points. The values are computed here apart
// from the method.
class CheckingObserver : public MethodObserver {
public:
    CheckingObserver(double a, double b, std::function<double(double)> f)
        : a_(a), b_(b), f_(std::move(f)) {}

    void Evaluated(Evaluation kind) override {
        EXPECT_EQ(kind, Evaluation::J);
        ++evaluations;
        ++sinceRecord_;
    }

    void Record(const StepRecord& record) override {
        const std::optional<double> x1 = ValueOf(record, ValueRole::X1);
        const std::optional<double> x2 = ValueOf(record, ValueRole::X2);
        const std::optional<double> x3 = ValueOf(record, ValueRole::X3);
        ASSERT_TRUE(x1 && x2 && x3);
        EXPECT_LE(a_, *x1);
        EXPECT_LT(*x1, *x2);
        EXPECT_LT(*x2, *x3);
        EXPECT_LE(*x3, b_);
        EXPECT_EQ(record.length, static_cast<long double>(*x3) - *x1);
        EXPECT_EQ(record.estimate, *x2);
        switch (record.phase) {
        case Phase::Start:
            EXPECT_EQ(*x1, a_);
            EXPECT_EQ(*x3, b_);
            EXPECT_EQ(sinceRecord_, 0);
            break;
        case Phase::StartUpNarrowing:
            ++startUpTests;
            EXPECT_EQ(ValueOf(record, ValueRole::FX1), f_(*x1));
            EXPECT_EQ(ValueOf(record, ValueRole::FX2), f_(*x2));
            EXPECT_EQ(ValueOf(record, ValueRole::FX3), f_(*x3));
            EXPECT_LE(sinceRecord_, startUpTests == 1 ? 3 : 1);
            if (startUpTests > 1) {
                EXPECT_LE(record.length, previousLength_ * 2 / 3 + Spacing(std::fabs(*x3)) +
                                             Spacing(std::fabs(*x1)));
            }
            break;
        case Phase::Step: {
            ++steps;
            EXPECT_EQ(ValueOf(record, ValueRole::FX1), f_(previous_[0]));
            EXPECT_EQ(ValueOf(record, ValueRole::FX2), f_(previous_[1]));
            EXPECT_EQ(ValueOf(record, ValueRole::FX3), f_(previous_[2]));
            EXPECT_LE(f_(*x2), f_(*x1)) << *x1 << " " << *x2;
            EXPECT_LE(f_(*x2), f_(*x3)) << *x2 << " " << *x3;
            EXPECT_LE(sinceRecord_, 2);
            // a step that ends the method has tested the neighbours and kept the points
            if (record.rule == Rule::HalfEpsNotLower)
                EXPECT_EQ(record.length, previousLength_);
            else
                EXPECT_LT(record.length, previousLength_);
            if (const std::optional<double> golden = ValueOf(record, ValueRole::Golden)) {
                ++goldenSteps;
                EXPECT_GT(*golden, previous_[0]);
                EXPECT_LT(*golden, previous_[2]);
                EXPECT_EQ(ValueOf(record, ValueRole::FGolden), f_(*golden));
            }
            break;
        }
        default:
            ADD_FAILURE() << "a record of J's own path";
        }
        previous_ = {*x1, *x2, *x3};
        previousLength_ = record.length;
        sinceRecord_ = 0;
    }

    void Ended(MethodEnd reason) override {
        EXPECT_FALSE(end);
        end = reason;
    }

    std::int64_t evaluations = 0;
    int startUpTests = 0;
    int steps = 0;
    int goldenSteps = 0;
    std::optional<MethodEnd> end;

private:
    double a_;
    double b_;
    std::function<double(double)> f_;
    std::array<double, 3> previous_{};
    long double previousLength_ = 0;
    int sinceRecord_ = 0;
};

TestObjective::Formula NoDerivative() {
    return [](long double) { return 0.0L; };
}

struct VariantCase {
    const char* name;
    TestObjective::Formula f;
    double a;
    double b;
    long double eps;
    double minimiser;
    // where it matters: the end that the method reaches
    std::optional<MethodEnd> end = std::nullopt;
};

void PrintTo(const VariantCase& c, std::ostream* out) {
    *out << c.name;
}

const VariantCase kCases[] = {
    // the start point (a + b)/3 of J's own method lies right of b, left of a, or on a
    {"square_left", [](long double u) { return (u + 5) * (u + 5); }, -7, -4, 1e-2L, -5},
    {"square_end_a", [](long double u) { return (u + 5) * (u + 5); }, 6, 9.9, 1e-2L, 6,
     MethodEnd::MinimumAtSegmentEnd},
    {"square_short", [](long double u) { return (u + 5) * (u + 5); }, -6, -4, 1e-2L, -5},
    {"b_is_2a", [](long double u) { return u * u + 1 / (u - 2); }, 2.5, 5, 1e-2L, 2.5,
     MethodEnd::MinimumAtSegmentEnd},
    // a walk by Eps would take (b - a)/Eps evaluations
    {"minus_sin", [](long double u) { return -std::sin(u); }, 0, 3, 1e-6L, 1.5707963267948966},
    {"ln_end_a", [](long double u) { return std::log(u); }, 2, 10, 1e-4L, 2,
     MethodEnd::MinimumAtSegmentEnd},
    // the parabola of stale differences settles away from the minimiser
    {"u_sin_u", [](long double u) { return u * std::sin(u) + 2 * std::cos(u); }, -6, -4, 1e-4L,
     -4.4934094579090642},
    {"u_ln_u", [](long double u) { return u * std::log(u); }, 0.1, 2, 1e-5L, 0.36787944117144232},
    {"j_wide", [](long double u) { return u * u * u * u * u - 2 * u * u * u / 3 - 3 * u + 6; },
     0.44, 1e6, 1e-3L, 1},
    // Eps below the spacing of the doubles at 10^6
    {"square_far", [](long double u) { return (u - 1000000.3L) * (u - 1000000.3L); }, 1e6, 1e6 + 1,
     1e-12L, 1000000.3},
    {"rational", [](long double u) { return 2 * u * u + 16 / u; }, 1, 5, 1e-3L, 1.5874010519681995},
    {"exp_line_wide", [](long double u) { return std::exp(u) - 5 * u; }, -10, 50, 1e-6L,
     1.6094379124341004},
    {"lorentz", [](long double u) { return -1 / (1 + u * u); }, -2, 10, 1e-4L, 0},
    {"exp_end_b", [](long double u) { return std::exp(-u); }, 0, 5, 1e-3L, 5,
     MethodEnd::MinimumAtSegmentEnd},
    {"cube_end_a", [](long double u) { return u * u * u; }, -0.1, 10, 1e-2L, -0.1,
     MethodEnd::MinimumAtSegmentEnd},
    {"quartic_tilted", [](long double u) { return (u - 1) * (u - 1) * (u - 1) * (u - 1) + u / 10; },
     -1, 3, 1e-5L, 0.70759822617871339},
    {"root", [](long double u) { return u - 2 * std::sqrt(u); }, 0, 4, 1e-6L, 1},
    {"sin", [](long double u) { return std::sin(u); }, 3, 6, 1e-7L, 4.7123889803846899},
    {"cosh_wide", [](long double u) { return std::cosh(u - 2); }, -50, 100, 1e-6L, 2},
    {"square_million", [](long double u) { return (u - 3) * (u - 3); }, 0, 1e6, 1e-6L, 3},
    {"square_negative", [](long double u) { return (u + 1234.5L) * (u + 1234.5L); }, -1e5, -1e3,
     1e-4L, -1234.5},
    {"quartic_line", [](long double u) { return u * u * u * u - u; }, 0, 2, 1e-7L,
     0.62996052494743658},
    {"square_b_is_2a", [](long double u) { return (u - 1.5L) * (u - 1.5L); }, 1, 2, 1e-8L, 1.5},
    // f' = 0 at an end
    {"flat_at_a", [](long double u) { return (u - 2) * (u - 2); }, 2, 5, 1e-5L, 2,
     MethodEnd::MinimumAtSegmentEnd},
    {"flat_at_b", [](long double u) { return (u - 5) * (u - 5); }, 2, 5, 1e-5L, 5,
     MethodEnd::MinimumAtSegmentEnd},
    {"minus_ln_wide", [](long double u) { return -std::log(u); }, 1, 1000, 1e-6L, 1000,
     MethodEnd::MinimumAtSegmentEnd},
    // no parabola fits a corner: the golden points close in
    {"corner", [](long double u) { return std::fabs(u - 0.7L); }, 0, 3, 1e-5L, 0.7},
    {"two_exps", [](long double u) { return std::exp(u) + std::exp(-2 * u); }, -3, 3, 1e-6L,
     0.23104906018664844},
    {"u_exp", [](long double u) { return -u * std::exp(-u); }, 0, 10, 1e-5L, 1},
    {"sixth_power", [](long double u) { return u * u * u * u * u * u; }, -1, 2, 1e-3L, 0},
    {"quotient", [](long double u) { return (u * u + 1) / (u + 2); }, -1, 3, 1e-6L,
     0.2360679774997897},
    {"square_ln", [](long double u) { return u * u - std::log(u); }, 0.2, 5, 1e-7L,
     0.70710678118654752},
    {"exp_square", [](long double u) { return std::exp(u) * (u - 2) * (u - 2); }, 1, 4, 1e-6L, 2},
    {"double_well_half", [](long double u) { return u * u * u * u - 8 * u * u + 3; }, 0, 5, 1e-6L,
     2},
    {"inverse_plus_line", [](long double u) { return 1 / u + u; }, 0.1, 10, 1e-7L, 1},
    {"ln_squared", [](long double u) { return std::log(u) * std::log(u); }, 0.5, 5, 1e-8L, 1},
    {"atan_squared", [](long double u) { return std::atan(u - 3) * std::atan(u - 3); }, -10, 10,
     1e-5L, 3},
    {"hyperbola", [](long double u) { return std::sqrt(1 + (u - 4) * (u - 4)); }, -20, 30, 1e-6L,
     4},
    {"near_end", [](long double u) { return (u - 0.001L) * (u - 0.001L); }, 0, 1, 1e-6L, 0.001},
    {"gauss_up", [](long double u) { return std::exp((u - 1) * (u - 1)); }, -3, 4, 1e-7L, 1},
    // f' = 0 at b, and f flat there
    {"quartic_at_b", [](long double u) { return (u - 4) * (u - 4) * (u - 4) * (u - 4); }, 0, 4,
     1e-2L, 4},
};

class ParabolaVariantTest : public ::testing::TestWithParam<VariantCase> {};

// The golden section's evaluations on the same variant, the measure of the parabolas'.
std::int64_t GoldenEvaluations(const VariantCase& c) {
    platform::ResetFloatingPoint();
    TestObjective f(c.f, NoDerivative(), NoDerivative());
    std::int32_t steps = 0;
    GoldenSection(steps, c.a, c.b, f, MethodParams{c.eps, static_cast<double>(c.eps / 10)},
                  nullptr);
    return f.Total();
}

TEST_P(ParabolaVariantTest, FindsTheMinimiserWithinEpsKeepingItBetweenX1AndX3) {
    const VariantCase& c = GetParam();
    platform::ResetFloatingPoint();
    TestObjective f(c.f, NoDerivative(), NoDerivative());
    const TestObjective::Formula formula = c.f;
    CheckingObserver observer(c.a, c.b,
                              [formula](double u) { return platform::StoreDouble(formula(u)); });
    std::int32_t steps = 0;
    const double u = Parabolas(steps, c.a, c.b, f,
                               MethodParams{c.eps, static_cast<double>(c.eps / 10)}, &observer);
    ASSERT_TRUE(observer.end);
    EXPECT_NE(*observer.end, MethodEnd::EvaluationLimit);
    if (c.end) {
        EXPECT_EQ(observer.end, c.end);
    }
    EXPECT_GE(u, c.a);
    EXPECT_LE(u, c.b);
    // where Eps is below the spacing of the doubles, that spacing is as close as they come
    const double tolerance = std::max(static_cast<double>(c.eps), 2 * Spacing(c.minimiser));
    EXPECT_LE(std::fabs(u - c.minimiser), tolerance);
    EXPECT_EQ(steps, observer.steps);
    EXPECT_EQ(observer.evaluations, f.Total());
    EXPECT_LE(f.Total(), 3 * GoldenEvaluations(c) + 10);
}

INSTANTIATE_TEST_SUITE_P(CourseVariants, ParabolaVariantTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The start-up keeps at most two thirds of [x1; x3] at each move: on (u + 5)^2, which rises on
// [6; b], it closes in on 6 in about lg((b - a)/Eps)/lg 3 moves, however long the segment.
TEST(ParabolaVariantStartUpTest, EvaluationsGrowWithTheLogarithmOfTheLength) {
    for (int digits = 1; digits <= 12; ++digits) {
        const double b = 6 + std::pow(10.0, digits);
        const long double eps = 1e-6L;
        platform::ResetFloatingPoint();
        TestObjective f([](long double u) { return (u + 5) * (u + 5); }, NoDerivative(),
                        NoDerivative());
        std::int32_t steps = 0;
        EXPECT_EQ(Parabolas(steps, 6, b, f, MethodParams{eps, 1e-7}, nullptr), 6.0) << b;
        EXPECT_EQ(steps, 0);
        const double moves = std::log((b - 6) / static_cast<double>(eps)) / std::log(1.5);
        EXPECT_LE(f.Total(), 3 + moves + 1) << b;
    }
}

// A budget that runs out in the start-up ends the method at the x2 it placed: on [6; 9,9]
// f(6) < f(7,3), so x3 takes 7,3 and x2 is the double nearest 6 + 1,3/3, whose value the budget
// refuses.
TEST(ParabolaVariantStartUpTest, ABudgetEndsTheStartUpAtTheX2ItPlaced) {
    const auto square = [](long double u) { return (u + 5) * (u + 5); };
    platform::ResetFloatingPoint();
    TestObjective f(square, NoDerivative(), NoDerivative(), 3);
    CheckingObserver observer(6, 9.9,
                              [square](double u) { return platform::StoreDouble(square(u)); });
    std::int32_t steps = 0;
    const double u = Parabolas(steps, 6, 9.9, f, MethodParams{1e-2L, 1e-3}, &observer);
    EXPECT_EQ(u, 6.4333333333333336);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(observer.startUpTests, 1);
    EXPECT_EQ(observer.end, MethodEnd::EvaluationLimit);
    EXPECT_EQ(f.Total(), 3);
}

// A constant has no parabola that opens upwards: every step takes the golden point, and x3 - x1
// shrinks below Eps.
TEST(ParabolaVariantMainPhaseTest, AConstantClosesInByGoldenPoints) {
    platform::ResetFloatingPoint();
    TestObjective f([](long double) { return 1.0L; }, NoDerivative(), NoDerivative());
    CheckingObserver observer(0, 3, [](double) { return 1.0; });
    std::int32_t steps = 0;
    const double u = Parabolas(steps, 0, 3, f, MethodParams{1e-2L, 1e-3}, &observer);
    EXPECT_EQ(observer.end, MethodEnd::ShorterThanEps);
    EXPECT_GT(steps, 0);
    EXPECT_EQ(observer.goldenSteps, steps);
    EXPECT_GE(u, 0.0);
    EXPECT_LE(u, 3.0);
}

// Where x1, x2 and x3 are neighbouring doubles no point fits between them: the method ends
// there, at the lowest of them, before another step.
TEST(ParabolaVariantMainPhaseTest, NeighbouringDoublesEndTheMethod) {
    const double a = 1e6;
    const double b = std::nextafter(std::nextafter(a, 2e6), 2e6);
    const double middle = std::nextafter(a, 2e6);
    const auto lowInTheMiddle = [middle](long double u) { return u == middle ? 0.0L : 1.0L; };
    platform::ResetFloatingPoint();
    TestObjective f(lowInTheMiddle, NoDerivative(), NoDerivative());
    CheckingObserver observer(
        a, b, [lowInTheMiddle](double u) { return static_cast<double>(lowInTheMiddle(u)); });
    std::int32_t steps = 0;
    const double u = Parabolas(steps, a, b, f, MethodParams{1e-12L, 1e-13}, &observer);
    EXPECT_EQ(u, middle);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(f.Total(), 3);
    EXPECT_EQ(observer.end, MethodEnd::PointsUnchanged);
}

// The rows say what each move and step did, and the new end its words.
TEST(ParabolaVariantWordsTest, TheNewRulesAndEndHaveTheirWords) {
    EXPECT_EQ(std::string(EndText(Parabola(), MethodEnd::MinimumAtSegmentEnd)),
              "минимум на конце отрезка");
    EXPECT_EQ(std::string(EndText(Parabola(), MethodEnd::NeighboursNotLower)),
              "ни один сосед x2 не ниже");
}

} // namespace

} // namespace korvane
