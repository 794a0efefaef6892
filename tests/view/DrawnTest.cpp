// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/Drawn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace korvane {

namespace {

constexpr std::size_t kEnds = 300;
constexpr std::size_t kColumns = 2000;

struct AlongCase {
    std::string name;
    std::vector<double> places;
    std::optional<std::size_t> keep;
};

void PrintTo(const AlongCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<double> Even(std::size_t count, double low, double high) {
    std::vector<double> places;
    for (std::size_t i = 0; i < count; ++i)
        places.push_back(low + (high - low) * static_cast<double>(i) / static_cast<double>(count));
    return places;
}

// Ten thousand points within a millionth, then ten thousand over [1; 2]: by their places the
// cluster fills one column of two thousand, by their count it would fill half.
std::vector<double> Clustered() {
    std::vector<double> places = Even(10000, 0, 1e-6);
    for (const double place : Even(10000, 1, 2))
        places.push_back(place);
    return places;
}

class DrawnAlongTest : public ::testing::TestWithParam<AlongCase> {};

// A line of at most 2 600 points whole; a longer one its first and last 300 and, between them,
// exactly one point in each column of the span there that holds any, and keep.
TEST_P(DrawnAlongTest, TheEndsAndOnePointPerColumnBetween) {
    const std::vector<double>& places = GetParam().places;
    const std::optional<std::size_t> keep = GetParam().keep;
    const std::vector<std::size_t> drawn = DrawnAlong(places, keep);
    const std::size_t count = places.size();
    if (count <= 2600) {
        ASSERT_EQ(drawn.size(), count);
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(drawn[i], i);
        return;
    }
    for (std::size_t i = 1; i < drawn.size(); ++i)
        ASSERT_LT(drawn[i - 1], drawn[i]);
    if (keep) {
        EXPECT_TRUE(std::set<std::size_t>(drawn.begin(), drawn.end()).contains(*keep));
    }
    const double first = places[kEnds];
    const double span = places[count - kEnds - 1] - first;
    const auto columnOf = [&](std::size_t i) {
        if (!(span > 0))
            return std::size_t{0};
        const double at = std::floor((places[i] - first) / span * kColumns);
        return std::min(static_cast<std::size_t>(at), kColumns - 1);
    };
    std::set<std::size_t> occupied;
    for (std::size_t i = kEnds; i < count - kEnds; ++i)
        occupied.insert(columnOf(i));
    std::set<std::size_t> seen;
    std::size_t between = 0;
    for (const std::size_t i : drawn) {
        if (i < kEnds || i >= count - kEnds || i == keep)
            continue;
        ++between;
        EXPECT_TRUE(seen.insert(columnOf(i)).second) << "a second point in column " << columnOf(i);
    }
    EXPECT_EQ(seen, occupied);
    std::size_t ends = 0;
    for (const std::size_t i : drawn)
        ends += i < kEnds || i >= count - kEnds ? 1 : 0;
    EXPECT_EQ(ends, 2 * kEnds);
    const bool kept = keep && *keep >= kEnds && *keep < count - kEnds;
    EXPECT_EQ(drawn.size(), 2 * kEnds + between + (kept ? 1 : 0));
    EXPECT_LE(drawn.size(), 2601u);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DrawnAlongTest,
    ::testing::Values(AlongCase{"seven", Even(7, -7, -1), std::nullopt},
                      AlongCase{"the most drawn whole", Even(2600, -12, -1), std::nullopt},
                      AlongCase{"one more", Even(2601, -12, -1), std::nullopt},
                      AlongCase{"evenly", Even(6500, -12, -1), std::nullopt},
                      AlongCase{"clustered", Clustered(), std::nullopt},
                      AlongCase{"all at one place", std::vector<double>(5000, -3), std::nullopt},
                      AlongCase{"keeping one between", Even(10000, -12, -1), 1235}),
    [](const ::testing::TestParamInfo<AlongCase>& info) {
        std::string name;
        for (const char c : info.param.name)
            if (std::isalnum(static_cast<unsigned char>(c)))
                name += c;
        return name;
    });

// The cluster gets one point between the ends, as a column of the picture shows no more, and
// the empty span up to 1 none; in order alone it would get half of them.
TEST(DrawnTest, PointsCrowdedOnTheAxisShareTheirColumn) {
    const auto crowded = [](const std::vector<std::size_t>& drawn) {
        std::size_t crowded = 0;
        for (const std::size_t i : drawn)
            crowded += i >= kEnds && i < 10000 ? 1 : 0;
        return crowded;
    };
    const std::vector<std::size_t> drawn = DrawnAlong(Clustered());
    EXPECT_EQ(crowded(drawn), 1u);
    EXPECT_LE(drawn.size(), 2 * kEnds + 1 + 1000);
    EXPECT_GT(crowded(DrawnOf(20000)), 900u);
}

// All at one place: the ends and one point between.
TEST(DrawnTest, OnePlaceIsOneColumn) {
    EXPECT_EQ(DrawnAlong(std::vector<double>(5000, -3)).size(), 2 * kEnds + 1);
}

} // namespace

} // namespace korvane
