// SPDX-License-Identifier: GPL-3.0-or-later
// What the view of a run at the budget holds: its steps as the run's numbers, their texts made
// when shown, so that half a million steps cost tens of megabytes, not hundreds.

#include "view/LongRun.h"
#include "view/StudyFromRun.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <array>
#include <cstddef>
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

} // namespace

} // namespace korvane
