// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace korvane {

// What a method can tell a watcher while it runs: every evaluation of J, J' or J'', every step
// with the values it holds, and why it ended. The methods compute exactly the same with a
// watcher as without one; without one they do nothing more than their search.

enum class Evaluation { J, DJ, D2J };

enum class Phase {
    Start,       // the points placed before the first step
    Reduction,   // one of Newton's three start reductions
    StartUpTest, // one test of the parabola method's start-up search
    StartUpSkip, // start-up moves made without a test, since none of them could pass it
    Step,        // one counted step
    StopTest,    // the test that ended Newton's iteration
};

enum class MethodEnd {
    ShorterThanEps,     // the segment, or x3 - x1, is shorter than Eps
    SegmentUnchanged,   // a halving step kept the same segment
    NeighboursNotLower, // no neighbour of x2 at distance Eps is lower
    PointsUnchanged,    // a parabola step moved no point
    StepLimit,          // the parabola method's backstop
    SlopeSmall,         // |J'(u)| <= Eps
    NearRightEnd,       // b - u <= Eps
    NearLeftEnd,        // u - a <= Eps
};

struct NamedValue {
    std::string_view name;
    double value;
};

struct StepRecord {
    Phase phase;
    // the step's number, or the number of moves for StartUpSkip
    std::int64_t number;
    // the points the method holds and the values it computed, in its own order
    std::initializer_list<NamedValue> values;
    // the length of what the method holds: b - a, or x3 - x1
    long double length;
    // the rule that fired, in words
    std::string_view rule;
    // the point the method would return now
    double estimate;
};

class MethodObserver {
public:
    virtual ~MethodObserver() = default;
    virtual void Evaluated(Evaluation kind) = 0;
    virtual void Record(const StepRecord& record) = 0;
    virtual void Ended(MethodEnd reason) = 0;
};

} // namespace korvane
