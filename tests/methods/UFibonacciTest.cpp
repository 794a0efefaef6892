// SPDX-License-Identifier: GPL-3.0-or-later
// The Fibonacci method: N from F_N·(Eps − δ) ≥ b − a and N evaluations, the last segment at most
// Eps long, the kept trial point used again bit for bit, and the bounds of N.
#include "methods/UFibonacci.h"

#include "MethodCase.h"
#include "TestObjective.h"
#include "function/UFunction.h"
#include "platform/FloatingPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

namespace korvane {

namespace {

// Every record of an observed run, with the evaluations made since the record before.
struct StepsObserver : MethodObserver {
    struct Copy {
        Phase phase;
        std::optional<Rule> rule;
        std::vector<RoleValue> values;
        long double length;
        double estimate;
        std::int64_t evaluations;
    };
    std::vector<Copy> records;
    std::optional<MethodEnd> end;
    std::int64_t evaluations = 0;
    std::int64_t sinceRecord = 0;

    void Evaluated(Evaluation kind) override {
        EXPECT_EQ(kind, Evaluation::J);
        ++evaluations;
        ++sinceRecord;
    }
    void Record(const StepRecord& record) override {
        records.push_back({record.phase, record.rule,
                           std::vector<RoleValue>(record.values.begin(), record.values.end()),
                           record.length, record.estimate, sinceRecord});
        sinceRecord = 0;
    }
    void Ended(MethodEnd reason) override { end = reason; }

    double Value(std::size_t record, ValueRole role) const {
        for (const RoleValue& value : records.at(record).values)
            if (value.role == role)
                return value.value;
        ADD_FAILURE() << "record " << record << " has no value of role " << static_cast<int>(role);
        return std::nan("");
    }
};

// A segment and Eps, and N worked out by hand from the Fibonacci numbers 1, 1, 2, 3, 5, 8, …:
// J's own run where centre is none, else (u - centre)^2 with that Eps and δ.
struct LevelCase {
    const char* name;
    double a;
    double b;
    long double eps;
    double delta;
    std::optional<double> centre;
    int levels;
};

void PrintTo(const LevelCase& c, std::ostream* out) {
    *out << c.name << " [" << c.a << "; " << c.b << "]";
}

const LevelCase kLevelCases[] = {
    // 2.56/0.009 = 284.4: F_12 = 233 < 284.4 <= F_13 = 377
    {"Initial", 0.44, 3, Eps, 0.001, std::nullopt, 13},
    // 999999.56/0.009 = 1.1·10^8: F_39 = 102334155 < it <= F_40 = 165580141
    {"Long", 0.44, 1e6, Eps, 0.001, std::nullopt, 40},
    // shorter than Eps: 0.449 - 0.44 = 0.009000000000000008, just above Eps - δ
    {"ShorterThanEps", 0.44, 0.449, Eps, 0.001, std::nullopt, 0},
    // F_1·(Eps - δ) >= 0.008: N <= 1
    {"NoLongerThanEpsLessDelta", 0.44, 0.448, Eps, 0.001, std::nullopt, 0},
    // 0.010000000000000009 and 0.014999999999999902: F_1·0.009 < L <= F_2·0.009 = 0.018
    {"EpsLong", 0.44, 0.45, Eps, 0.001, std::nullopt, 2},
    {"LastStepOnly", 1, 1.015, Eps, 0.001, std::nullopt, 2},
    // 0.02499999999999991 <= F_3·0.009 = 0.027
    {"ThreeLevels", 1, 1.025, Eps, 0.001, std::nullopt, 3},
    // 1.027 - 1 = 0.026999999999999913, just below F_3·0.009, and 0.0271 above it
    {"JustBelowThree", 1, 1.027, Eps, 0.001, std::nullopt, 3},
    {"JustAboveThree", 1, 1.0271, Eps, 0.001, std::nullopt, 4},
    // 1/0.009 = 111: F_10 = 89 < 111 <= F_11 = 144
    {"Increasing", 2, 3, Eps, 0.001, std::nullopt, 11},
    // 22/0.0009 = 24444: F_21 = 17711 < it <= F_22 = 28657
    {"LabSquareAt1e-3", -2, 20, 1e-3L, 1e-4, 2, 22},
    // 22/9·10^-8 = 2.4·10^8: F_40 = 165580141 < it <= F_41 = 267914296
    {"LabSquareAt1e-7", -2, 20, 1e-7L, 1e-8, 2, 41},
    // 1/9·10^-13 = 1.1·10^12: F_58 = 956722026041 < it <= F_59 = 1548008755920
    {"SmallestEps", 0, 1, 1e-12L, 1e-13, 0.3, 59},
    // δ near Eps: 1/0.001 = 1000: F_15 = 987 < 1000 <= F_16 = 1597
    {"DeltaNearEps", 0, 1, 1e-2L, 0.009, 0.7, 16},
};

class FibonacciLevels : public ::testing::TestWithParam<LevelCase> {
protected:
    void SetUp() override { platform::ResetFloatingPoint(); }

