// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/CompareEps.h"
#include "RunColumns.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace korvane {

namespace {

// Runs the search methods once for each Eps of a list and checks that a comparison gives the very
// numbers a single run with that Eps gives. The expected values are compared bit for bit, which
// holds just while both ways use the same arithmetic, on a worker thread too. Other tests follow
// the runs that end early, the callback that reports progress and can stop the list, and the split
// of a typed list. The last two set the evaluations counted in real runs against the formulas on
// the methods' cards.
const char* const kBadData = "Ошибка! Данные некорректны. Повторите ввод.";

// Seven Eps, each a tenth of the one before. The tests of progress rely on there being seven, and
// those of threads and theory on their wide range.
const std::vector<std::string> kSevenEps = {"1E-1", "1E-2", "1E-3", "1E-4", "1E-5", "1E-6", "1E-7"};

// The function and both derivatives together, the measure by which methods are compared. The
// column must have a trace, since it is dereferenced unchecked.
std::int64_t AllEvaluations(const ColumnResult& column) {
    const Evaluations& made = column.trace->evaluations;
    return made.j + made.dj + made.d2j;
}

// What a method's row shows, as korvane-table --csv prints it for the single run.
struct MethodRow {
    const char* header;
    // Compared with EXPECT_EQ, not within a tolerance, so the expected values are written with
    // enough digits to give back the same double.
    double u;
    double valueAtU;
    // Steps and evaluations are separate counts: the halving makes two evaluations in a step, the
    // golden section two at its start and then one in a step.
    std::int32_t steps;
    std::int64_t j;
    std::int64_t dj;
    std::int64_t d2j;
    MethodEnd end;
};

void ExpectRow(const EpsRun& run, const ColumnResult& column, const MethodRow& row) {
    SCOPED_TRACE(row.header);
    EXPECT_STREQ(column.method->header, row.header);
    // Must stop here when there is no u, because the next line dereferences it.
    ASSERT_TRUE(column.u);
    EXPECT_EQ(*column.u, row.u);
    EXPECT_EQ(column.valueAtU, row.valueAtU);
    EXPECT_EQ(column.steps, row.steps);
    ASSERT_TRUE(column.trace);
    EXPECT_EQ(column.trace->evaluations.j, row.j);
    EXPECT_EQ(column.trace->evaluations.dj, row.dj);
    EXPECT_EQ(column.trace->evaluations.d2j, row.d2j);
    EXPECT_EQ(column.trace->end, row.end);
    EXPECT_FALSE(column.failedAt);
    // the steps are not kept: the comparison holds many runs
    EXPECT_TRUE(column.trace->records.empty());
    // Takes 1 as the minimiser, so this helper is fit for runs on J and not for another function.
    EXPECT_EQ(run.Error(column), std::fabs(row.u - 1));
}

// The row for 0,01 on J holds the numbers of `korvane-table --csv 0.44 3`, J's own run.
TEST(CompareEpsTest, TheRowForJsEpsHoldsTheNumbersOfJsOwnRun) {
    // The run checked is the second in the list, so the numbers must also be unaffected by the run
    // before it.
    const EpsComparison comparison = CompareAcrossEps({}, {"0,44", "3"}, {"0,1", "0,01"}, ',');
    ASSERT_EQ(comparison.runs.size(), 2u);
    EXPECT_FALSE(comparison.cancelled);
    const EpsRun& run = comparison.runs[1];
    EXPECT_EQ(run.epsText, "0,01");
    EXPECT_EQ(run.result.end, RunEnd::AllMethodsDone);
    EXPECT_EQ(run.result.params.delta, 0.001);
    EXPECT_EQ(run.minimiser, 1.0);
    // The counts agree with the rules of the methods: 9 · 2 = 18 for the halving and 2 + 12 = 14
    // for the golden section.
    const MethodRow rows[] = {
        {"Метод деления отрезка пополам", 0.99778222656250004, 3.3333725797968983, 9, 18, 0, 0,
         MethodEnd::ShorterThanEps},
        {"Метод \"золотого сечения\"", 0.99873006075046933, 3.3333462161964169, 12, 14, 0, 0,
         MethodEnd::ShorterThanEps},
        {"Метод парабол", 0.99559139969064581, 3.3334880215520712, 7, 31, 0, 0,
         MethodEnd::ShorterThanEps},
        {"Метод Ньютона", 1.0005977881587478, 3.3333361941332207, 2, 5, 3, 2,
         MethodEnd::SlopeSmall},
    };
    ASSERT_EQ(run.result.columns.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i)
        ExpectRow(run, run.result.columns[i], rows[i]);
}

// At every Eps the numbers of the single run with that Eps, on J and on a student's function.
TEST(CompareEpsTest, AtEachEpsTheNumbersOfTheSingleRunWithThatEps) {
    const std::vector<std::string> list = {"0,01", "1E-4", "1E-7"};
    // No function text means J itself, so the same checks cover the built-in function and a typed
    // one.
    for (const std::optional<std::string>& function :
         {std::optional<std::string>(), std::optional<std::string>("exp(u) - 2u")}) {
        for (const auto& [a, b] :
             {std::pair{"0", "3"}, {"1", "2"}, {"2", "3"}, {"0,5", "100"}, {"-1", "4"}}) {
            // The Eps and δ texts are left empty, as Eps comes from the list. The last field asks
            // for the methods even where the function does not look unimodal, so such segments are
            // compared too.
            const EpsComparison comparison =
                CompareAcrossEps({function, "", "", true}, {a, b}, list, ',');
            ASSERT_EQ(comparison.runs.size(), list.size());
            for (std::size_t at = 0; at < list.size(); ++at) {
                SCOPED_TRACE(function.value_or("J") + " on " + a + " " + b + " at " + list[at]);
                PlainResultTable table;
                PlainReport report;
                PlainMessageOutput messages;
                const PlainInputTexts inputs(a, b);
                // The same variant as in the comparison, but with this Eps written into it. The
                // outputs are made anew for each single run, so nothing carries over between them.
                const RunResult single = VariantRun({inputs, table, report, messages, ',', true},
                                                    {function, list[at], "", true});
                const RunResult& compared = comparison.runs[at].result;
                EXPECT_EQ(compared.end, single.end);
                EXPECT_EQ(compared.message, single.message);
                // The number of columns is compared before their contents: on [1; 2] with Eps 0,01
                // the run of J stops at the parabolas and has three columns, not four.
                ASSERT_EQ(compared.columns.size(), single.columns.size());
                for (std::size_t i = 0; i < single.columns.size(); ++i) {
                    const ColumnResult& mine = compared.columns[i];
                    const ColumnResult& theirs = single.columns[i];
                    EXPECT_EQ(mine.u, theirs.u) << i;
                    EXPECT_EQ(mine.valueAtU, theirs.valueAtU) << i;
                    EXPECT_EQ(mine.steps, theirs.steps) << i;
                    EXPECT_EQ(mine.failedAt, theirs.failedAt) << i;
                    EXPECT_EQ(AllEvaluations(mine), AllEvaluations(theirs)) << i;
                    EXPECT_EQ(mine.trace->end, theirs.trace->end) << i;
                }
                if (function) {
                    EXPECT_EQ(comparison.runs[at].minimiser, single.reference);
                }
            }
        }
    }
}

TEST(CompareEpsTest, RunsInTheOrderOfTheList) {
    // Neither sorted nor free of repeats on purpose: the runs must keep the list's order, and an
    // Eps given twice is run twice.
    const std::vector<std::string> list = {"1E-3", "0,1", "1E-7", "0,1"};
    const EpsComparison comparison = CompareAcrossEps({}, {"0", "3"}, list, ',');
    ASSERT_EQ(comparison.runs.size(), list.size());
    // Two evaluations a step. For 0,1 with δ = 0,01 on [0,44; 3], 2,55/2^n + 0,01 first falls
    // below 0,1 at n = 5, which makes 10.
    const std::int64_t halving[] = {24, 10, 50, 10};
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(comparison.runs[i].epsText, list[i]);
        ASSERT_EQ(comparison.runs[i].result.columns.size(), 4u);
        EXPECT_EQ(AllEvaluations(ColumnOf(comparison.runs[i].result, MethodId::Halving)),
                  halving[i])
            << list[i];
    }
}

