// SPDX-License-Identifier: GPL-3.0-or-later
// What the view of a run at the budget holds: its steps as the run's numbers, their texts made
// when shown, so that half a million steps cost tens of megabytes, not hundreds.

#include "view/LongRun.h"
#include "view/StudyFromRun.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace korvane {

namespace {

// The bytes that malloc has handed out and not yet taken back, from its heap and mapped apart.
std::size_t Allocated() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

TEST(LongRunTest, TheViewOfHalfAMillionStepsStaysSmall) {
    const std::size_t start = Allocated();
    const auto run = std::make_shared<const RunResult>(LongNewtonRun());
    const std::size_t before = Allocated();
    const StudyModel model = StudyFromRun(run, ',');
    const std::size_t held = Allocated() - before;
    RecordProperty("run_bytes", std::to_string(before - start));
    RecordProperty("view_bytes", std::to_string(held));
    const StudySteps& steps = StudyMethodOf(model, MethodId::Newton).steps;
    ASSERT_EQ(steps.size(), static_cast<std::size_t>(kLongRunSteps) + 1);
    // the view: a few numbers per step beside the run's own
    EXPECT_LT(held, std::size_t{40} << 20) << held;
    // the run and its view together, as the window and korvane-table hold them
    EXPECT_LT(Allocated() - start, std::size_t{100} << 20) << Allocated() - start;
    // every step is still there to be read, the last one too
    const StudyStep last = steps[kLongRunSteps];
    EXPECT_EQ(last.phase, "шаг " + std::to_string(kLongRunSteps));
    EXPECT_EQ(last.currentText.rfind("шаг 500000 из 500000: ", 0), 0u) << last.currentText;
    ASSERT_TRUE(last.kept);
    EXPECT_EQ(*last.kept, (std::array<double, 2>{0.44, 3}));
}

// J's Newton run with its trace replaced by a start that places the segment and steps that keep
// none, as J's steps do: each inherits the segment from the start, however far back.
RunResult InheritingRun(std::int32_t steps) {
    return WithNewtonTrace(steps, [](std::int32_t k) -> RecordedStep {
        if (k == 0)
            return {Phase::Start, std::nullopt, 0, {{ValueRole::A, 0.44}, {ValueRole::B, 3}},
                    2.56,         1.5,          0};
        const double u = 1 + 1.0 / k;
        const double next = 1 + 1.0 / (k + 1);
        return {Phase::Step,
                Rule::NewtonStep,
                k,
                {{ValueRole::Iterate, u},
                 {ValueRole::Slope, 1},
                 {ValueRole::Curvature, 2},
                 {ValueRole::NextIterate, next}},
                2.56,
                next,
                3 * static_cast<std::int64_t>(k)};
    });
}

// Each step is made alike in whatever order the steps are read, with what it inherits from the
// steps before it: the segment, the steps counted, its construction.
TEST(LongRunTest, AStepReadOnItsOwnInheritsFromTheStepsBeforeIt) {
    constexpr std::int32_t kSteps = 200;
    const StudyModel model = StudyFromRun(InheritingRun(kSteps), ',');
    const StudySteps& steps = StudyMethodOf(model, MethodId::Newton).steps;
    ASSERT_EQ(steps.size(), static_cast<std::size_t>(kSteps) + 1);
    const std::array<double, 2> segment{0.44, 3};
    for (std::size_t k = steps.size(); k-- > 1;) {
        const StudyStep step = steps[k];
        ASSERT_TRUE(step.kept) << k;
        EXPECT_EQ(*step.kept, segment) << k;
        EXPECT_EQ(step.currentText,
                  "шаг " + std::to_string(k) + " из 200: uₖ₊₁ := uₖ − J′(uₖ) / J″(uₖ)")
            << k;
        EXPECT_EQ(step.construction.before, segment) << k;
        EXPECT_EQ(step.estimate, 1 + 1.0 / static_cast<double>(k + 1)) << k;
        ASSERT_EQ(step.construction.points.size(), 2u) << k;
        EXPECT_EQ(step.construction.points[0].x, 1 + 1.0 / static_cast<double>(k)) << k;
        const StudyStep texts = steps.At(k, StepParts::Texts);
        EXPECT_EQ(texts.currentText, step.currentText) << k;
        EXPECT_EQ(texts.numbers, step.numbers) << k;
        EXPECT_FALSE(texts.kept) << k;
        EXPECT_TRUE(texts.construction.points.empty()) << k;
        const StudyStep points = steps.At(k, StepParts::Points);
        EXPECT_EQ(points.kept, step.kept) << k;
        EXPECT_EQ(points.estimateJ, step.estimateJ) << k;
        EXPECT_EQ(steps.EstimateJ(k), step.estimateJ) << k;
        EXPECT_EQ(steps.Estimate(k), step.estimate) << k;
    }
}

} // namespace

} // namespace korvane
