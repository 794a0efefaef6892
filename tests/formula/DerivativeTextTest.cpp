// SPDX-License-Identifier: GPL-3.0-or-later
#include "formula/Formula.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <variant>

namespace korvane {

namespace {

Formula Parsed(const std::string& text, char separator = '.') {
    auto parsed = Formula::Parse(text, separator);
    EXPECT_TRUE(std::holds_alternative<Formula>(parsed)) << text;
    return std::get<Formula>(std::move(parsed));
}

struct TextCase {
    const char* formula;
    std::optional<std::string> first;
    std::optional<std::string> second;
};

class DerivativeTextTest : public ::testing::TestWithParam<TextCase> {};

// The derivatives as a student writes them, worked out by hand.
TEST_P(DerivativeTextTest, WritesTheDerivatives) {
    const TextCase& c = GetParam();
    const auto texts = Parsed(c.formula).DerivativeTexts();
    EXPECT_EQ(texts[0], c.first);
    EXPECT_EQ(texts[1], c.second);
}

INSTANTIATE_TEST_SUITE_P(
    Formulas, DerivativeTextTest,
    ::testing::Values(
        TextCase{"u^5 - (2/3)u^3 - 3u +6", "5*u^4 - (2/3)*3*u^2 - 3", "20*u^3 - (2/3)*6*u"},
        TextCase{"(u - 2)^2", "2*(u - 2)", "2"},
        TextCase{"3u^4 + 5u^3 - 10u^2 + 6u", "12*u^3 + 15*u^2 - 20*u + 6",
                 "36*u^2 + 30*u - 20"},
        TextCase{"sh(x)", "ch(x)", "sh(x)"}, TextCase{"u^-1", "-(u^-2)", "2*u^-3"},
        TextCase{"exp(2u)", "exp(2*u)*2", "exp(2*u)*2*2"}, TextCase{"7", "0", "0"},
        // abs has no derivative that the formulas can write
        TextCase{"abs(u) + u", std::nullopt, std::nullopt}));

// Read back as formulas, the texts give the values of f' and f'' that the program computes.
TEST(DerivativeTextValuesTest, ReadBackTheyComputeTheDerivatives) {
    for (const char* text :
         {"u^5 - (2/3)u^3 - 3u +6", "tanh(5u^2 + 3u - 2) + exp(u)",
          "(lg(u - 2))^2 + (lg(10 - u))^2 - u^0,2", "sin(u)/u", "u^u", "2^u + e^(-u)",
          "sqrt(1 + u^2)", "ctg(u) + tg(u)", "arcsin(u/10) + arccos(u/20) + arctg(u^2)",
          "ln(u) + log(2u) + log10(u)", "ch(u) - sh(2u) + th(u/3)", "cosh(u)*sinh(u)/tanh(u)",
          "1/(1 + u^2)^3", "-u^2 + cos(pi*u)"}) {
        const Formula f = Parsed(text, ',');
        const auto texts = f.DerivativeTexts();
        ASSERT_TRUE(texts[0] && texts[1]) << text;
        const Formula first = Parsed(*texts[0], ',');
        const Formula second = Parsed(*texts[1], ',');
        for (const double u : {3.25, 4.5, 5.0, 7.75}) {
            const FormulaCurvature expected = f.Curvature(u);
            ASSERT_FALSE(expected.fault) << text << " at " << u;
            const double slope = first.Value(u).value;
            const double curvature = second.Value(u).value;
            EXPECT_NEAR(slope, expected.slope, 1e-11 * std::max(1.0, std::fabs(expected.slope)))
                << text << " at " << u << ": " << *texts[0];
            EXPECT_NEAR(curvature, expected.curvature,
                        1e-9 * std::max(1.0, std::fabs(expected.curvature)))
                << text << " at " << u << ": " << *texts[1];
        }
    }
}

// A long nest of powers would double its derivative's text at every level: the text is given
// up, quickly, instead of written out.
TEST(DerivativeTextValuesTest, TooLongToWriteIsNone) {
    std::string nest = "u";
    for (int i = 0; i < 40; ++i)
        nest = "(" + nest + ")^u";
    const auto texts = Parsed(nest).DerivativeTexts();
    EXPECT_FALSE(texts[0]);
    EXPECT_FALSE(texts[1]);
}

} // namespace

} // namespace korvane
