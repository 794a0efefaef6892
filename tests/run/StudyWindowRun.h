// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "run/MethodTable.h"
#include "run/Objectives.h"
#include "run/USearchRun.h"
#include "run/VariantRun.h"

#include <string>

namespace korvane {

// The variant's run as the study window makes it: traced, with every method of the window.
inline RunResult StudyWindowRun(const std::string& a, const std::string& b,
                                const VariantTexts& texts = {}, char separator = ',',
                                RunWatch* watch = nullptr) {
    const PlainInputTexts inputs(a, b);
    PlainResultTable table;
    PlainReport report;
    PlainMessageOutput messages;
    SearchRunIO io{inputs, table, report, messages, separator, true};
    io.methods = kStudyWindowMethods;
    io.watch = watch;
    return VariantRun(io, texts);
}

} // namespace korvane
