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
                      CheckCase{"ln(u)", -1, 1, 0, {}, 101, true},
                      // The zero at u = 0 carries no sign: one change across it.
                      CheckCase{"u^2", -1, 1, 1, {0}, 0, true},
                      // A maximum: f' changes its sign once, from rising to falling.
                      CheckCase{"-u^2", -1, 1, 1, {0}, 0, false},
                      // The fault at u = 0 does not break the sequence of signs; 1/u^2 rises,
                      // then falls.
                      CheckCase{"1/u^2", -1, 1, 1, {0}, 1, false},
                      CheckCase{"exp(u)", 0, 1, 0, {}, 0, true},
                      CheckCase{"5", 0, 1, 0, {}, 0, true}));

} // namespace

} // namespace korvane
