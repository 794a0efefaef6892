// SPDX-License-Identifier: GPL-3.0-or-later
#include "BothForms.h"

#include "function/FuncJCalls.h"
#include "methods/PlainParabolas.h"
#include "platform/FloatingPoint.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

namespace korvane {

namespace {

// Checks that watching a method does not change it, and that what the observer is told is true.
// CountingObserver tallies the evaluations by kind and the step records, and keeps the reason for
// the end, which stays empty until Ended is called. The tests run the methods on chosen segments
// and compare these tallies with the plain form's result, with the global count of J calls and
// with the expected ends. The floating-point state and that count are shared by all runs, so they
// are reset before a run that relies on them.
struct CountingObserver : MethodObserver {
    std::array<std::int64_t, 3> evaluations{};
    std::int64_t records = 0;
    std::int64_t steps = 0;
    std::optional<MethodEnd> end;
    void Evaluated(Evaluation kind) override { ++evaluations[static_cast<int>(kind)]; }
    void Record(const StepRecord& record) override {
        ++records;
        steps += record.phase == Phase::Step;
    }
    void Ended(MethodEnd reason) override { end = reason; }
};

const std::pair<double, double> kSegments[] = {{0.44, 3},
                                               {2, 3},
                                               {0.44, 0.449},
                                               {0.9, 1.1},
                                               {0.6, 0.7},
                                               {0.44, 1.14},
                                               {0.44, 10},
                                               {0.44, 1e6},
                                               {0.44, 1e15},
                                               {5000, 6000},
                                               {0.95782591790938376, 1.0420587583794441},
                                               {0x1p46, 0x1p46 + 0x1p-6},
                                               {0.85386650438310707, 1.7077330087662144},
                                               {0.64968837948164126, 1.2993767589632828}};

TEST(MethodObserverTest, ObservedMethodsComputeExactlyWhatThePlainOnesDo) {
    for (const BothForms& method : kBothForms)
        for (const auto& [a, b] : kSegments) {
            platform::ResetFloatingPoint();
            std::int32_t plainSteps = 0;
            const double plain = method.plain(plainSteps, a, b);
            // Reset after the plain run, so that the count compared below holds the observed run's
            // calls alone.
            ResetFuncJCalls();
            CountingObserver observer;
            std::int32_t observedSteps = 0;
            const double observed = method.observed(observedSteps, a, b, observer);
            // Exact equality, with no tolerance: both forms have to round alike at each step.
            EXPECT_EQ(observed, plain) << method.name << " " << a << " " << b;
            EXPECT_EQ(observedSteps, plainSteps) << method.name << " " << a << " " << b;
            // every evaluation of J is reported, and one record per counted step
            EXPECT_EQ(observer.evaluations[0], FuncJCalls()) << method.name << " " << b;
            EXPECT_EQ(observer.steps, plainSteps) << method.name << " " << b;
            EXPECT_TRUE(observer.end.has_value()) << method.name << " " << b;
        }
}

TEST(MethodObserverTest, FaultsPropagateAsWithoutAnObserver) {
    for (const BothForms& method : kBothForms) {
        platform::ResetFloatingPoint();
        CountingObserver observer;
        std::int32_t steps = 0;
        EXPECT_THROW(method.observed(steps, 1e62, 2e62, observer), platform::FloatingPointFault)
            << method.name;
        // A fault leaves the method by exception, so no reason for an end is reported.
        EXPECT_FALSE(observer.end.has_value());
    }
    platform::ResetFloatingPoint();
    CountingObserver observer;
    std::int32_t steps = 0;
    // With a = 1 and b = 2 the middle point (a + b) / 3, as PlainParabolas places it, is 1 and
    // falls on the left end; the vertex then divides by zero.
    EXPECT_THROW(Parabolas(steps, 1, 2, observer), platform::FloatingPointFault);
    platform::ResetFloatingPoint();
}

// The parameter's type picks the observed overload when a bare method name is passed. value()
// throws if the method returned without calling Ended, which fails the test.
MethodEnd EndOf(decltype(BothForms::observed) method, double a, double b) {
    platform::ResetFloatingPoint();
    CountingObserver observer;
    std::int32_t steps = 0;
    method(steps, a, b, observer);
    return observer.end.value();
}

TEST(MethodObserverTest, TellsWhyEachMethodEnded) {
    EXPECT_EQ(EndOf(SegmentDivision, 0.44, 3), MethodEnd::ShorterThanEps);
    // Doubles near 2^46 lie 2^-6 apart, so the ends are neighbours with no double between them.
    // Their distance, 0.015625, is still above Eps, so the length test cannot end the run.
    EXPECT_EQ(EndOf(SegmentDivision, 0x1p46, 0x1p46 + 0x1p-6), MethodEnd::SegmentUnchanged);
    EXPECT_EQ(EndOf(GoldenSection, 0.44, 3), MethodEnd::ShorterThanEps);
    EXPECT_EQ(EndOf(Parabolas, 0.44, 3), MethodEnd::ShorterThanEps);
    EXPECT_EQ(EndOf(Parabolas, 0.44, 1.14), MethodEnd::NeighboursNotLower);
    EXPECT_EQ(EndOf(Parabolas, 0.85386650438310707, 1.7077330087662144),
              MethodEnd::PointsUnchanged);
    EXPECT_EQ(EndOf(NewtonMethod, 0.44, 3), MethodEnd::SlopeSmall);
    // J falls all along this segment, so the search is driven to its right end; on [2, 3] it
    // rises, and the left end stops it.
    EXPECT_EQ(EndOf(NewtonMethod, 0.6, 0.7), MethodEnd::NearRightEnd);
    EXPECT_EQ(EndOf(NewtonMethod, 2, 3), MethodEnd::NearLeftEnd);
    EXPECT_EQ(EndOf(FibonacciSearch, 0.44, 3), MethodEnd::LevelsDone);
    // The segment is 0.009 long, below Eps from the start, so there are no levels to work through.
    EXPECT_EQ(EndOf(FibonacciSearch, 0.44, 0.449), MethodEnd::ShorterThanEps);
}

TEST(MethodObserverTest, NewtonReportsItsDerivativesByKind) {
    platform::ResetFloatingPoint();
    CountingObserver observer;
    std::int32_t steps = 0;
    NewtonMethod(steps, 0.44, 3, observer);
    // J in the start phase only; J' once per stop test, J'' once per step
    EXPECT_EQ(observer.evaluations, (std::array<std::int64_t, 3>{5, steps + 1, steps}));
}

} // namespace

} // namespace korvane
