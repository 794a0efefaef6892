// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "companion/MethodTrace.h"
#include "study/StudyModel.h"

#include <optional>
#include <string>
#include <vector>

namespace korvane {

// What a run leaves for the study window: the segment as searched, the traces of the columns
// that ran (in column order, the failed one last), and the message it ended with.
struct StudyRunInput {
    double a = 0;
    double b = 0;
    std::vector<MethodTrace> traces;
    std::string message;
    char separator = ',';
};

// J at u, or none where computing it faults; leaves the arithmetic in its normal mode.
std::optional<double> JWhereDefined(double u);

// The line of the trace that a row of the steps table shows.
std::string StepTraceLine(const StudyStep& step);

// The one bridge from the traces to what the study window shows.
StudyModel StudyFromTrace(const StudyRunInput& run);

} // namespace korvane
