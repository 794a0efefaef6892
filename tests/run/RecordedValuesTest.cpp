// SPDX-License-Identifier: GPL-3.0-or-later
// A record's values as its trace keeps them, packed: every role and value as the method told them,
// in order, however many there are, through copies and moves.

#include "run/USearchRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>
#include <vector>

namespace korvane {

namespace {

// count values, each role and value of its own: values that a rounding or a mixed-up slot shows
std::vector<RoleValue> Told(std::size_t count) {
    std::vector<RoleValue> told;
    for (std::size_t i = 0; i < count; ++i)
        told.push_back({static_cast<ValueRole>((i * 7) % 37),
                        i % 3 == 0 ? -0.0
                                   : std::ldexp(1 + 1e-15 * static_cast<double>(i),
                                                -1000 + static_cast<int>(i) * 97)});
    return told;
}

void ExpectSame(const RecordedValues& values, const std::vector<RoleValue>& told) {
    ASSERT_EQ(values.size(), told.size());
    EXPECT_EQ(values.empty(), told.empty());
    std::size_t i = 0;
    for (const RecordedValue& value : values) {
        ASSERT_LT(i, told.size());
        EXPECT_EQ(value.role, told[i].role) << i;
        EXPECT_EQ(std::signbit(value.value), std::signbit(told[i].value)) << i;
        EXPECT_EQ(value.value, told[i].value) << i;
        EXPECT_EQ(values[i].value, told[i].value) << i;
        ++i;
    }
    EXPECT_EQ(i, told.size());
}

TEST(RecordedValuesTest, KeepEveryValueThroughCopiesAndMoves) {
    // none, those held in place, one more, and a record's most
    for (const std::size_t count : {0, 1, 5, 6, 7, 13, 40, 255}) {
        const std::vector<RoleValue> told = Told(count);
        const RecordedValues values{std::span<const RoleValue>(told)};
        ExpectSame(values, told);
        RecordedValues copy = values;
        ExpectSame(copy, told);
        RecordedValues moved = std::move(copy);
        ExpectSame(moved, told);
        // over values of another size, each way
        RecordedValues other{std::span<const RoleValue>(Told(count == 7 ? 3 : 7))};
        other = values;
        ExpectSame(other, told);
        other = RecordedValues{std::span<const RoleValue>(Told(count == 7 ? 3 : 7))};
        other = std::move(moved);
        ExpectSame(other, told);
        const RecordedValues& same = other;
        other = same;
        ExpectSame(other, told);
    }
    const RecordedValues listed{{ValueRole::A, 0.44}, {ValueRole::B, 3}};
    ExpectSame(listed, {{ValueRole::A, 0.44}, {ValueRole::B, 3}});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const RecordedValues odd{{ValueRole::X1, nan}, {ValueRole::X2, HUGE_VAL}};
    EXPECT_TRUE(std::isnan(odd[0].value));
    EXPECT_EQ(odd[1].value, HUGE_VAL);
}

TEST(RecordedValuesTest, AStepKeepsWhatTheMethodToldIt) {
    MethodTrace trace;
    Recorder recorder(trace);
    for (const std::size_t count : {2, 6, 11}) {
        const std::vector<RoleValue> told = Told(count);
        StepRecord record{};
        record.phase = Phase::Step;
        record.number = static_cast<std::int64_t>(count);
        record.values = told;
        record.length = 0.5L;
        record.estimate = 1;
        recorder.Record(record);
        ASSERT_FALSE(trace.records.empty());
        ExpectSame(trace.records.back().values, told);
        EXPECT_EQ(trace.records.back().number, static_cast<std::int64_t>(count));
    }
}

} // namespace

} // namespace korvane
