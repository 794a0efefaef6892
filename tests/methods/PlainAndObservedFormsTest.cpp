// SPDX-License-Identifier: GPL-3.0-or-later
// The plain form of each method tests the arithmetic once per run, the observed form at every
// store: on every kind of segment both must give the same bits, the same step count and the same
// fault, and a fault must leave the step counter where the observed form leaves it.
#include "BothForms.h"
#include "platform/FloatingPoint.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <tuple>

namespace korvane {

namespace {

// Runs each entry of kBothForms over a shared table of segments and compares outcomes: whether a
// fault was thrown, where the step counter stands, and the bits of the result. OutcomeOf wraps
// each compared run in two resets of the floating-point state and turns a thrown fault into plain
// data, so runs cannot disturb one another. The parameterised tests set the forms against each
// other; the tests after them pin absolute numbers, which agreement alone would not check. This
// observer ignores what it is told, for runs where only the outcome matters.
struct SilentObserver : MethodObserver {
    void Evaluated(Evaluation) override {}
    void Record(const StepRecord&) override {}
    void Ended(MethodEnd) override {}
};

// Keeps what the counted form tells: the evaluations by kind and the end.
struct TallyObserver : MethodObserver {
    MethodTally tally;
    void Evaluated(Evaluation kind) override {
        // The conditional yields the chosen counter itself, not a copy, so the increment lands in
        // the tally. A kind other than J and DJ counts as D2J.
        ++(kind == Evaluation::J    ? tally.evaluations.j
           : kind == Evaluation::DJ ? tally.evaluations.dj
                                    : tally.evaluations.d2j);
    }
    void Record(const StepRecord&) override {}
    void Ended(MethodEnd reason) override { tally.end = reason; }
};

// The checks do not stop at the first mismatch, and name tells which method differs, since one
// test case loops over all of them.
void ExpectSameTally(const MethodTally& counted, const MethodTally& observed, const char* name) {
    EXPECT_EQ(counted.evaluations.j, observed.evaluations.j) << name;
    EXPECT_EQ(counted.evaluations.dj, observed.evaluations.dj) << name;
    EXPECT_EQ(counted.evaluations.d2j, observed.evaluations.d2j) << name;
    EXPECT_EQ(counted.end, observed.end) << name;
}

struct Segment {
    const char* kind;
    double a;
    double b;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Segment's namespace; a
// failing case then shows its kind and bounds instead of raw bytes.
void PrintTo(const Segment& segment, std::ostream* out) {
    *out << segment.kind << " [" << segment.a << ", " << segment.b << "]";
}

const Segment kSegments[] = {
    {"initial", 0.44, 3},
    {"increasing", 2, 3},
    {"decreasing", 0.6, 0.7},
    {"around the minimum", 0.9, 1.1},
    {"parabola neighbours", 0.44, 1.14},
    {"start-up to the bound", 0.44, 10},
    {"shorter than Eps", 0.44, 0.449},
    {"Eps long", 0.44, 0.45},
    {"just below Eps", 2.99, 3},
    {"just above Eps", 1, 1.01},
    {"one golden step", 1, 1.016},
    {"golden tie", 0.95782591790938376, 1.0420587583794441},
    {"parabola points unchanged", 0.85386650438310707, 1.7077330087662144},
    {"parabola walk of 714 steps", 0.64968837948164126, 1.2993767589632828},
    {"long", 0.44, 1e6},
    {"longer", 0.44, 1e12},
    {"beyond 2^47", 0.44, 1e15},
    {"near 2^46, one unit wide", 0x1p46, 0x1p46 + 0x1p-6},
    {"near 2^47, to the step limit", 144276194791376.03, 144276194791376.06},
    {"at 2^47", 0x1p47, 0x1p47 + 0x1p-3},
    {"below 2^44", 0x1p44 - 1, 0x1p44 - 1 + 0x1p-5},
    {"far out", 1e20, 2e20},
    {"farther out", 1e100, 1.5e100},
    {"far out and narrow", 1e300, 1.0000000000001e300},
    {"up to the largest double", 1e300, DBL_MAX},
    {"just below J's overflow", 0.44, 4.4e61},
    {"J overflows at the right end", 0.44, 4.6e61},
    {"J overflows around", 4.4e61, 4.6e61},
    {"J overflows everywhere", 1e62, 2e62},
    {"J overflows far out", 0.44, 1e70},
    {"J overflows only after steps", -6e61, 4e61},
    {"J overflows after steps, at the left", -5e61, 1e61},
    {"zero-divide of the vertex", 1, 2},
    {"zero-divide of the vertex again", 0.7, 1.4},
};

struct Outcome {
    bool faulted;
    std::int32_t steps;
    // Compared as an integer because == on doubles would take 0.0 and -0.0 as equal and a NaN as
    // different from itself. Stays 0 after a fault, when there is no result.
    std::uint64_t bits;
};

template <class Run> Outcome OutcomeOf(Run run) {
    platform::ResetFloatingPoint();
    // Starting above zero shows that a method adds to the caller's counter: one that overwrote it
    // would miss the 5 that later tests expect.
    std::int32_t steps = 5;
    Outcome outcome{false, 0, 0};
    try {
        outcome.bits = std::bit_cast<std::uint64_t>(run(steps));
    } catch (const platform::FloatingPointFault&) {
        outcome.faulted = true;
    }
    // Read after the try block, so a faulted run still reports how far the counter had got.
    outcome.steps = steps;
    // Clears what a fault left behind, so that it is not pending when the next run starts.
    platform::ResetFloatingPoint();
    return outcome;
}

class PlainAndObservedForms : public ::testing::TestWithParam<Segment> {};

TEST_P(PlainAndObservedForms, GiveTheSameBitsStepsAndFaults) {
    const Segment& segment = GetParam();
    for (const BothForms& method : kBothForms) {
        const Outcome plain = OutcomeOf(
            [&](std::int32_t& steps) { return method.plain(steps, segment.a, segment.b); });
        const Outcome observed = OutcomeOf([&](std::int32_t& steps) {
            SilentObserver observer;
            return method.observed(steps, segment.a, segment.b, observer);
        });
        EXPECT_EQ(plain.faulted, observed.faulted) << method.name;
        EXPECT_EQ(plain.steps, observed.steps) << method.name;
        EXPECT_EQ(plain.bits, observed.bits) << method.name;
    }
}

// After the flags were cleared, the entry that skips their test computes what the plain one does.
TEST_P(PlainAndObservedForms, TheEntryAfterClearedFlagsGivesThePlainOnesBitsStepsAndFaults) {
    const Segment& segment = GetParam();
    for (const BothForms& method : kBothForms) {
        const Outcome plain = OutcomeOf(
            [&](std::int32_t& steps) { return method.plain(steps, segment.a, segment.b); });
        const Outcome cleared = OutcomeOf([&](std::int32_t& steps) {
            // The tag only promises that the flags are clear; the reset in OutcomeOf just before
            // this call is what makes it true.
            return method.cleared(steps, segment.a, segment.b, platform::FlagsCleared{});
        });
        EXPECT_EQ(cleared.faulted, plain.faulted) << method.name;
        EXPECT_EQ(cleared.steps, plain.steps) << method.name;
        EXPECT_EQ(cleared.bits, plain.bits) << method.name;
    }
}

// The counted form computes what the plain one does, and tells the evaluations and the end that
// the observed form tells an observer, up to a fault where one ends it.
TEST_P(PlainAndObservedForms, TheCountedFormTellsWhatAnObserverIsTold) {
    const Segment& segment = GetParam();
    for (const BothForms& method : kBothForms) {
        // Declared outside the lambda so that the tally survives when a fault unwinds the run.
        TallyObserver observer;
        const Outcome observed = OutcomeOf([&](std::int32_t& steps) {
            return method.observed(steps, segment.a, segment.b, observer);
        });
        MethodTally tally;
        const Outcome counted = OutcomeOf([&](std::int32_t& steps) {
            return method.counted(steps, segment.a, segment.b, platform::FlagsCleared{}, tally);
        });
        EXPECT_EQ(counted.faulted, observed.faulted) << method.name;
        EXPECT_EQ(counted.steps, observed.steps) << method.name;
        EXPECT_EQ(counted.bits, observed.bits) << method.name;
        // Also checked after a fault: both sides must have counted the same evaluations up to it
        // and hold the same end, or none.
        ExpectSameTally(tally, observer.tally, method.name);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfSegment, PlainAndObservedForms, ::testing::ValuesIn(kSegments));

// A segment of exactly the double 0.01 is not shorter than Eps, the extended value just below
// 0.01; one double shorter, it is.
TEST(PlainAndObservedFormsTest, TheLengthTestTakesEpsAtExtendedPrecision) {
    // The segments below start at 0, so their length is exactly b and no rounding of a subtraction
    // blurs the comparison with Eps.
    const double shorter = std::nextafter(0.01, 0.0);
    // The names are paired by hand and rely on halving and golden being the first two entries of
    // kBothForms.
    for (const auto& [method, name] :
         {std::pair{kBothForms[0], "halving"}, std::pair{kBothForms[1], "golden"}}) {
        for (const auto& [b, steps] : {std::pair{0.01, 1}, std::pair{shorter, 0}}) {
            // The init-captures give the structured bindings names of their own; before C++20 a
            // lambda could not capture such bindings directly.
            const Outcome plain = OutcomeOf([&method = method, b = b](std::int32_t& counter) {
                return method.plain(counter, 0, b);
            });
            // The counter starts at 5 in OutcomeOf, so b = 0.01 must leave 6 and the next shorter
            // double 5.
            EXPECT_EQ(plain.steps, 5 + steps) << name << " " << b;
            SilentObserver observer;
            const Outcome observed =
                OutcomeOf([&method = method, b = b, &observer](std::int32_t& counter) {
                    return method.observed(counter, 0, b, observer);
                });
            EXPECT_EQ(observed.steps, 5 + steps) << name << " " << b;
        }
    }
}

TEST(PlainAndObservedFormsTest, TheCountedFormCountsEachKindAndKeepsTheEnd) {
    struct Counted {
        const char* name;
        std::int64_t j;
        std::int64_t dj;
        std::int64_t d2j;
        MethodEnd end;
    };
    // [0.44, 3], as korvane-table --csv --fibonacci 0 3 shows them; Brent's from a model of the
    // classic algorithm of its own
    const Counted expected[] = {{"halving", 18, 0, 0, MethodEnd::ShorterThanEps},
                                {"golden", 14, 0, 0, MethodEnd::ShorterThanEps},
                                {"parabolas", 31, 0, 0, MethodEnd::ShorterThanEps},
                                {"newton", 5, 3, 2, MethodEnd::SlopeSmall},
                                {"fibonacci", 13, 0, 0, MethodEnd::LevelsDone},
                                {"brent", 9, 0, 0, MethodEnd::ShorterThanEps}};
    // Rows are matched by index, so expected needs one for each entry of kBothForms, in the same
    // order.
    for (std::size_t i = 0; i < std::size(kBothForms); ++i) {
        // These runs bypass OutcomeOf, so the flags must be cleared here before FlagsCleared is
        // passed.
        platform::ResetFloatingPoint();
        MethodTally tally;
        std::int32_t steps = 0;
        kBothForms[i].counted(steps, 0.44, 3, platform::FlagsCleared{}, tally);
        EXPECT_EQ(tally.evaluations.j, expected[i].j) << expected[i].name;
        EXPECT_EQ(tally.evaluations.dj, expected[i].dj) << expected[i].name;
        EXPECT_EQ(tally.evaluations.d2j, expected[i].d2j) << expected[i].name;
        EXPECT_EQ(tally.end, expected[i].end) << expected[i].name;
    }
    // the vertex's division by zero in the third step: three evaluations, then the fault
    platform::ResetFloatingPoint();
    MethodTally tally;
    std::int32_t steps = 0;
    EXPECT_THROW(Parabolas(steps, 1, 2, platform::FlagsCleared{}, tally),
                 platform::FloatingPointFault);
    EXPECT_EQ(tally.evaluations.j, 3);
    // A fault leaves by exception and is not a MethodEnd, so the end stays unset while the count
    // made before it is kept.
    EXPECT_FALSE(tally.end);
    platform::ResetFloatingPoint();
}

TEST(PlainAndObservedFormsTest, TheTableHoldsFaultsAtTheStartAndAfterSteps) {
    for (const BothForms& method : kBothForms) {
        // (1e62)^5 is 1e310, beyond the double range, so each method must fault with the counter
        // still at 5.
        const Outcome outcome =
            OutcomeOf([&](std::int32_t& steps) { return method.plain(steps, 1e62, 2e62); });
        EXPECT_TRUE(outcome.faulted) << method.name;
        EXPECT_EQ(outcome.steps, 5) << method.name;
    }
    // the golden section's points move left until J overflows at one of them
    for (const auto& [a, b, steps] : {std::tuple{-6e61, 4e61, 6}, std::tuple{-5e61, 1e61, 8}}) {
        // Golden points on [-6e61, 4e61] run near -2.2e61, -3.6e61 and -4.5e61; the last one's
        // fifth power, about -1.9e308, overflows. With the start at 5, a counter of 6 means one
        // step before the fault, and 8 means three.
        const Outcome outcome = OutcomeOf(
            [a = a, b = b](std::int32_t& counter) { return GoldenSection(counter, a, b); });
        EXPECT_TRUE(outcome.faulted) << a;
        EXPECT_EQ(outcome.steps, steps) << a;
    }
}

TEST(PlainAndObservedFormsTest, AFaultPendingBeforeTheRunEndsItBeforeAnyStep) {
    for (const BothForms& method : kBothForms) {
        // Clears the fault of the previous method, so each one meets only the division below.
        platform::ResetFloatingPoint();
        // volatile keeps the compiler from folding or dropping the division, which has to run to
        // raise the zero-divide flag.
        volatile long double zero = 0;
        volatile long double infinite = 1 / zero;
        static_cast<void>(infinite);
        std::int32_t steps = 3;
        EXPECT_THROW(method.plain(steps, 0.44, 3), platform::FloatingPointFault) << method.name;
        EXPECT_EQ(steps, 3) << method.name;
    }
    platform::ResetFloatingPoint();
}

} // namespace

} // namespace korvane
