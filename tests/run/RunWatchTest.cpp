// SPDX-License-Identifier: GPL-3.0-or-later
// A run followed through its watch: the evaluations it tells, a cancel that ends a method at its
// next evaluation, and a run watched but never cancelled that is the unwatched one to the bit.
#include "run/Objectives.h"

#include "formula/Formula.h"
#include "run/CompareEps.h"
#include "run/StudyWindowRun.h"
#include "run/VariantRun.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace korvane {

namespace {

bool SameBits(double x, double y) {
    return std::memcmp(&x, &y, sizeof x) == 0;
}

bool SameBits(const std::optional<double>& x, const std::optional<double>& y) {
    return x.has_value() == y.has_value() && (!x || SameBits(*x, *y));
}

RunResult Traced(const char* a, const char* b, const VariantTexts& texts, RunWatch* watch) {
    return StudyWindowRun(a, b, texts, ',', watch);
}

// Cancels the watch at the method's step of that number, as another thread may at any moment.
class CancelAtStep : public MethodObserver {
public:
    CancelAtStep(RunWatch& watch, std::int64_t step) : watch_(watch), step_(step) {}

    void Evaluated(Evaluation) override { ++evaluations; }
    void Record(const StepRecord& record) override {
        if (record.phase == Phase::Step && record.number == step_ && !watch_.Cancelled()) {
            watch_.Cancel();
            atCancel = evaluations;
        }
    }
    void Ended(MethodEnd reason) override { end = reason; }

    std::int64_t evaluations = 0;
    std::int64_t atCancel = -1;
    std::optional<MethodEnd> end;

private:
    RunWatch& watch_;
    std::int64_t step_;
};

} // namespace

TEST(RunWatchTest, TheObjectivesTellTheirCountAndStopAtTheCancel) {
    auto parsed = Formula::Parse("u^2 + 1", '.');
    RunWatch watch;
    FormulaObjective formula(std::get<Formula>(parsed), kMethodBudget, &watch);
    EXPECT_EQ(formula.F(2), 5.0);
    EXPECT_EQ(formula.DF(2), 4.0);
    EXPECT_EQ(formula.D2F(2), 2.0);
    EXPECT_EQ(watch.evaluations.load(), 3);
    watch.Cancel();
    EXPECT_THROW(formula.F(2), EvaluationLimit);
    EXPECT_THROW(formula.DF(2), EvaluationLimit);
    // a cancelled evaluation is neither made nor counted
    EXPECT_EQ(formula.Evaluations(), 3);
    EXPECT_EQ(watch.evaluations.load(), 3);

    RunWatch jWatch;
    JObjective j(kMethodBudget, &jWatch);
    EXPECT_EQ(j.F(1), 1.0 - 2.0 / 3.0 - 3.0 + 6.0);
    EXPECT_EQ(jWatch.evaluations.load(), 1);
    jWatch.Cancel();
    EXPECT_THROW(j.DF(1), EvaluationLimit);
}

// Each method, cancelled at its second step, makes no evaluation after the cancel and ends as
// at its budget.
TEST(RunWatchTest, ACancelEndsTheMethodAtItsNextEvaluation) {
    auto parsed = Formula::Parse("(u - 2)^2 + exp(u/10)", '.');
    const Formula& formula = std::get<Formula>(parsed);
    for (const MethodDescription& method : RunMethods(kStudyWindowMethods)) {
        RunWatch watch;
        watch.Begin(method);
        EXPECT_EQ(watch.method.load(), &method);
        FormulaObjective objective(formula, kMethodBudget, &watch);
        CancelAtStep observer(watch, 2);
        std::int32_t steps = 0;
        method.variant(steps, -3, 7, objective, {1e-9L, 1e-10}, &observer);
        ASSERT_GE(observer.atCancel, 0) << method.header;
        EXPECT_EQ(observer.evaluations, observer.atCancel) << method.header;
        EXPECT_EQ(objective.Evaluations(), observer.atCancel) << method.header;
        EXPECT_EQ(observer.end, MethodEnd::EvaluationLimit) << method.header;
    }
}

