// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace korvane {

using platform::FormatNumber;
using platform::TextToNumber;

namespace {

// How far the two-decimal text, read back, may lie from the value x that was written.
//
// Writing rounds x to 18 significant digits, R, and then R half away from zero to two decimals,
// the text T. Reading forms T at extended precision, E, and stores E as the double D. So
//
//   |R - x| <= 10^(e-17) / 2           e: the decimal exponent of R (if rounding carried R up
//                                      to the next power of ten, x lies below it and the error
//                                      is still smaller than this)
//   |T - R| <= 0.005                   half a unit of the last written decimal
//   |D - T| <= (1/2 + 2^-12) ulp(D)    half an extended ulp (2^-11 of a double ulp) taking T to
//                                      E, half a double ulp taking E to D; D is 0 when T is 0
//
// and |D - x| <= 0.005 + 10^(e-17)/2 + (1/2 + 2^-12) ulp(D). The last term is needed: 0.125
// is written as 0,13, whose double lies 4.4e-18 above 0.13, so D - x exceeds 0.005 by that.
//
// The test holds exactly: the difference is computed rounding upward and the bound rounding
// downward, at extended precision, so that rounding can only make the test stricter.
struct Bound {
    long double difference;
    long double bound;
};

long double PowerOfTenRoundedDown(int exponent) {
    long double power = 1;
    for (int i = 0; i < exponent; ++i)
        power *= 10;
    for (int i = 0; i > exponent; --i)
        power /= 10;
    return power;
}

// The decimal exponent of x rounded to 18 significant digits, by the C library's own rounding.
int ExponentOf18Digits(double x, std::string* digits = nullptr) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17e", x);
    if (digits != nullptr)
        *digits = buffer;
    return std::atoi(std::strchr(buffer, 'e') + 1);
}

Bound ReadBackBound(double x, double readBack) {
    const int e = ExponentOf18Digits(x);
    const double magnitude = std::fabs(readBack);
    const long double ulp =
        magnitude == 0 ? 0
                       : std::nextafter(magnitude, std::numeric_limits<double>::infinity()) -
                             static_cast<long double>(magnitude);
    const int saved = std::fegetround();
    std::fesetround(FE_UPWARD);
    const long double difference =
        std::fabs(static_cast<long double>(readBack) - static_cast<long double>(x));
    std::fesetround(FE_DOWNWARD);
    const long double bound =
        5.0L / 1000 + PowerOfTenRoundedDown(e - 17) / 2 + (1.0L / 2 + 1.0L / 4096) * ulp;
    std::fesetround(saved);
    return {difference, bound};
}

// Values from every part of the range of doubles, from a generator with a fixed seed.
std::vector<double> SampleValues() {
    std::mt19937_64 random(20261222);
    std::vector<double> values;
    const auto fromBits = [](std::uint64_t bits) {
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    };
    // any bit pattern: every binade equally often, both signs, subnormals among them
    for (int i = 0; i < 60000; ++i) {
        const double value = fromBits(random());
        if (std::isfinite(value))
            values.push_back(value);
    }
    // subnormals
    for (int i = 0; i < 10000; ++i)
        values.push_back(fromBits(random() & 0x800FFFFFFFFFFFFFu));
    // typed values with up to three decimals, where the halves of a hundredth lie, and their
    // neighbours
    for (int i = 0; i < 40000; ++i) {
        const double value =
            static_cast<double>(static_cast<std::int64_t>(random() % 20000001) - 10000000) / 1000;
        const auto side = random() % 3;
        values.push_back(side == 0   ? value
                         : side == 1 ? std::nextafter(value, -INFINITY)
                                     : std::nextafter(value, INFINITY));
    }
    // around 10^18, where the exponent form begins, and between 10^17 and 10^19
    double below = 1e18;
    double above = 1e18;
    for (int i = 0; i < 1000; ++i) {
        values.insert(values.end(), {below, above, -below, -above});
        below = std::nextafter(below, 0.0);
        above = std::nextafter(above, INFINITY);
    }
    for (int i = 0; i < 10000; ++i) {
        const double scale = std::ldexp(static_cast<double>(random() >> 11), -53);
        values.push_back(std::pow(10.0, 17 + 2 * scale) * (random() % 2 ? 1 : -1));
    }
    // every power of ten and its neighbours
    for (int k = -324; k <= 308; ++k) {
        const double power = std::strtod(("1e" + std::to_string(k)).c_str(), nullptr);
        values.insert(values.end(),
                      {power, std::nextafter(power, 0.0), std::nextafter(power, INFINITY)});
    }
    return values;
}

class NumberTextPropertyTest : public ::testing::TestWithParam<char> {};

TEST_P(NumberTextPropertyTest, WrittenTextReadsBackWithinHalfAHundredth) {
    const char separator = GetParam();
    int fixedForms = 0;
    int exponentForms = 0;
    for (const double x : SampleValues()) {
        const std::string text = FormatNumber(x, separator);
        double readBack = 0;
        ASSERT_NO_THROW(readBack = TextToNumber(text, separator)) << text;
        std::string digits;
        if (ExponentOf18Digits(x, &digits) < 18) {
            ASSERT_EQ(text.find('E'), std::string::npos) << text;
            const Bound b = ReadBackBound(x, readBack);
            ASSERT_LE(b.difference, b.bound) << "x = " << digits << ", text " << text;
            ++fixedForms;
        } else {
            // 18 significant digits are more than a double needs, so the value comes back.
            ASSERT_NE(text.find('E'), std::string::npos) << text;
            EXPECT_EQ(readBack, std::strtod(digits.c_str(), nullptr)) << text;
            ASSERT_EQ(readBack, x) << "x = " << digits << ", text " << text;
            ++exponentForms;
        }
    }
    // both forms were really tried
    EXPECT_GT(fixedForms, 50000);
    EXPECT_GT(exponentForms, 20000);
}

INSTANTIATE_TEST_SUITE_P(Separators, NumberTextPropertyTest, ::testing::Values(',', '.'),
                         [](const auto& info) {
                             return std::string(info.param == ',' ? "Comma" : "Point");
                         });

// Why the bound has a term for the reading: without it 0.125 would break it.
TEST(NumberTextReadBackTest, ReadingTheTextAddsItsOwnRounding) {
    const std::string text = FormatNumber(0.125, ',');
    ASSERT_EQ(text, "0,13");
    const double readBack = TextToNumber(text, ',');
    EXPECT_GT(static_cast<long double>(readBack) - 0.125L, 0.005L);
    const Bound b = ReadBackBound(0.125, readBack);
    EXPECT_LE(b.difference, b.bound);
}

} // namespace

} // namespace korvane
