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

} // namespace

} // namespace korvane
