// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "run/MethodTable.h"
#include "run/USearchRun.h"
#include "view/StudyModel.h"

#include <array>
#include <optional>
#include <string>

namespace korvane {

// The names the pictures give the points that are not the method's own x1, x2, x3, a, b.
inline constexpr const char* kVertexName = "v";
inline constexpr const char* kNewtonIterateName = "uₖ";
inline constexpr const char* kNewtonNextName = "uₖ₊₁";

// What a method's constructions carry from one record to the next: the record before, and the
// parabola method's points and its d1, d2 as the records so far left them. Kept, it lets the
// constructions go on from any record.
struct ConstructionState {
    const RecordedStep* previous = nullptr;
    std::optional<double> x1;
    std::optional<double> x2;
    std::optional<double> x3;
    std::optional<double> d1;
    std::optional<double> d2;
};

// The construction of a record's step, after the records before it that state carries, which it
// moves on past this one: what the method held before the step, the points it used and compared,
// what it dropped, the parabola or Newton's model, and the range its picture must show. kept is
// what the method keeps at the step, previousFocus the focus of the step before, where there is
// one. The function's values come from values where the record lacks them.
StudyConstruction ConstructionOf(StepDrawing drawing, const FunctionValues& values, long double eps,
                                 ConstructionState& state, const RecordedStep& record,
                                 const std::optional<std::array<double, 2>>& kept,
                                 const std::optional<std::array<double, 2>>& previousFocus);

// The segment as typed, read from the texts of a and b with the model's separator, and the
// part of it that the check cut off (J's left end moved to 0.44); nothing where a text does
// not read.
void SetTypedSegment(StudyModel& model, const std::string& a, const std::string& b);

} // namespace korvane
