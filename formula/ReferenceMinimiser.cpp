// SPDX-License-Identifier: GPL-3.0-or-later
#include "formula/ReferenceMinimiser.h"

#include "platform/FloatingPoint.h"

#include <boost/math/tools/minima.hpp>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace korvane {

namespace {

// The most that Boost's Brent search honours for long double.
constexpr int kBrentBits = 32;
constexpr std::uintmax_t kBrentIterations = 500;
constexpr int kWidenings = 80;

// The doubles in their order as integers: adjacent doubles differ by one, both zeros are 0.
std::int64_t Key(double u) {
    const auto bits = std::bit_cast<std::int64_t>(u);
    return bits < 0 ? -(bits & std::numeric_limits<std::int64_t>::max()) : bits;
}

double FromKey(std::int64_t key) {
    if (key < 0)
        return std::bit_cast<double>(static_cast<std::uint64_t>(-key) | (std::uint64_t{1} << 63));
    return std::bit_cast<double>(key);
}

class Search {
public:
    explicit Search(const Formula& f) : f_(f) {}

    bool Faulted() const { return faulted_; }

    double Value(double u) {
        const FormulaValue value = f_.Value(u);
        faulted_ = faulted_ || value.fault.has_value();
        return value.value;
    }

    // The sign of f' at u; 0 also where it faults.
    int Sign(double u) {
        const FormulaSlope slope = f_.Slope(u);
        faulted_ = faulted_ || slope.fault.has_value();
        return faulted_ ? 0 : (slope.slope > 0) - (slope.slope < 0);
    }

private:
    const Formula& f_;
    bool faulted_ = false;
};

} // namespace

std::optional<double> ReferenceMinimiser(const Formula& f, double a, double b) {
    if (!std::isfinite(a) || !std::isfinite(b) || !(a <= b))
        return std::nullopt;
    Search search(f);
    std::uintmax_t iterations = kBrentIterations;
    const auto found = boost::math::tools::brent_find_minima(
        [&search](long double u) -> long double {
            const double value = search.Value(static_cast<double>(u));
            // A faulted search is abandoned; the value only has to let Brent's steps end.
            return search.Faulted() ? LDBL_MAX : value;
        },
        static_cast<long double>(a), static_cast<long double>(b), kBrentBits, iterations);
    if (search.Faulted())
        return std::nullopt;
    double best = std::clamp(static_cast<double>(found.first), a, b);

    // Boost's tolerance, widened until f' changes sign across the bracket: f rounded to double is
    // flat over more than the tolerance near a minimum.
    const long double tolerance = std::ldexp(1.0L, 1 - kBrentBits);
    long double halfWidth =
        4 * (tolerance * std::fabs(static_cast<long double>(best)) + tolerance / 4);
    double low = best;
    double high = best;
    bool bracketed = false;
    for (int i = 0; i < kWidenings && !bracketed; ++i, halfWidth *= 2) {
        low = static_cast<double>(std::max<long double>(a, best - halfWidth));
        high = static_cast<double>(std::min<long double>(b, best + halfWidth));
        bracketed = search.Sign(low) < 0 && search.Sign(high) > 0;
        if (search.Faulted())
            return std::nullopt;
        if (low == a && high == b)
            break;
    }
    if (bracketed) {
        while (Key(high) - Key(low) > 1) {
            const double middle = FromKey(Key(low) + (Key(high) - Key(low)) / 2);
            const int sign = search.Sign(middle);
            if (search.Faulted())
                return std::nullopt;
            if (sign == 0) {
                low = high = middle;
                break;
            }
            (sign < 0 ? low : high) = middle;
        }
        best = search.Value(high) < search.Value(low) ? high : low;
    }
    const double atBest = search.Value(best);
    const double atA = search.Value(a);
    const double atB = search.Value(b);
    platform::ClearFloatingPointFaults();
    if (search.Faulted())
        return std::nullopt;
    if (atA < atBest && atA <= atB)
        return a;
    if (atB < atBest && atB < atA)
        return b;
    return best;
}

} // namespace korvane