// An Eps whose run ends before the methods keeps its message; the others run.
TEST(CompareEpsTest, AnEpsThatGivesAMessageKeepsIt) {
    struct Case {
        std::string eps;
        std::string message;
    };
    // Three ways to end before the methods: an Eps larger than the segment, a text that is not a
    // number, and a number below the lower limit.
    const Case cases[] = {{"10", "Длина отрезка [a, b] не должна быть меньше Eps!"},
                          {"x", kBadData},
                          {"1E-13", "Eps должно быть не меньше 1E-12"}};
    for (const Case& c : cases) {
        const EpsComparison comparison = CompareAcrossEps({}, {"0", "3"}, {"0,1", c.eps}, ',');
        ASSERT_EQ(comparison.runs.size(), 2u);
        // The good Eps beside the bad one keeps its four columns, so one bad entry does not spoil
        // the list.
        EXPECT_EQ(comparison.runs[0].result.columns.size(), 4u);
        const EpsRun& run = comparison.runs[1];
        EXPECT_FALSE(run.result.searched) << c.eps;
        EXPECT_TRUE(run.result.columns.empty()) << c.eps;
        EXPECT_EQ(run.result.message, c.message) << c.eps;
        EXPECT_FALSE(run.minimiser) << c.eps;
    }
}

