// SPDX-License-Identifier: GPL-3.0-or-later
#include "formula/ReferenceMinimiser.h"

#include "platform/FloatingPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <variant>

namespace korvane {

namespace {

struct MinimumCase {
    const char* text;
    double a;
    double b;
    std::optional<double> minimum;
    double tolerance;
};

void PrintTo(const MinimumCase& c, std::ostream* out) {
    *out << c.text << " on [" << c.a << "; " << c.b << "]";
}

class ReferenceMinimiserTest : public ::testing::TestWithParam<MinimumCase> {};

TEST_P(ReferenceMinimiserTest, FindsTheLowestPoint) {
    const MinimumCase& c = GetParam();
    const auto parsed = Formula::Parse(c.text, '.');
    ASSERT_TRUE(std::holds_alternative<Formula>(parsed));
    const std::optional<double> found = ReferenceMinimiser(std::get<Formula>(parsed), c.a, c.b);
    ASSERT_EQ(found.has_value(), c.minimum.has_value());
    if (c.minimum) {
        EXPECT_NEAR(*found, *c.minimum, c.tolerance);
    }
    EXPECT_FALSE(platform::FloatingPointFaultPending());
}

// The interior minima are the real zeros of f', worked out to 40 digits: 12u^3 + 15u^2 - 20u + 6
// has one real zero, and tanh(5u^2 + 3u - 2) + exp(u) has its lowest value -0.43251 there, below
// both ends.
INSTANTIATE_TEST_SUITE_P(
    Lab, ReferenceMinimiserTest,
    ::testing::Values(
        MinimumCase{"(u - 2)^2", -2, 20, 2.0, 1e-15},
        MinimumCase{"3u^4 + 5u^3 - 10u^2 + 6u", -4, 2, -2.138633322654117672812871, 1e-15},
        MinimumCase{"tanh(5u^2 + 3u - 2) + exp(u)", -1, 0, -0.6908067898967405331893448, 1e-15},
        MinimumCase{"u^5 - (2/3)u^3 - 3u + 6", 0.44, 3, 1.0, 1e-15},
        MinimumCase{"cos(u)", 0, 6, 3.141592653589793238462643, 1e-15},
        MinimumCase{"u", 0, 1, 0.0, 0}, MinimumCase{"-u", 0, 1, 1.0, 0},
        MinimumCase{"(u - 3)^2", -1, 1, 1.0, 0}, MinimumCase{"ln(u)", -1, 1, std::nullopt, 0},
        MinimumCase{"(u - 2)^2", 3, 1, std::nullopt, 0}));

// The lowest of several minima, worked out to 40 digits (mpmath) and checked against a scan of
// 20001 points; minima at an end and where f′ is no help.
INSTANTIATE_TEST_SUITE_P(
    Global, ReferenceMinimiserTest,
    ::testing::Values(
        MinimumCase{"sin(u)", 0, 10, 4.712388980384689857693965, 1e-15},
        MinimumCase{"u*sin(u)", 0, 20, 17.33637792398336067086011, 1e-14},
        MinimumCase{"sin(u) + 0.1u", 0, 20, 4.612221559223130061348442, 1e-15},
        MinimumCase{"u^4 - 4u^2 + u", -3, 3, -1.472997601114030134087693, 1e-15},
        MinimumCase{"(u^2 - 1)^2 + 0.3u", -2, 2, -1.035578714088853741415836, 1e-15},
        MinimumCase{"u*sin(u) + 2cos(u)", -6, -4, -4.493409457909064175307881, 1e-15},
        MinimumCase{"u*ln(u)", 0.1, 2, 0.3678794411714423215955238, 1e-15},
        MinimumCase{"exp(u) - 5u", -10, 50, 1.609437912434100374600759, 1e-15},
        MinimumCase{"(u - 1)^4 + u/10", -1, 3, 0.7075982261787133934493213, 1e-15},
        // narrower than the samples' spacing
        MinimumCase{"1 - exp(-10000(u - 2.3456)^2)", 0, 5, 2.3456, 1e-12},
        MinimumCase{"abs(u - 1)", 0, 3, 1.0, 0}, MinimumCase{"u - 2sqrt(u)", 0, 4, 1.0, 1e-15},
        MinimumCase{"exp(-u)", 0, 5, 5.0, 0}, MinimumCase{"-1/(1 + u^2)", -2, 10, 0.0, 0},
        MinimumCase{"u^3", -0.1, 10, -0.1, 0},
        // f rounds to 1e20 on the whole segment: u* is where f′ changes sign
        MinimumCase{"(u-1)^2+1e20", -3, 5, 1.0, 0},
        // a bisection from -5e297 to 5e297, more doubles apart than a signed 64-bit count holds
        MinimumCase{"abs(u)", -1e300, 1.01e300, 0.0, 0},
        // f faults at a sample
        MinimumCase{"1/(u - 2)", 1, 3, std::nullopt, 0},
        MinimumCase{"lg(x - 2)", 1, 9.9, std::nullopt, 0}));

} // namespace

} // namespace korvane