// A watched run, never cancelled, is the unwatched run: every number of every column and step.
TEST(RunWatchTest, AWatchedRunIsTheUnwatchedRunToTheBit) {
    struct Case {
        const char* a;
        const char* b;
        VariantTexts texts;
    };
    const std::vector<Case> cases = {
        {"0", "3", {}},
        {"1", "2", {}},
        {"0,44", "3", {std::nullopt, "1E-7", "", false}},
        {"-1", "2,5", {"exp(u) - 3*u + sin(u)^2", "1E-6", "", false}},
        {"-1", "1", {"sqrt(u)", "", "", true}},
        {"-2", "2", {"u^3 - u", "0,001", "", true}},
    };
    for (const Case& test : cases) {
        RunWatch watch;
        const RunResult watched = Traced(test.a, test.b, test.texts, &watch);
        const RunResult plain = Traced(test.a, test.b, test.texts, nullptr);
        EXPECT_FALSE(watch.Cancelled());
        ASSERT_EQ(watched.end, plain.end) << test.a;
        EXPECT_EQ(watched.report, plain.report);
        EXPECT_EQ(watched.message, plain.message);
        ASSERT_EQ(watched.columns.size(), plain.columns.size());
        for (std::size_t i = 0; i < plain.columns.size(); ++i) {
            const ColumnResult& got = watched.columns[i];
            const ColumnResult& made = plain.columns[i];
            EXPECT_EQ(got.method, made.method);
            EXPECT_TRUE(SameBits(got.u, made.u)) << got.method->header;
            EXPECT_TRUE(SameBits(got.valueAtU, made.valueAtU)) << got.method->header;
            EXPECT_EQ(got.steps, made.steps);
            EXPECT_EQ(got.failedAt, made.failedAt);
            ASSERT_TRUE(got.trace && made.trace);
            EXPECT_EQ(got.trace->evaluations.j, made.trace->evaluations.j);
            EXPECT_EQ(got.trace->evaluations.dj, made.trace->evaluations.dj);
            EXPECT_EQ(got.trace->evaluations.d2j, made.trace->evaluations.d2j);
            EXPECT_EQ(got.trace->end, made.trace->end);
            ASSERT_EQ(got.trace->records.size(), made.trace->records.size());
            for (std::size_t r = 0; r < made.trace->records.size(); ++r) {
                const RecordedStep& step = got.trace->records[r];
                const RecordedStep& other = made.trace->records[r];
                ASSERT_EQ(step.values.size(), other.values.size());
                for (std::size_t v = 0; v < step.values.size(); ++v)
                    EXPECT_TRUE(SameBits(step.values[v].value, other.values[v].value));
                EXPECT_TRUE(SameBits(step.estimate, other.estimate));
                EXPECT_EQ(step.length, other.length);
            }
        }
        // the watch names the last method that ran; a variant's counts its evaluations, where
        // none faulted, which the watch counts as begun
        if (!plain.columns.empty()) {
            const ColumnResult& last = plain.columns.back();
            EXPECT_EQ(watch.method.load(), last.method);
            if (plain.variant && !last.failedAt) {
                const Evaluations& made = last.trace->evaluations;
                EXPECT_EQ(watch.evaluations.load(), made.j + made.dj + made.d2j) << test.a;
            }
        }
    }
}

// A comparison cancelled within a run leaves that run out, and ends there.
TEST(RunWatchTest, AComparisonCancelledWithinARunLeavesItOut) {
    const VariantTexts variant{"(u - 2)^2", "", "", false};
    const std::vector<std::string> list = {"1E-1", "1E-2", "1E-3", "1E-4"};
    RunWatch watch;
    const EpsComparison whole =
        CompareAcrossEps(variant, {"-2", "20"}, list, ',', {}, kStudyWindowMethods, &watch);
    EXPECT_FALSE(whole.cancelled);
    EXPECT_EQ(whole.runs.size(), list.size());

    // cancelled once two runs are done, as the third begins: no further progress is asked
    RunWatch cancelled;
    int told = 0;
    const EpsComparison part = CompareAcrossEps(
        variant, {"-2", "20"}, list, ',',
        [&](std::size_t done, std::size_t) {
            ++told;
            if (done == 2)
                cancelled.Cancel();
            return true;
        },
        kStudyWindowMethods, &cancelled);
    EXPECT_TRUE(part.cancelled);
    ASSERT_EQ(part.runs.size(), std::size_t{2});
    EXPECT_EQ(told, 2);
    for (std::size_t i = 0; i < 2; ++i)
        for (std::size_t c = 0; c < whole.runs[i].result.columns.size(); ++c)
            EXPECT_TRUE(
                SameBits(part.runs[i].result.columns[c].u, whole.runs[i].result.columns[c].u));
}

} // namespace korvane