// J's run ends at the column that faults: at J's own Eps, the parabolas' 0/0 where b = 2a. At
// an Eps of its own the parabolas run on the variant, which closes in on the minimiser a = 1.
TEST(CompareEpsTest, AFaultEndsJsRunAtItsColumn) {
    const EpsComparison comparison = CompareAcrossEps({}, {"1", "2"}, {"0,01", "1E-3"}, ',');
    ASSERT_EQ(comparison.runs.size(), 2u);
    const EpsRun& own = comparison.runs[0];
    EXPECT_EQ(own.result.end, RunEnd::FailedInColumn);
    EXPECT_EQ(own.result.message, kBadData);
    // The halving, the golden section and the column that faulted. Newton's method would be the
    // fourth, and it has no column here.
    ASSERT_EQ(own.result.columns.size(), 3u);
    EXPECT_EQ(ColumnOf(own.result, MethodId::Parabola).failedAt, FailedAt::Method);
    // A column that failed has no error to show, while those before it in the same run keep
    // theirs.
    EXPECT_FALSE(own.Error(ColumnOf(own.result, MethodId::Parabola)));
    // No absolute value is needed: the segment starts at the minimiser 1, so u cannot lie below
    // it.
    EXPECT_EQ(own.Error(ColumnOf(own.result, MethodId::Halving)),
              *ColumnOf(own.result, MethodId::Halving).u - 1);
    const EpsRun& variant = comparison.runs[1];
    EXPECT_EQ(variant.result.end, RunEnd::AllMethodsDone);
    ASSERT_EQ(variant.result.columns.size(), 4u);
    const ColumnResult& parabolas = ColumnOf(variant.result, MethodId::Parabola);
    EXPECT_FALSE(parabolas.failedAt);
    EXPECT_EQ(parabolas.u, 1.0);
    EXPECT_EQ(parabolas.trace->end, MethodEnd::MinimumAtSegmentEnd);
}

// A student's function: each Eps its own, δ = Eps/10, errors from its minimiser.
TEST(CompareEpsTest, AStudentsFunctionAtEachEps) {
    // The variant's own Eps 0,5 and δ 0,25 are there to be overridden. δ is Eps/10 for each entry,
    // 0,01 and 0,0001, and not 0,25.
    const VariantTexts variant{"(u - 2)^2", "0,5", "0,25", false};
    const EpsComparison comparison = CompareAcrossEps(variant, {"-2", "20"}, {"0,1", "1E-3"}, ',');
    ASSERT_EQ(comparison.runs.size(), 2u);
    const double deltas[] = {0.01, 1e-4};
    for (std::size_t i = 0; i < 2; ++i) {
        const EpsRun& run = comparison.runs[i];
        EXPECT_EQ(run.result.symbol, FunctionSymbol::F);
        EXPECT_EQ(run.result.params.delta, deltas[i]);
        EXPECT_EQ(run.minimiser, 2.0);
        ASSERT_EQ(run.result.columns.size(), 4u);
    }
    // the row of `korvane-table --csv --eps 0.001 --function '(u - 2)^2' -- -2 20`
    const ColumnResult& halving = ColumnOf(comparison.runs[1].result, MethodId::Halving);
    EXPECT_EQ(halving.u, 1.9998181961059569);
    // From a length of 22 with δ = 0,0001, 21,9999/2^n + 0,0001 first falls below 0,001 at n = 15,
    // and two evaluations a step make 30.
    EXPECT_EQ(halving.steps, 15);
    EXPECT_EQ(AllEvaluations(halving), 30);
    EXPECT_EQ(comparison.runs[1].Error(halving), 2 - 1.9998181961059569);
}

// Where the function does not look unimodal the methods run only when asked to.
TEST(CompareEpsTest, ANotUnimodalFunctionRunsOnlyAnyway) {
    // The derivative 4u^3 − 4u is zero at −1, 0 and 1, so there are two minima with a hump between
    // them inside [−2; 2].
    VariantTexts variant{"u^4 - 2u^2", "", "", false};
    EpsComparison comparison = CompareAcrossEps(variant, {"-2", "2"}, {"0,1"}, ',');
    EXPECT_EQ(comparison.runs.at(0).result.end, RunEnd::NotUnimodal);
    EXPECT_TRUE(comparison.runs.at(0).result.columns.empty());
    // The same function and segment with just this flag changed, so the flag alone decides whether
    // the methods run.
    variant.anyway = true;
    comparison = CompareAcrossEps(variant, {"-2", "2"}, {"0,1"}, ',');
    EXPECT_EQ(comparison.runs.at(0).result.columns.size(), 4u);
}

