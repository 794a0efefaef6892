// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "run/MethodTable.h"
#include "run/USearchRun.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

// A run that stays heavy whatever the methods do: J's own traced run with Newton's trace
// replaced by kLongRunSteps steps (or as many as asked for), each as a student's function at the
// budget leaves one (u, the slopes, the bracket and the next iterate), jumping from one side of 1
// to the other as a method that never converges does.
inline constexpr std::int32_t kLongRunSteps = 500000;

// J's own traced run of the study window's methods with Newton's trace replaced by the records
// that recordAt(k) makes for k = 0 … steps, and its step count by steps.
template <class RecordAt> RunResult WithNewtonTrace(std::int32_t steps, RecordAt recordAt) {
    const PlainInputTexts inputs("0", "3");
    PlainResultTable table;
    PlainReport report;
    PlainMessageOutput messages;
    SearchRunIO io{inputs, table, report, messages, ',', true};
    io.methods = kStudyWindowMethods;
    RunResult run = SearchRun(io);
    for (ColumnResult& column : run.columns) {
        if (column.method->id != MethodId::Newton)
            continue;
        MethodTrace& trace = *column.trace;
        trace.records.clear();
        trace.records.reserve(static_cast<std::size_t>(steps) + 1);
        for (std::int32_t k = 0; k <= steps; ++k)
            trace.records.push_back(recordAt(k));
        trace.steps = steps;
    }
    return run;
}

inline RunResult LongNewtonRun(std::int32_t steps = kLongRunSteps) {
    return WithNewtonTrace(steps, [](std::int32_t k) -> RecordedStep {
        const double side = k % 2 == 0 ? 1 : -1;
        const double u = 1 + side * (0.5 + k * 1e-7);
        const double next = 1 - side * (0.5 + (k + 1) * 1e-7);
        if (k == 0)
            return {Phase::Start,
                    std::nullopt,
                    0,
                    {{ValueRole::A, 0.44}, {ValueRole::B, 3}},
                    2.56,
                    u,
                    0};
        return {Phase::Step,
                Rule::NewtonStep,
                k,
                {{ValueRole::Iterate, u},
                 {ValueRole::Slope, side * 3},
                 {ValueRole::Curvature, 3},
                 {ValueRole::BracketLow, 0.44},
                 {ValueRole::BracketHigh, 3},
                 {ValueRole::NextIterate, next}},
                2.56,
                next,
                3 * static_cast<std::int64_t>(k)};
    });
}

// As long a list of Eps as the window takes: count of them from 10^-1 down to 10^-12, evenly in
// the logarithm, written with a point.
inline std::vector<std::string> LongEpsList(int count = 6500) {
    std::vector<std::string> eps;
    for (int i = 0; i < count; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%.6e", std::pow(10.0, -1 - 11.0 * i / (count - 1)));
        eps.push_back(text);
    }
    return eps;
}

} // namespace korvane
