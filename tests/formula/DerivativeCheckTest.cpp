// SPDX-License-Identifier: GPL-3.0-or-later
#include "formula/DerivativeCheck.h"

#include "platform/FloatingPoint.h"

#include <gtest/gtest.h>

#include <ostream>
#include <variant>
#include <vector>

namespace korvane {

namespace {

struct CheckCase {
    const char* text;
    double a;
    double b;
    int signChanges;
    std::vector<double> near;
    int faultedSamples;
    bool unimodal;
};

void PrintTo(const CheckCase& c, std::ostream* out) {
    *out << c.text << " on [" << c.a << "; " << c.b << "]";
}

class DerivativeCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(DerivativeCheckTest, CountsTheChangesOfSign) {
    const CheckCase& c = GetParam();
    const auto parsed = Formula::Parse(c.text, '.');
    ASSERT_TRUE(std::holds_alternative<Formula>(parsed));
    const DerivativeCheck check = CheckByDerivative(std::get<Formula>(parsed), c.a, c.b);
    EXPECT_EQ(check.signChanges, c.signChanges);
    EXPECT_EQ(check.faultedSamples, c.faultedSamples);
    ASSERT_EQ(check.changesNear.size(), c.near.size());
    for (std::size_t i = 0; i < c.near.size(); ++i)
        EXPECT_NEAR(check.changesNear[i], c.near[i], 1e-12);
    EXPECT_EQ(check.Unimodal(), c.unimodal);
    EXPECT_FALSE(platform::FloatingPointFaultPending());
}

// Samples 0.11 apart from -2: the zero of f' at 2 lies between 1.96 and 2.07. Samples 0.02
// apart from -2: the zeros of 3u^2 - 1 at -0.577 and 0.577 lie in (-0.58, -0.56) and
// (0.56, 0.58). Samples 0.01 apart from -1: 101 of them at u <= 0, where ln faults.
INSTANTIATE_TEST_SUITE_P(
    Segments, DerivativeCheckTest,
    ::testing::Values(CheckCase{"(u-2)^2", -2, 20, 1, {2.015}, 0, true},
                      CheckCase{"u^3 - u", -2, 2, 2, {-0.57, 0.57}, 0, false},
                      // f itself faults at u <= 0: no sign there, and no unimodality
                      CheckCase{"ln(u)", -1, 1, 0, {}, 0, false},
                      // The zero at u = 0 carries no sign: one change across it.
                      CheckCase{"u^2", -1, 1, 1, {0}, 0, true},
                      // A maximum: f' changes its sign once, from rising to falling.
                      CheckCase{"-u^2", -1, 1, 1, {0}, 0, false},
                      // The pole at u = 0 does not break the sequence of signs; 1/u^2 rises,
                      // then falls.
                      CheckCase{"1/u^2", -1, 1, 1, {0}, 0, false},
                      // f′ = 1 - 1/sqrt(u) faults at 0 alone: skipped and counted; its zero
                      // at the sample 1 carries no sign, the change lies between 0.98 and 1.02
                      CheckCase{"u - 2sqrt(u)", 0, 4, 1, {1}, 1, true},
                      CheckCase{"exp(u)", 0, 1, 0, {}, 0, true},
                      CheckCase{"5", 0, 1, 0, {}, 0, true}));

enum class Verdict { Unimodal, NotUnimodal, Broken, Undefined };

const char* VerdictName(Verdict verdict) {
    switch (verdict) {
    case Verdict::Unimodal:
        return "unimodal";
    case Verdict::NotUnimodal:
        return "not unimodal";
    case Verdict::Broken:
        return "broken";
    case Verdict::Undefined:
        return "undefined";
    }
    return "?";
}

Verdict VerdictOf(const DerivativeCheck& check) {
    if (!check.Defined())
        return Verdict::Undefined;
    if (!check.Continuous())
        return Verdict::Broken;
    return check.Unimodal() ? Verdict::Unimodal : Verdict::NotUnimodal;
}

struct VerdictCase {
    const char* text;
    double a;
    double b;
    Verdict verdict;
    // -1: the minimum at a, +1 at b, 0: not monotone
    int monotoneEnd;
    int undefinedSamples;
    // the breaks; for an undefined f the first and last point of each stretch
    std::vector<double> near;
};

void PrintTo(const VerdictCase& c, std::ostream* out) {
    *out << c.text << " on [" << c.a << "; " << c.b << "]";
}

class DerivativeVerdictTest : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(DerivativeVerdictTest, TellsPolesGapsAndMonotoneFunctions) {
    const VerdictCase& c = GetParam();
    const auto parsed = Formula::Parse(c.text, '.');
    ASSERT_TRUE(std::holds_alternative<Formula>(parsed));
    const DerivativeCheck check = CheckByDerivative(std::get<Formula>(parsed), c.a, c.b);
    EXPECT_STREQ(VerdictName(VerdictOf(check)), VerdictName(c.verdict));
    EXPECT_EQ(check.MonotoneEnd(), c.monotoneEnd);
    EXPECT_EQ(check.undefinedSamples, c.undefinedSamples);
    std::vector<double> near;
    if (c.verdict == Verdict::Undefined)
        for (const SampleRun& run : check.undefinedNear) {
            near.push_back(run.first);
            near.push_back(run.last);
        }
    else
        near = check.breaksNear;
    ASSERT_EQ(near.size(), c.near.size());
    for (std::size_t i = 0; i < near.size(); ++i)
        EXPECT_NEAR(near[i], c.near[i], 1e-9) << i;
    EXPECT_FALSE(platform::FloatingPointFaultPending());
}

constexpr double kHalfPi = 1.5707963267948966;

// The samples lie at a + k(b - a)/200. A pole or a jump is found to within rounding wherever it
// lies; the samples where f faults are counted from where its domain ends: lg(x - 2) faults at
// x = 1 + 0.0445k <= 2, k <= 22; sqrt(u^2 - 1) at |-2 + 0.02k| < 1, 50 < k < 150.
INSTANTIATE_TEST_SUITE_P(
    Verdicts, DerivativeVerdictTest,
    ::testing::Values(
        // smooth and steep, sharp, nearly a pole: no break
        VerdictCase{"exp(u)", -10, 50, Verdict::Unimodal, -1, 0, {}},
        VerdictCase{"1/u", 0.1, 10, Verdict::Unimodal, 1, 0, {}},
        VerdictCase{"u^10", -2, 10, Verdict::Unimodal, 0, 0, {}},
        VerdictCase{"tg(u)", 0, 1.5, Verdict::Unimodal, -1, 0, {}},
        VerdictCase{"tg(u)", -1.5, 1.5, Verdict::Unimodal, -1, 0, {}},
        VerdictCase{"abs(u - 1)", 0, 3, Verdict::Unimodal, 0, 0, {}},
        VerdictCase{"tanh(1000(u - 1))", 0, 3, Verdict::Unimodal, -1, 0, {}},
        VerdictCase{"1 - exp(-10000(u - 2.3456)^2)", 0, 5, Verdict::Unimodal, 0, 0, {}},
        VerdictCase{"exp(u) - 5u", -10, 50, Verdict::Unimodal, 0, 0, {}},
        VerdictCase{"exp(u^2)", -3, 3, Verdict::Unimodal, 0, 0, {}},
        VerdictCase{"x^4/ln(x)", 1.1, 3, Verdict::Unimodal, 0, 0, {}},
        VerdictCase{"(u-1)^2+1e20", -3, 5, Verdict::Unimodal, 0, 0, {}},
        VerdictCase{"u^2 + 1/(u - 2)", 2.5, 5, Verdict::Unimodal, -1, 0, {}},
        VerdictCase{"u^3", -1, 1, Verdict::Unimodal, -1, 0, {}},
        VerdictCase{"-sqrt(u)", 0, 4, Verdict::Unimodal, 1, 0, {}},
        VerdictCase{"sqrt(abs(u - 1))", 0, 3, Verdict::Unimodal, 0, 0, {}},
        VerdictCase{"1/u + u", 0.01, 10, Verdict::Unimodal, 0, 0, {}},
        VerdictCase{"exp(u) + exp(-u)", -700, 700, Verdict::Unimodal, 0, 0, {}},
        // maxima are no poles
        VerdictCase{"-(u - 1)^2", -1, 3, Verdict::NotUnimodal, 0, 0, {}},
        VerdictCase{"1/(1 + 100(u - 1)^2)", 0, 3, Verdict::NotUnimodal, 0, 0, {}},
        VerdictCase{"1/(1 + 1e6(u - 1)^2)", 0, 3, Verdict::NotUnimodal, 0, 0, {}},
        VerdictCase{"sin(50u)", 0, 1, Verdict::NotUnimodal, 0, 0, {}},
        VerdictCase{"sin(u)", 0, 10, Verdict::NotUnimodal, 0, 0, {}},
        // poles and jumps, between samples and at one
        VerdictCase{"tg(u)", 0, 3, Verdict::Broken, 0, 0, {kHalfPi}},
        VerdictCase{"tg(u)", 0, 5, Verdict::Broken, 0, 0, {kHalfPi, 3 * kHalfPi}},
        VerdictCase{"1/(u - 2)", 1, 3, Verdict::Broken, 0, 1, {2}},
        VerdictCase{"x^4/ln(x)", 0.5, 3, Verdict::Broken, 0, 1, {1}},
        VerdictCase{"1/u", -1, 2, Verdict::Broken, 0, 0, {0}},
        VerdictCase{"1/(u - 2)^2", 1, 3.1, Verdict::Broken, 0, 0, {2}},
        VerdictCase{"1/(u - 2)^2", 1, 3, Verdict::Broken, 0, 1, {2}},
        VerdictCase{"-1/(u - 2)^2", 1, 3.1, Verdict::Broken, 0, 0, {2}},
        VerdictCase{"1/(u^2 - 1)", -2, 2, Verdict::Broken, 0, 2, {-1, 1}},
        VerdictCase{"exp(1/u)", -1, 1, Verdict::Broken, 0, 1, {0}},
        VerdictCase{"ctg(u)", -1, 4, Verdict::Broken, 0, 1, {0, 2 * kHalfPi}},
        VerdictCase{"abs(u)/u", -1, 2, Verdict::Broken, 0, 0, {0}},
        VerdictCase{"abs(u)/u", -1, 1, Verdict::Broken, 0, 1, {0}},
        VerdictCase{"abs(u)/u + 100u", -1, 2, Verdict::Broken, 0, 0, {0}},
        VerdictCase{"abs(u)/u - 100u", -1, 2, Verdict::Broken, 0, 0, {0}},
        VerdictCase{"abs(u - 1)/(u - 1) + (u - 1)^2", 0, 2.9, Verdict::Broken, 0, 0, {1}},
        // gaps in the domain, a point left out of a continuous f among them
        VerdictCase{"lg(x - 2)", 1, 9.9, Verdict::Undefined, 0, 23, {1, 1 + 22 * 0.0445}},
        VerdictCase{"sqrt(u)", -1, 1, Verdict::Undefined, 0, 100, {-1, -0.01}},
        VerdictCase{"sqrt(u^2 - 1)", -2, 2, Verdict::Undefined, 0, 99, {-0.98, 0.98}},
        VerdictCase{"sin(u)/u", -1, 1, Verdict::Undefined, 0, 1, {0, 0}},
        VerdictCase{"ln(u)", -1, 1, Verdict::Undefined, 0, 101, {-1, 0}}));

} // namespace

} // namespace korvane