TEST(CompareEpsTest, ProgressIsToldAfterEachRunAndMayCancelTheRest) {
    std::vector<std::pair<std::size_t, std::size_t>> told;
    const EpsComparison comparison =
        CompareAcrossEps({}, {"0", "3"}, kSevenEps, ',', [&](std::size_t done, std::size_t total) {
            told.emplace_back(done, total);
            return done < 3;
        });
    EXPECT_TRUE(comparison.cancelled);
    ASSERT_EQ(comparison.runs.size(), 3u);
    EXPECT_EQ(comparison.runs[2].epsText, "1E-3");
    EXPECT_EQ(told, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 7}, {2, 7}, {3, 7}}));
}

TEST(CompareEpsTest, ProgressThatCancelsAfterTheLastRunCancelsNothing) {
    // A false after the first of two runs leaves one undone, so the comparison counts as
    // cancelled. In the second call the same answer comes after the last run, when nothing is left
    // to drop.
    const EpsComparison comparison = CompareAcrossEps(
        {}, {"0", "3"}, {"0,1", "0,01"}, ',', [](std::size_t, std::size_t) { return false; });
    EXPECT_EQ(comparison.runs.size(), 1u);
    EXPECT_TRUE(comparison.cancelled);
    const EpsComparison whole = CompareAcrossEps({}, {"0", "3"}, {"0,1"}, ',',
                                                 [](std::size_t, std::size_t) { return false; });
    EXPECT_EQ(whole.runs.size(), 1u);
    EXPECT_FALSE(whole.cancelled);
}

// On a worker thread, which sets its own arithmetic, to the same numbers; cancelled from another.
TEST(CompareEpsTest, RunsOnAWorkerThreadAndIsCancelledFromAnother) {
    const VariantTexts variant{"exp(u) - 2u", "", "", false};
    const EpsComparison here = CompareAcrossEps(variant, {"-1", "4"}, kSevenEps, ',');
    EpsComparison there;
    std::thread worker([&] { there = CompareAcrossEps(variant, {"-1", "4"}, kSevenEps, ','); });
    // The join must come before the results are read: it ends the worker's writes to there and
    // makes them visible to this thread.
    worker.join();
    ASSERT_EQ(there.runs.size(), here.runs.size());
    for (std::size_t at = 0; at < here.runs.size(); ++at)
        for (std::size_t i = 0; i < here.runs[at].result.columns.size(); ++i) {
            EXPECT_EQ(there.runs[at].result.columns.at(i).u, here.runs[at].result.columns[i].u);
            EXPECT_EQ(AllEvaluations(there.runs[at].result.columns.at(i)),
                      AllEvaluations(here.runs[at].result.columns[i]));
        }

    // the worker waits after its second run until it is told to stop
    std::atomic<bool> cancel = false;
    // The handshake between the threads: the runner writes done and reads cancel, the test does
    // the reverse. Both are atomic because neither thread holds a lock.
    std::atomic<std::size_t> done = 0;
    EpsComparison cancelled;
    std::thread runner([&] {
        cancelled =
            CompareAcrossEps({}, {"0,44", "3"}, kSevenEps, ',', [&](std::size_t runs, std::size_t) {
                // Set before the wait. If it came after the loop, the test would wait for done and
                // the runner for cancel, and neither would go on.
                done = runs;
                // Holds the runner after its second run, so that it cannot get further before
                // cancel is set. That makes the count of two exact and not a matter of timing.
                while (runs == 2 && !cancel)
                    std::this_thread::yield();
                return !cancel;
            });
    });
    while (done < 2)
        std::this_thread::yield();
    // By now done is 2, so the first call has already returned true. The second sees the flag and
    // returns false.
    cancel = true;
    runner.join();
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(cancelled.runs.size(), 2u);
}

TEST(CompareEpsTest, SplitsAListAtSpacesAndTabs) {
    // Runs of spaces and tabs count as one break and give no empty entries. The split does not
    // judge its parts: "x" is kept and left for the run to refuse.
    EXPECT_EQ(SplitEpsList("  1E-1\t0,01  x "), (std::vector<std::string>{"1E-1", "0,01", "x"}));
    EXPECT_EQ(SplitEpsList("0.1"), std::vector<std::string>{"0.1"});
    EXPECT_TRUE(SplitEpsList(" \t ").empty());
    EXPECT_TRUE(SplitEpsList("").empty());
}

