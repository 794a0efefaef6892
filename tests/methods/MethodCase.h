// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "function/UFunction.h"
#include "platform/FloatingPoint.h"
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace korvane {

// One segment of a method's table of cases: the step count and the texts that the result table
// shows for u and J(u), with the comma.
struct MethodCase {
    const char* name;
    double a;
    double b;
    std::int32_t steps;
    const char* u;
    const char* j;
};

using MethodUnderTest = double (*)(std::int32_t&, double, double);

inline void ExpectStepsAndShownResult(MethodUnderTest method, const MethodCase& c) {
    platform::ResetFloatingPoint();
    std::int32_t steps = 0;
    const double u = method(steps, c.a, c.b);
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(platform::FormatNumber(u, ','), c.u);
    EXPECT_EQ(platform::FormatNumber(FuncJ(u), ','), c.j);
}

inline std::string MethodCaseName(const ::testing::TestParamInfo<MethodCase>& info) {
    return info.param.name;
}

} // namespace korvane
