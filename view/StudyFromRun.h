// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "run/USearchRun.h"
#include "view/StudyModel.h"

#include <optional>
#include <string>
#include <vector>

namespace korvane {

// J at u, or none where computing it faults; leaves the arithmetic in its normal mode.
std::optional<double> JWhereDefined(double u);

// The line of the trace that a row of the steps table shows.
std::string StepTraceLine(const StudyStep& step);

// The one bridge from a traced run, in which at least one method ran, to what the study window
// shows, its numbers written with the separator.
StudyModel StudyFromRun(const RunResult& run, char separator);

} // namespace korvane
