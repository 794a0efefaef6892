// SPDX-License-Identifier: GPL-3.0-or-later
#include "formula/ReferenceMinimiser.h"

#include "platform/FloatingPoint.h"

#include <boost/math/tools/minima.hpp>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

namespace korvane {

namespace {

constexpr int kIntervals = 200;
// The most that Boost's Brent search honours for long double.
constexpr int kBrentBits = 32;
constexpr std::uintmax_t kBrentIterations = 500;

constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;

// The doubles in their order as unsigned integers: adjacent doubles differ by one, -0 and +0
// included, so that the difference of two keys always fits.
std::uint64_t Key(double u) {
    const auto bits = std::bit_cast<std::uint64_t>(u);
    return (bits & kSignBit) != 0 ? ~bits : bits | kSignBit;
}

double FromKey(std::uint64_t key) {
    return std::bit_cast<double>((key & kSignBit) != 0 ? key & ~kSignBit : ~key);
}

std::optional<double> ValueAt(const Formula& f, double u) {
    const FormulaValue value = f.Value(u);
    return value.fault ? std::nullopt : std::optional<double>(value.value);
}

// The sign of f' at u; none where it faults.
std::optional<int> SignAt(const Formula& f, double u) {
    const FormulaSlope slope = f.Slope(u);
    if (slope.fault)
        return std::nullopt;
    return (slope.slope > 0) - (slope.slope < 0);
}

// How sure a candidate is: a point where f' changes sign outranks Brent's point, which outranks a
// bare sample, where their values are equal.
enum class Rank { Sample, Brent, Slope };

class Lowest {
public:
    void Consider(double u, double value, Rank rank) {
        if (!found_ || value < value_ || (value == value_ && rank > rank_)) {
            found_ = true;
            u_ = u;
            value_ = value;
            rank_ = rank;
        }
    }
    void Consider(const Formula& f, double u, Rank rank) {
        if (const std::optional<double> value = ValueAt(f, u))
            Consider(u, *value, rank);
    }
    double U() const { return u_; }

private:
    bool found_ = false;
    double u_ = 0;
    double value_ = 0;
    Rank rank_ = Rank::Sample;
};

// Bisects [low, high], f' < 0 at low and > 0 at high, down to adjacent doubles.
void Bisect(const Formula& f, double low, double high, Lowest& lowest) {
    while (Key(high) - Key(low) > 1) {
        const double middle = FromKey(Key(low) + (Key(high) - Key(low)) / 2);
        const std::optional<int> sign = SignAt(f, middle);
        if (!sign || *sign == 0) {
            lowest.Consider(f, middle, sign ? Rank::Slope : Rank::Brent);
            return;
        }
        (*sign < 0 ? low : high) = middle;
    }
    lowest.Consider(f, low, Rank::Slope);
    lowest.Consider(f, high, Rank::Slope);
}

} // namespace

std::optional<double> ReferenceMinimiser(const Formula& f, double a, double b) {
    if (!std::isfinite(a) || !std::isfinite(b) || !(a <= b))
        return std::nullopt;
    std::vector<double> points;
    std::vector<double> values;
    Lowest lowest;
    std::size_t lowestAt = 0;
    for (int k = 0; k <= kIntervals; ++k) {
        const double u =
            platform::StoreDouble(a + k * (static_cast<long double>(b) - a) / kIntervals);
        const std::optional<double> value = ValueAt(f, u);
        if (!value) {
            platform::ClearFloatingPointFaults();
            return std::nullopt;
        }
        if (values.empty() || *value < values[lowestAt])
            lowestAt = values.size();
        points.push_back(u);
        values.push_back(*value);
        lowest.Consider(u, *value, Rank::Sample);
    }

    const double low = points[lowestAt == 0 ? 0 : lowestAt - 1];
    const double high = points[std::min(points.size() - 1, lowestAt + 1)];
    bool faulted = false;
    std::uintmax_t iterations = kBrentIterations;
    const auto found = boost::math::tools::brent_find_minima(
        [&](long double u) -> long double {
            const std::optional<double> value = ValueAt(f, static_cast<double>(u));
            faulted = faulted || !value;
            // A value that lets Brent's steps end: the point is not taken.
            return value ? *value : LDBL_MAX;
        },
        static_cast<long double>(low), static_cast<long double>(high), kBrentBits, iterations);
    if (!faulted)
        lowest.Consider(f, std::clamp(static_cast<double>(found.first), low, high), Rank::Brent);

    // Every minimum the samples of f' show, the lowest sample's among them.
    std::optional<std::size_t> falling;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const std::optional<int> sign = SignAt(f, points[k]);
        if (!sign)
            continue;
        if (*sign == 0) {
            lowest.Consider(points[k], values[k], Rank::Slope);
        } else if (*sign < 0) {
            falling = k;
        } else if (falling) {
            Bisect(f, points[*falling], points[k], lowest);
            falling.reset();
        }
    }
    platform::ClearFloatingPointFaults();
    return lowest.U();
}

} // namespace korvane
