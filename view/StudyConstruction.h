// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "run/USearchRun.h"
#include "view/StudyModel.h"

#include <string>

namespace korvane {

// The names the pictures give the points that are not the method's own x1, x2, x3, a, b.
inline constexpr const char* kVertexName = "v";
inline constexpr const char* kNewtonIterateName = "uₖ";
inline constexpr const char* kNewtonNextName = "uₖ₊₁";

// Fills each step's construction from the run's records: what the method held before the
// step, the points it used and compared, what it dropped, the parabola or Newton's model, and
// the range its picture must show. The function's values come from values where the records
// lack them.
void AddConstructions(StudyModel& model, const RunResult& run, const FunctionValues& values);

// The segment as typed, read from the texts of a and b with the model's separator, and the
// part of it that the check cut off (J's left end moved to 0.44); nothing where a text does
// not read.
void SetTypedSegment(StudyModel& model, const std::string& a, const std::string& b);

} // namespace korvane