    // The run of the case, observed.
    StepsObserver Run(std::int32_t& steps, double& u) const {
        const LevelCase& c = GetParam();
        StepsObserver observer;
        if (!c.centre) {
            u = FibonacciSearch(steps, c.a, c.b, observer);
        } else {
            const long double centre = *c.centre;
            TestObjective f([centre](long double x) { return (x - centre) * (x - centre); },
                            [centre](long double x) { return 2 * (x - centre); },
                            [](long double) { return 2.0L; });
            u = FibonacciSearch(steps, c.a, c.b, f, {c.eps, c.delta}, &observer);
        }
        return observer;
    }
};

TEST_P(FibonacciLevels, NFromTheFibonacciNumbersAndNEvaluations) {
    const LevelCase& c = GetParam();
    EXPECT_EQ(FibonacciLevel(c.b - c.a, c.eps, c.delta), c.levels);
    std::int32_t steps = 0;
    double u = 0;
    const StepsObserver observer = Run(steps, u);
    EXPECT_EQ(observer.evaluations, c.levels);
    EXPECT_EQ(steps, c.levels == 0 ? 0 : c.levels - 1);
    EXPECT_EQ(observer.end, c.levels == 0 ? MethodEnd::ShorterThanEps : MethodEnd::LevelsDone);
    // no step: the middle of the segment
    if (c.levels == 0) {
        EXPECT_EQ(u, (c.a + c.b) / 2);
    }
}

TEST_P(FibonacciLevels, TheLastSegmentIsAtMostEpsAndHoldsTheMinimiser) {
    const LevelCase& c = GetParam();
    std::int32_t steps = 0;
    double u = 0;
    const StepsObserver observer = Run(steps, u);
    ASSERT_FALSE(observer.records.empty());
    const std::size_t last = observer.records.size() - 1;
    const double a = observer.Value(last, ValueRole::A);
    const double b = observer.Value(last, ValueRole::B);
    EXPECT_LE(b - a, c.eps);
    EXPECT_EQ(static_cast<double>(observer.records[last].length), b - a);
    EXPECT_EQ(u, observer.records[last].estimate);
    // J's minimiser on the segment: 1, or the end nearer to it
    const double minimiser = c.centre.value_or(std::min(std::max(1.0, c.a), c.b));
    if (c.levels > 0) {
        EXPECT_LE(a, minimiser);
        EXPECT_GE(b, minimiser);
    }
}

// The point kept by a step is the next step's x2 after [a, x2], its x1 after [x1, b] and at
// level 2: the same double, not the formula's point on the new segment.
TEST_P(FibonacciLevels, TheKeptPointIsUsedAgainBitForBit) {
    std::int32_t steps = 0;
    double u = 0;
    const StepsObserver observer = Run(steps, u);
    const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
    for (std::size_t i = 1; i < observer.records.size(); ++i) {
        ASSERT_EQ(observer.records[i].phase, Phase::Step);
        // the first step evaluates its two points, every later one its new point
        EXPECT_EQ(observer.records[i].evaluations, i == 1 ? 2 : 1) << i;
        if (i == 1)
            continue;
        const bool keptLeft = observer.records[i - 1].rule != Rule::KeepRight;
        const double kept = observer.Value(i - 1, keptLeft ? ValueRole::X1 : ValueRole::X2);
        const bool lastLevel = observer.Value(i, ValueRole::Level) == 2;
        const ValueRole place = keptLeft && !lastLevel ? ValueRole::X2 : ValueRole::X1;
        EXPECT_EQ(bits(observer.Value(i, place)), bits(kept)) << i;
        EXPECT_EQ(observer.Value(i, place == ValueRole::X1 ? ValueRole::FX1 : ValueRole::FX2),
                  observer.Value(i - 1, keptLeft ? ValueRole::FX1 : ValueRole::FX2))
            << i;
    }
}

INSTANTIATE_TEST_SUITE_P(SegmentsAndEps, FibonacciLevels, ::testing::ValuesIn(kLevelCases),
                         [](const ::testing::TestParamInfo<LevelCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

class FibonacciCases : public ::testing::TestWithParam<MethodCase> {};

TEST_P(FibonacciCases, StepsAndShownResult) {
    ExpectStepsAndShownResult(FibonacciSearch, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Segments, FibonacciCases,
                         ::testing::Values(MethodCase{"Initial", 0.44, 3, 12, "1,00", "3,33"},
                                           MethodCase{"Increasing", 2, 3, 10, "2,00", "26,94"},
                                           MethodCase{"Long", 0.44, 1e6, 39, "1,00", "3,33"},
                                           MethodCase{"ShorterThanEps", 0.44, 0.449, 0, "0,44",
                                                      "4,63"},
                                           MethodCase{"EpsLong", 0.44, 0.45, 1, "0,45", "4,62"}),
                         MethodCaseName);

class FibonacciTest : public ::testing::Test {
protected:
    void SetUp() override { platform::ResetFloatingPoint(); }
};

TEST_F(FibonacciTest, TheNumbersStartFromOneAndOne) {
    EXPECT_EQ(FibonacciNumber(0), 1);
    EXPECT_EQ(FibonacciNumber(1), 1);
    EXPECT_EQ(FibonacciNumber(2), 2);
    EXPECT_EQ(FibonacciNumber(13), 377);
    EXPECT_EQ(FibonacciNumber(40), 165580141);
    // the last one a 64-bit significand holds exactly
    EXPECT_EQ(FibonacciNumber(92), 12200160415121876738.0L);
}

// On [0,44; 3] the points of level m lie at F_(m-2)/F_m and F_(m-1)/F_m: 144/377 and 233/377
// of 2.56 first; each step keeps F_(m-1)/F_m of the segment, 1/2 at the last, which kept [x1; b].
TEST_F(FibonacciTest, InitialSegmentToTheLastBit) {
    StepsObserver observer;
    std::int32_t steps = 0;
    EXPECT_EQ(FibonacciSearch(steps, 0.44, 3, observer), 1.0002122015915118);
    ASSERT_EQ(observer.records.size(), 13u);
    EXPECT_EQ(observer.Value(0, ValueRole::Level), 13);
    EXPECT_EQ(observer.Value(1, ValueRole::X1), 1.4178249336870026);
    EXPECT_EQ(observer.Value(1, ValueRole::X2), 2.0221750663129971);
    const double kept[] = {233.0 / 377, 144.0 / 233, 89.0 / 144, 55.0 / 89, 34.0 / 55, 21.0 / 34,
                           13.0 / 21,   8.0 / 13,    5.0 / 8,    3.0 / 5,   2.0 / 3,   1.0 / 2};
    for (std::size_t step = 1; step < observer.records.size(); ++step)
        EXPECT_NEAR(
            static_cast<double>(observer.records[step].length / observer.records[step - 1].length),
            kept[step - 1], 1e-12)
            << step;
    // at level 2 the second point stands δ right of the first, at the middle
    const double x1 = observer.Value(12, ValueRole::X1);
    EXPECT_NEAR(observer.Value(12, ValueRole::X2) - x1, 0.001, 1e-15);
    EXPECT_NEAR(x1, (observer.Value(11, ValueRole::A) + observer.Value(11, ValueRole::B)) / 2,
                1e-15);
    // the whole run: 1/F_13 of the segment
    EXPECT_NEAR(static_cast<double>(observer.records.back().length), 2.56 / 377, 1e-15);
}

TEST_F(FibonacciTest, ALastStepThatKeepsTheLeftPartKeepsDeltaMore) {
    // on [0,9; 1,1] the middle of the segment at level 2 lies just right of 1, where J
    // increases: the last step keeps [a; x2], half of it and δ; on [0,99; 1,03] it is 0,998,
    // left of 1: [x1; b], half of it
    for (const auto& [a, b, left] : {std::tuple{0.9, 1.1, true}, std::tuple{0.99, 1.03, false}}) {
        StepsObserver observer;
        std::int32_t steps = 0;
        FibonacciSearch(steps, a, b, observer);
        const std::size_t last = observer.records.size() - 1;
        const auto lastLength = static_cast<double>(observer.records[last].length);
        const auto before = static_cast<double>(observer.records[last - 1].length);
        EXPECT_EQ(observer.records[last].rule != Rule::KeepRight, left) << a;
        EXPECT_NEAR(lastLength, before / 2 + (left ? 0.001 : 0), 1e-15) << a;
    }
}

TEST_F(FibonacciTest, NStaysBoundedForEveryDoubleSegment) {
    // J's Eps and δ on the longest segment a double holds: F_1486·0.009 >= 1.8·10^308
    EXPECT_EQ(FibonacciLevel(DBL_MAX, Eps, 0.001), 1486);
    // the least Eps with the largest δ below it: Eps - δ = 2·10^-29
    const double nearest = static_cast<double>(1e-12L);
    const double below = nearest < 1e-12L ? nearest : std::nextafter(nearest, 0.0);
    ASSERT_EQ(below, 9.9999999999999998e-13);
    EXPECT_EQ(FibonacciLevel(DBL_MAX, 1e-12L, below), 1613);
    EXPECT_LT(1613, kFibonacciLevels);
    // and no overflow on the way: the last number is finite
    EXPECT_TRUE(std::isfinite(FibonacciNumber(kFibonacciLevels - 1)));
    // δ not below Eps, which the checks never let through: the last level of the table
    EXPECT_EQ(FibonacciLevel(1, 0.01L, 0.01), kFibonacciLevels - 1);
}

TEST_F(FibonacciTest, TheLongestSegmentTakesItsNEvaluations) {
    TestObjective f([](long double u) { return u; }, [](long double) { return 1.0L; },
                    [](long double) { return 0.0L; });
    StepsObserver observer;
    std::int32_t steps = 0;
    const double u = FibonacciSearch(steps, 0, DBL_MAX, f, {Eps, 0.001}, &observer);
    EXPECT_EQ(observer.evaluations, 1486);
    EXPECT_EQ(steps, 1485);
    // f(u) = u increases: the last segment at 0, at most Eps long
    EXPECT_EQ(observer.Value(observer.records.size() - 1, ValueRole::A), 0);
    EXPECT_LE(static_cast<double>(observer.records.back().length), 0.01);
    EXPECT_LE(u, 0.005);
}

} // namespace

} // namespace korvane
