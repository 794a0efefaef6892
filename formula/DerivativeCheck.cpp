// SPDX-License-Identifier: GPL-3.0-or-later
#include "formula/DerivativeCheck.h"

#include "platform/FloatingPoint.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <optional>

namespace korvane {

namespace {

constexpr int kIntervals = 200;
// How much faster than the samples' f' allow f may move between two samples before the stretch
// is looked at closely: f' may peak between them, so the bound is generous.
constexpr long double kSteepness = 1.5L;
// Differences this small beside the values are rounding.
constexpr long double kRounding = 1e-12L;
// Halvings of a suspicious stretch: down to adjacent doubles well before the last one.
constexpr int kHalvings = 80;
// A jump that has kept this part of the largest one it showed on the way down is no slope.
constexpr long double kKeptPart = 0.25L;
// How much further than the samples and their f' allow f may climb or fall near a turn or a
// sample where it does not compute before that is a pole.
constexpr long double kPoleRise = 1e6L;

struct Sample {
    double u;
    std::optional<double> value;
    std::optional<double> slope;
};

double Point(double a, double b, int k) {
    return platform::StoreDouble(a + k * (static_cast<long double>(b) - a) / kIntervals);
}

double Middle(double low, double high) {
    return platform::StoreDouble((static_cast<long double>(low) + high) / 2);
}

std::optional<double> ValueAt(const Formula& f, double u) {
    const FormulaValue value = f.Value(u);
    return value.fault ? std::nullopt : std::optional<double>(value.value);
}

long double Noise(long double left, long double right) {
    return kRounding * std::max(std::fabs(left), std::fabs(right)) + DBL_MIN;
}

int SignOf(const std::optional<double>& slope) {
    return slope ? (*slope > 0) - (*slope < 0) : 0;
}

// Halves [low, high] towards the larger change of f until the ends are adjacent doubles: the
// change of a continuous f shrinks with the stretch, a jump keeps it and a pole grows it. The
// point of the break, where there is one.
std::optional<double> BreakBetween(const Formula& f, double low, double high, double atLow,
                                   double atHigh) {
    long double jump = std::fabs(static_cast<long double>(atHigh) - atLow);
    long double largest = jump;
    for (int i = 0; i < kHalvings; ++i) {
        const double middle = Middle(low, high);
        if (middle <= low || middle >= high)
            break;
        const std::optional<double> atMiddle = ValueAt(f, middle);
        if (!atMiddle)
            return middle;
        const long double left = std::fabs(static_cast<long double>(*atMiddle) - atLow);
        const long double right = std::fabs(static_cast<long double>(atHigh) - *atMiddle);
        if (left >= right) {
            high = middle;
            atHigh = *atMiddle;
            jump = left;
        } else {
            low = middle;
            atLow = *atMiddle;
            jump = right;
        }
        largest = std::max(largest, jump);
    }
    if (jump > kKeptPart * largest && jump > Noise(atLow, atHigh))
        return Middle(low, high);
    return std::nullopt;
}

// How f moves between two samples where its f' does not explain it.
enum class Move { Explained, Jump, Crest, Trough };

long double SteepestNear(const std::vector<Sample>& samples, std::size_t from, std::size_t to) {
    long double steepest = -1;
    for (std::size_t k = from; k <= to && k < samples.size(); ++k)
        if (samples[k].slope)
            steepest = std::max(steepest, std::fabs(static_cast<long double>(*samples[k].slope)));
    return steepest;
}

// Between the samples i and i + 1: against the sign of f' at both, or by far more than the
// nearby f' allow, is a jump to look at; up and then down is a crest, a maximum or a pole of even
// order, and down and then up a trough, a minimum or such a pole.
Move MoveAfter(const std::vector<Sample>& samples, std::size_t i) {
    const Sample& left = samples[i];
    const Sample& right = samples[i + 1];
    const int leftSign = SignOf(left.slope);
    const int rightSign = SignOf(right.slope);
    if (leftSign > 0 && rightSign < 0)
        return Move::Crest;
    if (leftSign < 0 && rightSign > 0)
        return Move::Trough;
    const long double change = static_cast<long double>(*right.value) - *left.value;
    if (std::fabs(change) <= Noise(*left.value, *right.value))
        return Move::Explained;
    if (leftSign != 0 && leftSign == rightSign && change * leftSign < 0)
        return Move::Jump;
    const long double steepest = SteepestNear(samples, i == 0 ? 0 : i - 1, i + 2);
    const long double width = static_cast<long double>(right.u) - left.u;
    return steepest < 0 || std::fabs(change) > kSteepness * width * steepest ? Move::Jump
                                                                             : Move::Explained;
}

// Follows the change of sign of f' between the samples i and i + 1 down to adjacent doubles, from
// rising to falling where up is +1, the other way where it is -1: a maximum rises above the
// samples about as far as their f' allow, a minimum falls below them as far, a pole without bound.
// The pole's point, where it is one.
std::optional<double> PoleInTurn(const Formula& f, const std::vector<Sample>& samples,
                                 std::size_t i, int up) {
    double low = samples[i].u;
    double high = samples[i + 1].u;
    const long double width = static_cast<long double>(high) - low;
    const long double flanks = up * std::max(up * static_cast<long double>(*samples[i].value),
                                             up * static_cast<long double>(*samples[i + 1].value));
    const long double allowed =
        width * SteepestNear(samples, i, i + 1) + Noise(*samples[i].value, *samples[i + 1].value);
    for (int k = 0; k < kHalvings; ++k) {
        const double middle = Middle(low, high);
        if (middle <= low || middle >= high)
            break;
        const FormulaSlope slope = f.Slope(middle);
        if (slope.fault || slope.slope == 0) {
            low = high = middle;
            break;
        }
        (slope.slope * up > 0 ? low : high) = middle;
    }
    long double turn = -LDBL_MAX;
    for (const double u : {low, high}) {
        const std::optional<double> value = ValueAt(f, u);
        if (!value)
            return u;
        turn = std::max(turn, up * static_cast<long double>(*value));
    }
    if (turn - up * flanks > kPoleRise * allowed)
        return Middle(low, high);
    return std::nullopt;
}

// Whether the one sample k where f does not compute, between two where it does, is a pole or a
// jump and not a point left out of a continuous f (sin(u)/u at 0): approached from both sides, f
// either comes to two different values or climbs far above the samples around it.
bool PoleAt(const Formula& f, const std::vector<Sample>& samples, std::size_t k) {
    const double point = samples[k].u;
    long double around = 0;
    for (std::size_t i = k - 1; i <= k + 1; i += 2)
        around = std::max(around, std::fabs(static_cast<long double>(*samples[i].value)));
    const long double width = static_cast<long double>(samples[k + 1].u) - samples[k - 1].u;
    around += width * std::max<long double>(0, SteepestNear(samples, k - 1, k + 1));
    long double distance = std::min(static_cast<long double>(point) - samples[k - 1].u,
                                    static_cast<long double>(samples[k + 1].u) - point) /
                           2;
    std::optional<double> left;
    std::optional<double> right;
    long double firstGap = -1;
    for (int i = 0; i < kHalvings; ++i, distance /= 2) {
        const double before = platform::StoreDouble(point - distance);
        const double after = platform::StoreDouble(point + distance);
        if (before >= point || after <= point)
            break;
        const std::optional<double> atBefore = ValueAt(f, before);
        const std::optional<double> atAfter = ValueAt(f, after);
        if (!atBefore || !atAfter)
            break;
        left = atBefore;
        right = atAfter;
        if (firstGap < 0)
            firstGap = std::fabs(static_cast<long double>(*right) - *left);
    }
    if (!left)
        return false;
    const long double gap = std::fabs(static_cast<long double>(*right) - *left);
    const long double highest = std::max(std::fabs(static_cast<long double>(*left)),
                                         std::fabs(static_cast<long double>(*right)));
    return (gap > kKeptPart * firstGap && gap > Noise(*left, *right)) ||
           highest > kPoleRise * around;
}

} // namespace

DerivativeCheck CheckByDerivative(const Formula& f, double a, double b) {
    DerivativeCheck check{0, {}, 0, 0};
    std::vector<Sample> samples;
    samples.reserve(kIntervals + 1);
    int lastSign = 0;
    double lastPoint = a;
    for (int k = 0; k <= kIntervals; ++k) {
        Sample sample{Point(a, b, k), ValueAt(f, Point(a, b, k)), std::nullopt};
        if (!sample.value) {
            ++check.undefinedSamples;
            if (!samples.empty() && !samples.back().value)
                check.undefinedNear.back().last = sample.u;
            else
                check.undefinedNear.push_back({sample.u, sample.u});
            samples.push_back(sample);
            continue;
        }
        const FormulaSlope slope = f.Slope(sample.u);
        if (slope.fault) {
            ++check.faultedSamples;
            samples.push_back(sample);
            continue;
        }
        sample.slope = slope.slope;
        samples.push_back(sample);
        const int sign = SignOf(sample.slope);
        if (sign == 0)
            continue;
        if (check.firstSign == 0)
            check.firstSign = sign;
        if (lastSign != 0 && sign != lastSign) {
            ++check.signChanges;
            check.changesNear.push_back(Middle(lastPoint, sample.u));
        }
        lastSign = sign;
        lastPoint = sample.u;
    }

    int undefinedAtBreaks = 0;
    for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
        if (samples[i].value && samples[i + 1].value) {
            const Move move = MoveAfter(samples, i);
            const std::optional<double> at =
                move == Move::Jump     ? BreakBetween(f, samples[i].u, samples[i + 1].u,
                                                      *samples[i].value, *samples[i + 1].value)
                : move == Move::Crest  ? PoleInTurn(f, samples, i, 1)
                : move == Move::Trough ? PoleInTurn(f, samples, i, -1)
                                       : std::nullopt;
            if (at)
                check.breaksNear.push_back(*at);
        } else if (i > 0 && !samples[i].value && samples[i - 1].value && samples[i + 1].value &&
                   PoleAt(f, samples, i)) {
            check.breaksNear.push_back(samples[i].u);
            ++undefinedAtBreaks;
        }
    }
    check.undefinedAtBreaks =
        check.undefinedSamples > 0 && undefinedAtBreaks == check.undefinedSamples;
    platform::ClearFloatingPointFaults();
    return check;
}

} // namespace korvane