TEST(CompareEpsTest, TheDefaultListReadsWithEitherSeparator) {
    // The default texts have to be read alike whether the decimal separator is a comma or a point,
    // since the list is the same for both.
    for (const char separator : {',', '.'}) {
        const EpsComparison comparison = CompareAcrossEps(
            {}, {"0", "3"},
            std::vector<std::string>(kDefaultComparisonEps.begin(), kDefaultComparisonEps.end()),
            separator);
        ASSERT_EQ(comparison.runs.size(), 7u);
        for (const EpsRun& run : comparison.runs)
            EXPECT_EQ(run.result.end, RunEnd::AllMethodsDone) << run.epsText;
        // The suffix L matters: where long double is wider than double, 1e-7 as a double is a
        // different number and would not compare equal.
        EXPECT_EQ(comparison.runs[6].result.params.eps, 1e-7L);
    }
}

// The theory's counts at [0,44; 3] with Eps 0,01: halving needs 9 steps (18 evaluations), the
// golden section 12 after its start (14), the Fibonacci method 13; on [0,44; 10^6] Fibonacci
// needs 40. Each theory is continuous, the count its next whole number of steps.
TEST(CompareEpsTest, TheTheoryOfEachMethodThatHasOne) {
    struct Case {
        MethodId method;
        double length;
        double eps;
        double theory;
        int steps;
    };
    // The halving by hand: 2·log₂(2,559/0,009) ≈ 16,30 evaluations, or 8,15 steps, so 9 whole
    // ones. The golden section: 13,52 less the 2 at its start is 11,52, so 12.
    const Case cases[] = {{MethodId::Halving, 2.56, 0.01, 16.302878861194, 9},
                          {MethodId::Golden, 2.56, 0.01, 13.523360723300, 12},
                          {MethodId::Fibonacci, 2.56, 0.01, 12.414584971088, 13},
                          {MethodId::Fibonacci, 1e6 - 0.44, 0.01, 39.170999067683, 40}};
    for (const Case& c : cases) {
        const MethodDescription& card = MethodCard(c.method);
        ASSERT_NE(card.evaluations.formula, nullptr) << card.header;
        const double evaluations = card.evaluations.evaluations(c.length, c.eps, c.eps / 10);
        EXPECT_NEAR(evaluations, c.theory, 1e-9) << card.header;
        const double perStep = c.method == MethodId::Halving ? 2 : 1;
        const double start = c.method == MethodId::Golden ? 2 : 0;
        // floor + 1 and not ceil, because the search stops when the length is less than Eps. At a
        // theory of exactly n steps the length would equal Eps, and one more step would be needed.
        EXPECT_EQ(std::floor((evaluations - start) / perStep) + 1, c.steps) << card.header;
    }
    EXPECT_STREQ(MethodCard(MethodId::Halving).evaluations.formula, "2·log₂((L − δ)/(Eps − δ))");
    // A null formula marks a method with no theory, so a caller has to look at it before using the
    // card's evaluations.
    EXPECT_EQ(MethodCard(MethodId::Parabola).evaluations.formula, nullptr);
    EXPECT_EQ(MethodCard(MethodId::Newton).evaluations.formula, nullptr);
}

// On J over the seven Eps, halving and the golden section make the theory's count.
TEST(CompareEpsTest, HalvingAndTheGoldenSectionMakeTheTheorysCount) {
    const EpsComparison comparison = CompareAcrossEps({}, {"0,44", "3"}, kSevenEps, ',');
    for (const EpsRun& run : comparison.runs) {
        const double eps = static_cast<double>(run.result.params.eps);
        for (const MethodId id : {MethodId::Halving, MethodId::Golden}) {
            const MethodDescription& card = MethodCard(id);
            // The card counts columns from 1 and the vector from 0. The check of the id below
            // guards this step against a change of order.
            const ColumnResult& made =
                run.result.columns.at(static_cast<std::size_t>(card.column - 1));
            ASSERT_EQ(made.method->id, id);
            // 2.56 is the length of [0,44; 3] and has to change with the segment given above. Eps
            // and δ come from the run itself, so they are the values it searched with.
            const double theory = card.evaluations.evaluations(2.56, eps, run.result.params.delta);
            const double perStep = id == MethodId::Halving ? 2 : 1;
            const double start = id == MethodId::Golden ? 2 : 0;
            EXPECT_EQ(*made.steps, std::floor((theory - start) / perStep) + 1)
                << run.epsText << " " << card.header;
        }
    }
}

} // namespace

} // namespace korvane
