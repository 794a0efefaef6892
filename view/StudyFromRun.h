// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "run/USearchRun.h"
#include "view/StudyModel.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

static_assert(kStudyMethods == kMethodCount, "the study window lists every method");

// Where the model lists the method: by its card's place.
inline std::size_t StudyIndex(MethodId id) {
    return static_cast<std::size_t>(id);
}

// The model's entry of the method.
inline const StudyMethod& StudyMethodOf(const StudyModel& model, MethodId id) {
    return model.methods[StudyIndex(id)];
}

// J at u, or none where computing it faults; leaves the arithmetic in its normal mode.
std::optional<double> JWhereDefined(double u);

// J's values, or with a formula those of the formula read with the separator (none anywhere
// where it does not read).
FunctionValues ValuesOf(const std::optional<std::string>& formula, char separator);

// The one bridge from a traced run to what the study window shows, its numbers written with the
// separator and the function's values at the points taken from values where the records lack
// them. A run that never reached the methods gives a model with nothing to show but its message.
// The model shares the run, whose numbers its steps are made from when read; given by reference,
// the run is copied.
StudyModel StudyFromRun(std::shared_ptr<const RunResult> run, char separator,
                        const FunctionValues& values = JWhereDefined);
StudyModel StudyFromRun(const RunResult& run, char separator,
                        const FunctionValues& values = JWhereDefined);

// The steps of a method as CSV: a header line, then a line per row of its steps table with the
// same columns, the numbers in round-trip form with a point, so that a spreadsheet can plot them.
std::string StepsCsv(const StudyModel& model, int methodIndex);

} // namespace korvane
