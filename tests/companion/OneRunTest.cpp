// SPDX-License-Identifier: GPL-3.0-or-later
// Every output of korvane-table takes its numbers and traces from one search run: counted by the
// evaluations of J, no method runs twice for one output.

#include "companion/TableOutput.h"
#include "function/FuncJCalls.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

namespace korvane {

namespace {

struct OutputCase {
    const char* name;
    TableOutputs outputs;
};

void PrintTo(const OutputCase& c, std::ostream* out) {
    *out << c.name;
}

// The J evaluations of one search run on the texts, plain, counted or traced as the outputs need
// it. A plain or counted method that faults runs once more in its checked form, so that it ends
// where that form does: that is part of one run.
std::int64_t EvaluationsOfOneRun(const char* a, const char* b, const TableOutputs& outputs) {
    const PlainInputTexts inputs(a, b);
    PlainResultTable table;
    PlainReport report;
    PlainMessageOutput messages;
    ResetFuncJCalls();
    SearchRunIO io{inputs, table, report, messages, ',', outputs.trace || outputs.plot};
    io.counted = outputs.csv;
    SearchRun(io);
    return FuncJCalls();
}

class OneRunPerOutput : public ::testing::TestWithParam<OutputCase> {};

TEST_P(OneRunPerOutput, EvaluatesJAsOftenAsOneRun) {
    for (const auto& [a, b] : {std::pair{"0", "3"}, std::pair{"1", "2"}, std::pair{"2", "3"},
                               std::pair{"0", "1000000"}, std::pair{"-5", "0,3"}}) {
        const std::int64_t oneRun = EvaluationsOfOneRun(a, b, GetParam().outputs);
        std::ostringstream out;
        ResetFuncJCalls();
        PrintSegment(out, a, b, GetParam().outputs, ',');
        EXPECT_EQ(FuncJCalls(), oneRun) << a << " " << b;
        EXPECT_FALSE(out.str().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Outputs, OneRunPerOutput,
                         ::testing::Values(OutputCase{"Table", {}},
                                           OutputCase{"Exact", {.exact = true}},
                                           OutputCase{"Trace", {.trace = true}},
                                           OutputCase{"Csv", {.csv = true}},
                                           OutputCase{"ExactTrace", {.exact = true, .trace = true}},
                                           OutputCase{"Plot", {.plot = true}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OneRunTest, TheDefaultTextsCostSeventyTwoEvaluations) {
    // 18 halving, 14 golden section, 31 parabolas, 5 Newton, and J(u) in each of four columns
    for (const bool trace : {false, true}) {
        std::ostringstream out;
        ResetFuncJCalls();
        PrintSegment(out, "0", "3", {.trace = trace}, ',');
        EXPECT_EQ(FuncJCalls(), 72);
    }
}

TEST(OneRunTest, ASweepLineRunsOnce) {
    std::ostringstream out;
    ResetFuncJCalls();
    PrintSweepLine(out, 1, "0 3", {}, ',');
    EXPECT_EQ(FuncJCalls(), 72);
    EXPECT_EQ(out.str().rfind("1,0,3,,,,Метод деления отрезка пополам,0.44,3,", 0), 0u);
    ResetFuncJCalls();
    PrintSweepLine(out, 2, "lonely", {}, ',');
    EXPECT_EQ(FuncJCalls(), 0);
}

} // namespace

} // namespace korvane
