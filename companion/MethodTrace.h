// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "methods/MethodObserver.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

// One method's run on a segment as a teacher sees it: every record it made, its evaluations
// by kind, why it ended, and its result.

struct RecordedValue {
    std::string name;
    double value;
};

struct RecordedStep {
    Phase phase;
    std::int64_t number;
    std::vector<RecordedValue> values;
    long double length;
    std::string rule;
    double estimate;
};

struct MethodTrace {
    int column = 0;
    double a = 0; // the segment as searched
    double b = 0;
    std::vector<RecordedStep> records;
    std::array<std::int64_t, 3> evaluations{}; // J, J', J''
    std::optional<MethodEnd> end;              // unset when the method failed
    bool failedInMethod = false;               // an arithmetic fault inside the method
    bool failedAtResult = false;               // ... or when J was computed at its result
    double u = 0;
    double valueAtU = 0;
    std::int32_t steps = 0;

    bool Failed() const { return failedInMethod || failedAtResult; }
    bool OutsideSegment() const { return !failedInMethod && (u < a || u > b); }
};

// Runs the method of the column (1 to 4) on [a, b] with an observer that records everything,
// then J at its result, as the result table's column gets them. A fault ends the trace where it
// happened and leaves the arithmetic in its normal mode.
MethodTrace TraceColumn(int column, double a, double b);

// The reason the method ended, in words.
std::string EndText(const MethodTrace& trace);

} // namespace korvane
