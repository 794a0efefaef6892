// SPDX-License-Identifier: GPL-3.0-or-later
#include "function/FuncJCalls.h"
#include "methods/PlainParabolas.h"
#include "methods/UFibonacci.h"
#include "methods/UGoldenSection.h"
#include "methods/UNewtonMethod.h"
#include "methods/UParabolas.h"
#include "methods/USegmentDivision.h"
#include "platform/FloatingPoint.h"

#include <gtest/gtest.h>

#include <tuple>

namespace korvane {

namespace {

using Method = double (*)(std::int32_t&, double, double);

// J evaluations of one call of a method, and its step count.
struct Cost {
    std::int64_t evaluations;
    std::int32_t steps;
};

Cost CostOf(Method method, double a, double b) {
    platform::ResetFloatingPoint();
    ResetFuncJCalls();
    std::int32_t steps = 0;
    method(steps, a, b);
    return {FuncJCalls(), steps};
}

TEST(EvaluationCountTest, GoldenSectionReusesTheInnerPointThatStays) {
    for (const auto& [a, b] : {std::pair{0.44, 3.0}, std::pair{2.0, 3.0}, std::pair{0.44, 1e6},
                               std::pair{0.44, 0.449}}) {
        const Cost cost = CostOf(GoldenSection, a, b);
        EXPECT_EQ(cost.evaluations, 2 + cost.steps) << a << " " << b;
    }
    // a tie step places both points anew
    const Cost tie = CostOf(GoldenSection, 0.95782591790938376, 1.0420587583794441);
    EXPECT_EQ(tie.evaluations, 2 + tie.steps + 1);
}

TEST(EvaluationCountTest, FibonacciEvaluatesJOncePerLevel) {
    // N = 13, 40, 11 and none: one evaluation fewer than the golden section's 14, 41 and 12
    for (const auto& [a, b, n] : {std::tuple{0.44, 3.0, 13}, std::tuple{0.44, 1e6, 40},
                                  std::tuple{2.0, 3.0, 11}, std::tuple{0.44, 0.449, 0}}) {
        const Cost cost = CostOf(FibonacciSearch, a, b);
        EXPECT_EQ(cost.evaluations, n) << a << " " << b;
        EXPECT_EQ(cost.steps, n == 0 ? 0 : n - 1) << a << " " << b;
        EXPECT_EQ(CostOf(GoldenSection, a, b).evaluations, n == 0 ? 2 : n + 1) << a << " " << b;
    }
}

TEST(EvaluationCountTest, HalvingEvaluatesEachTrialPointOnce) {
    const Cost cost = CostOf(SegmentDivision, 0.44, 3);
    EXPECT_EQ(cost.evaluations, 2 * cost.steps);
}

TEST(EvaluationCountTest, NewtonEvaluatesJOnlyInTheStartPhase) {
    for (const auto& [a, b] : {std::pair{0.44, 3.0}, std::pair{0.44, 1e6}}) {
        const Cost cost = CostOf(NewtonMethod, a, b);
        EXPECT_EQ(cost.evaluations, 2 + 3) << b;
    }
}

TEST(EvaluationCountTest, ParabolasNeverEvaluatesMoreThanTheMoveByMovePath) {
    for (const double b : {1.14, 3.0, 10.0, 1000.0, 3000.0}) {
        const Cost fast = CostOf(Parabolas, 0.44, b);
        ResetFuncJCalls();
        std::int32_t steps = 0;
        std::int64_t moves = 0;
        PlainParabolas(steps, moves, 0.44, b);
        const std::int64_t plain = FuncJCalls();
        EXPECT_LE(fast.evaluations, plain) << b;
        // a test evaluates J three times, a main-loop step at most five times
        EXPECT_LE(plain, 3 * (moves + 1) + 5 * steps) << b;
    }
}

TEST(EvaluationCountTest, TheWalkToTheStepLimitEvaluatesJFourTimesAStep) {
    // the start-up test at three points, then J at the three points and at x2 - Eps per step
    const Cost cost = CostOf(Parabolas, 144276194791376.03, 144276194791376.06);
    EXPECT_EQ(cost.steps, 10000);
    EXPECT_EQ(cost.evaluations, 40003);
}

TEST(EvaluationCountTest, LongStartUpSearchesCostAHandfulOfEvaluations) {
    for (const double b : {1e6, 1e12, 1e15}) {
        const Cost cost = CostOf(Parabolas, 0.44, b);
        EXPECT_LT(cost.evaluations, 1000) << b;
    }
}

} // namespace

} // namespace korvane
