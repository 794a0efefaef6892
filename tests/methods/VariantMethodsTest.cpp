// SPDX-License-Identifier: GPL-3.0-or-later
// The methods on a student's function, through their variant entry points: the lab variants'
// functions at every Eps of the course, J through the same entry points against J's own path,
// the ends that only a student's function reaches, and what holds at every recorded step.
#include "RecordingObserver.h"
#include "TestObjective.h"

#include "methods/UGoldenSection.h"
#include "methods/UNewtonMethod.h"
#include "methods/UParabolas.h"
#include "methods/USegmentDivision.h"
#include "platform/FloatingPoint.h"
#include "run/MethodTable.h"
#include "run/Objectives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace korvane {

namespace {

// Each of these accessors returns a reference to the card itself, not a copy. The tests rely on
// that where they compare addresses, as in method == &Fibonacci(), so MethodCard must return the
// same object for an id on every call.
const MethodDescription& Halving() {
    return MethodCard(MethodId::Halving);
}
const MethodDescription& Golden() {
    return MethodCard(MethodId::Golden);
}
const MethodDescription& Parabola() {
    return MethodCard(MethodId::Parabola);
}
const MethodDescription& Newton() {
    return MethodCard(MethodId::Newton);
}
const MethodDescription& Fibonacci() {
    return MethodCard(MethodId::Fibonacci);
}

// One function of the lab variants, its segment and its minimiser there, worked out apart from
// the methods (to 30 digits, from the root of f').
struct LabFunction {
    const char* name;
    double a;
    double b;
    double minimiser;
    TestObjective::Formula f;
    TestObjective::Formula df;
    TestObjective::Formula d2f;
};

// The derivative of tanh, 1 / cosh^2. The tanh_exp row needs it in both of its derivatives.
long double Sech2(long double x) {
    const long double c = std::cosh(x);
    return 1 / (c * c);
}

// d/dx lg x = 1 / (x ln 10), so every derivative of a decimal logarithm below divides by this.
const long double kLn10 = std::log(10.0L);

// The position of a row matters: other tests take kLab[0] as the square and kBudgetCases uses
// index 4 for exp_line. Change f, df, d2f and the minimiser together. For exp_line the root of e^u
// - 2 is ln 2 = 0.693..., inside [-1, 3]. For logs the segment [6, 9.9] keeps both arguments
// positive: u - 2 runs from 4 to 7.9 and 10 - u from 4 down to 0.1.
const LabFunction kLab[] = {
    {"square", -2, 20, 2, [](long double u) { return (u - 2) * (u - 2); },
     [](long double u) { return 2 * (u - 2); }, [](long double) { return 2.0L; }},
    {"quartic", -4, 2, -2.1386333226541177,
     [](long double u) { return 3 * u * u * u * u + 5 * u * u * u - 10 * u * u + 6 * u; },
     [](long double u) { return 12 * u * u * u + 15 * u * u - 20 * u + 6; },
     [](long double u) { return 36 * u * u + 30 * u - 20; }},
    {"tanh_exp", -1, 0, -0.69080678989674053,
     [](long double u) { return std::tanh(5 * u * u + 3 * u - 2) + std::exp(u); },
     [](long double u) { return (10 * u + 3) * Sech2(5 * u * u + 3 * u - 2) + std::exp(u); },
     [](long double u) {
         // With g' = 10u + 3 and s = sech^2(g), the first derivative of tanh(g) is g's.
         // Differentiating again gives 10s from g'' and -2(g')^2 s tanh(g) from s' = -2 s tanh(g)
         // g'.
         const long double g = 5 * u * u + 3 * u - 2;
         const long double s = Sech2(g);
         return 10 * s - 2 * (10 * u + 3) * (10 * u + 3) * s * std::tanh(g) + std::exp(u);
     }},
    {"logs", 6, 9.9, 8.7269060983138157,
     [](long double u) {
         const long double l = std::log10(u - 2);
         const long double r = std::log10(10 - u);
         return l * l + r * r - std::pow(u, 0.2L);
     },
     [](long double u) {
         // The second term is subtracted because the inner derivative of 10 - u is -1. In the
         // second derivative that sign enters twice and cancels, so there both logarithms add
         // terms of the same form.
         return 2 * std::log10(u - 2) / ((u - 2) * kLn10) -
                2 * std::log10(10 - u) / ((10 - u) * kLn10) - 0.2L * std::pow(u, -0.8L);
     },
     [](long double u) {
         const long double l = u - 2;
         const long double r = 10 - u;
         return 2 / (kLn10 * kLn10) * ((1 - std::log(l)) / (l * l) + (1 - std::log(r)) / (r * r)) +
                0.16L * std::pow(u, -1.8L);
     }},
    {"exp_line", -1, 3, 0.69314718055994531, [](long double u) { return std::exp(u) - 2 * u; },
     [](long double u) { return std::exp(u) - 2; }, [](long double u) { return std::exp(u); }},
};

// LabName names a test by the decimal exponent alone, so a value such as 2e-3 would round to the
// same name as 1e-3, and test names must be unique.
const long double kLabEps[] = {1e-1L, 1e-2L, 1e-3L, 1e-4L, 1e-5L, 1e-6L, 1e-7L};

// A budget far above what any method needs.
constexpr std::int64_t kBackstop = 1'000'000;

struct LabRun {
    double u = 0;
    std::int32_t steps = 0;
    std::int64_t evaluations = 0;
    RecordingObserver observer;
};

// Runs one method on a fresh objective and a fresh observer, so that counts cannot carry over
// between runs. Delta is a tenth of Eps, for instance 1e-4 for Eps = 1e-3. The check that the
// observer and the objective agree on the number of evaluations lets the callers use either count.
// It does not stop the run, so the result is returned even when it fails.
LabRun RunLab(const MethodDescription& method, const LabFunction& lab, long double eps) {
    platform::ResetFloatingPoint();
    TestObjective f(lab.f, lab.df, lab.d2f, kBackstop);
    LabRun run;
    const MethodParams params{eps, static_cast<double>(eps) / 10};
    run.u = method.variant(run.steps, lab.a, lab.b, f, params, &run.observer);
    run.evaluations = f.Total();
    EXPECT_EQ(run.observer.evaluations, run.evaluations) << method.header;
    return run;
}

// The parameter is a pair: an index into kLab and an Eps. Five functions at seven values give 35
// instances of each TEST_P below.
class LabVariants : public ::testing::TestWithParam<std::tuple<std::size_t, long double>> {
protected:
    const LabFunction& Lab() const { return kLab[std::get<0>(GetParam())]; }
    long double Eps() const { return std::get<1>(GetParam()); }
};

TEST_P(LabVariants, TheSegmentMethodsFindTheMinimiserWithinAFewEps) {
    for (const MethodDescription* method : {&Halving(), &Golden(), &Fibonacci()}) {
        const LabRun run = RunLab(*method, Lab(), Eps());
        // Fibonacci is expected to end when its levels are done, not by a test of the segment's
        // length, so its expected end differs from that of the other two.
        EXPECT_EQ(run.observer.end,
                  method == &Fibonacci() ? MethodEnd::LevelsDone : MethodEnd::ShorterThanEps)
            << method->header;
        // The tolerance scales with the request: 0.3 at Eps = 0.1, 3e-7 at Eps = 1e-7.
        EXPECT_LE(std::fabs(run.u - Lab().minimiser), 3 * Eps()) << method->header;
    }
}

TEST_P(LabVariants, EvaluationCountsFollowFromTheSteps) {
    const LabRun golden = RunLab(Golden(), Lab(), Eps());
    // Two evaluations start the run and each step adds one, since the other inner point is carried
    // over. A tie step adds one more. Without ties, 8 steps cost 10 evaluations.
    EXPECT_EQ(golden.evaluations, 2 + golden.steps + golden.observer.Count(Rule::TieKeepInner));
    const LabRun halving = RunLab(Halving(), Lab(), Eps());
    // Both trial points are new at each halving, so nothing is reused: 5 steps cost 10
    // evaluations.
    EXPECT_EQ(halving.evaluations, 2 * halving.steps);
    // two at the first step, one at each after it
    const LabRun fibonacci = RunLab(Fibonacci(), Lab(), Eps());
    EXPECT_EQ(fibonacci.evaluations, 1 + fibonacci.steps);
}

TEST_P(LabVariants, NewtonEndsByAConfirmedSlopeOrItsBracketWithinEps) {
    const LabRun run = RunLab(Newton(), Lab(), Eps());
    // The assertion must come before the dereference: an observer that was never told of an end
    // holds an empty optional.
    ASSERT_TRUE(run.observer.end);
    const MethodEnd end = *run.observer.end;
    EXPECT_TRUE(end == MethodEnd::SlopeSmall || end == MethodEnd::ShorterThanEps ||
                end == MethodEnd::MinimumAtSegmentEnd);
    // Only this end promises a small slope. A run that stops on its bracket or at an end of the
    // segment may leave a steep one, so there only the distance to the minimiser is checked.
    if (end == MethodEnd::SlopeSmall) {
        EXPECT_LE(std::fabs(static_cast<double>(Lab().df(run.u))), Eps());
    }
    EXPECT_LE(std::fabs(run.u - Lab().minimiser), Eps());
}

TEST_P(LabVariants, TheParabolaMethodEndsByItsOwnTestsWithinEpsOfTheMinimiser) {
    const LabRun run = RunLab(Parabola(), Lab(), Eps());
    ASSERT_TRUE(run.observer.end);
    const MethodEnd end = *run.observer.end;
    // Running out of evaluations is not accepted here: with kBackstop as the budget, it would mean
    // that the method fails to converge.
    EXPECT_TRUE(end == MethodEnd::ShorterThanEps || end == MethodEnd::NeighboursNotLower ||
                end == MethodEnd::MinimumAtSegmentEnd);
    EXPECT_LE(std::fabs(run.u - Lab().minimiser), Eps());
    EXPECT_GE(run.u, Lab().a);
    EXPECT_LE(run.u, Lab().b);
}

constexpr ValueRole kSegmentStepRoles[] = {ValueRole::A,   ValueRole::B,  ValueRole::X1,
                                           ValueRole::FX1, ValueRole::X2, ValueRole::FX2};
constexpr ValueRole kParabolaStepRoles[] = {ValueRole::Vertex, ValueRole::FX1, ValueRole::FX2,
                                            ValueRole::FX3,    ValueRole::X1,  ValueRole::X2,
                                            ValueRole::X3};
// a variant's step holds the differences of its own points; the vertex is absent where no
// parabola through them opens upwards
constexpr ValueRole kVariantParabolaStepRoles[] = {ValueRole::FX1, ValueRole::FX2, ValueRole::FX3,
                                                   ValueRole::D1,  ValueRole::D2,  ValueRole::X1,
                                                   ValueRole::X2,  ValueRole::X3};
constexpr ValueRole kNewtonStepRoles[] = {ValueRole::Iterate, ValueRole::Slope,
                                          ValueRole::Curvature, ValueRole::NextIterate};
constexpr ValueRole kBrentStepRoles[] = {ValueRole::A,       ValueRole::B,       ValueRole::BrentU,
                                         ValueRole::FBrentU, ValueRole::BrentX,  ValueRole::FBrentX,
                                         ValueRole::BrentW,  ValueRole::FBrentW, ValueRole::BrentV,
                                         ValueRole::FBrentV};
// Expected in both start-up phases, the test and the narrowing, whatever the method.
constexpr ValueRole kStartUpTestRoles[] = {ValueRole::X1,  ValueRole::FX1, ValueRole::X2,
                                           ValueRole::FX2, ValueRole::X3,  ValueRole::FX3,
                                           ValueRole::D1,  ValueRole::D2};

// Halving, the golden section, Fibonacci and Brent keep a segment [a; b].
bool KeepsSegment(const MethodDescription& method) {
    return method.id == MethodId::Halving || method.id == MethodId::Golden ||
           method.id == MethodId::Fibonacci || method.id == MethodId::Brent;
}

// The roles that every step record of the method holds, on J's own path or on a variant.
std::span<const ValueRole> StepRoles(const MethodDescription& method, bool variant) {
    // Brent has to be picked out before the KeepsSegment test, which is also true for it and would
    // demand X1 and X2 in place of Brent's own points.
    if (method.id == MethodId::Brent)
        return kBrentStepRoles;
    if (KeepsSegment(method))
        return kSegmentStepRoles;
    // Both branches are turned into spans explicitly. The arrays have 7 and 8 elements, so left
    // alone they would decay to pointers and lose their lengths. A method that reaches the last
    // return is taken to be Newton's.
    if (method.id == MethodId::Parabola)
        return variant ? std::span<const ValueRole>(kVariantParabolaStepRoles)
                       : std::span<const ValueRole>(kParabolaStepRoles);
    return kNewtonStepRoles;
}

// What holds at every record of an observed run: the step's roles, and for the segment methods
// (halving, the golden section, Fibonacci, Brent) a < b and a length that never grows.
void ExpectInvariants(const MethodDescription& method, const RecordingObserver& observer,
                      bool variant) {
    // Without this an observer that recorded nothing would pass, since the loop below would have
    // nothing to check.
    ASSERT_FALSE(observer.records.empty()) << method.header;
    // Kept across phases, so the first step is also compared with the start-up records before it.
    // It is empty at the first record, which has no predecessor.
    std::optional<long double> previous;
    for (const RecordingObserver::Copy& copy : observer.records) {
        // Stays empty for a phase other than the three named below. Such a record has no roles to
        // show, but the segment checks still apply to it.
        std::span<const ValueRole> roles;
        if (copy.phase == Phase::Step)
            roles = StepRoles(method, variant);
        if (copy.phase == Phase::StartUpTest || copy.phase == Phase::StartUpNarrowing)
            roles = kStartUpTestRoles;
        for (const ValueRole role : roles) {
            EXPECT_TRUE(ValueOf(copy, role)) << method.header;
        }
        if (KeepsSegment(method)) {
            const auto a = ValueOf(copy, ValueRole::A);
            const auto b = ValueOf(copy, ValueRole::B);
            ASSERT_TRUE(a && b) << method.header;
            // The order is strict while the length may stay equal, because a step can leave the
            // segment as it was, as the golden section does when rounding stops it.
            EXPECT_LT(*a, *b) << method.header;
            if (previous) {
                EXPECT_LE(copy.length, *previous) << method.header;
            }
            previous = copy.length;
        }
    }
}

TEST_P(LabVariants, EveryRecordedStepHoldsItsRolesAndKeepsTheSegmentOrdered) {
    for (const MethodDescription& method : AllMethods())
        ExpectInvariants(method, RunLab(method, Lab(), Eps()).observer, true);
}

TEST(VariantMethodsTest, JsObservedFormsHoldTheSameInvariants) {
    // The segments cover a minimiser inside, narrowly in [0.9, 1.1] and far off centre in [0.44,
    // 1e6], and segments such as [2, 3] and [5000, 6000], where J only rises and the minimum is at
    // the left end.
    for (const auto& [a, b] :
         {std::pair{0.44, 3.0}, std::pair{2.0, 3.0}, std::pair{0.9, 1.1}, std::pair{0.44, 10.0},
          std::pair{0.44, 1e6}, std::pair{5000.0, 6000.0}})
        for (const MethodDescription& method : AllMethods()) {
            platform::ResetFloatingPoint();
            RecordingObserver observer;
            std::int32_t steps = 0;
            method.observed(steps, a, b, observer);
            ExpectInvariants(method, observer, false);
        }
}

std::string LabName(const ::testing::TestParamInfo<std::tuple<std::size_t, long double>>& info) {
    // Rounded, not truncated, since the logarithm of 1e-7 may come out just under 7 in size. Index
    // 0 with Eps = 1e-3 gives square_eps1e_3; the minus sign is left out because test names allow
    // only letters, digits and underscores.
    const int digits =
        static_cast<int>(std::lround(-std::log10(static_cast<double>(std::get<1>(info.param)))));
    return std::string(kLab[std::get<0>(info.param)].name) + "_eps1e_" + std::to_string(digits);
}

INSTANTIATE_TEST_SUITE_P(EveryFunctionAndEps, LabVariants,
                         ::testing::Combine(::testing::Range<std::size_t>(0, std::size(kLab)),
                                            ::testing::ValuesIn(kLabEps)),
                         LabName);

// J through the variant entry points with Eps = 0.01 and delta = 0.001.

struct Outcome {
    // What two runs are compared by. The result is held as bits, so equality is exact and tells
    // 0.0 from -0.0. After a fault bits stays 0, while steps keeps whatever the method had written
    // through its reference.
    bool faulted = false;
    std::int32_t steps = 0;
    std::uint64_t bits = 0;
    std::optional<MethodEnd> end;
    std::int64_t evaluations = 0;
};

Outcome PlainOutcome(const MethodDescription& method, double a, double b) {
    platform::ResetFloatingPoint();
    Outcome outcome;
    try {
        outcome.bits = std::bit_cast<std::uint64_t>(
            method.plain(outcome.steps, a, b, platform::FlagsCleared{}));
    } catch (const platform::FloatingPointFault&) {
        outcome.faulted = true;
    }
    return outcome;
}

Outcome VariantOutcome(const MethodDescription& method, double a, double b) {
    platform::ResetFloatingPoint();
    // A fresh objective for each run, so one run's evaluations do not use up the budget of the
    // next.
    JObjective j({200'000, kMethodBudget.instructions});
    RecordingObserver observer;
    Outcome outcome;
    try {
        outcome.bits = std::bit_cast<std::uint64_t>(
            method.variant(outcome.steps, a, b, j, MethodParams{0.01L, 0.001}, &observer));
    } catch (const platform::FloatingPointFault&) {
        // Two exception types lead to the same flag, because a fault inside the objective arrives
        // as ObjectiveFault. The comparison with the plain path is therefore about whether a run
        // faulted, not about which fault it was.
        outcome.faulted = true;
    } catch (const ObjectiveFault&) {
        outcome.faulted = true;
    }
    // Read after the try block, so a run that faulted still reports what its observer had seen.
    outcome.end = observer.end;
    outcome.evaluations = observer.evaluations;
    return outcome;
}

// The ends that a student's function has and J's own path does not.
bool VariantOnlyEnd(const MethodDescription& method, std::optional<MethodEnd> end) {
    // SegmentUnchanged counts only for the golden section; for another method it is compared like
    // an ordinary end. An empty end equals none of these and gives false.
    return end == MethodEnd::TrialPointsCoincide || end == MethodEnd::EvaluationLimit ||
           (method.id == MethodId::Golden && end == MethodEnd::SegmentUnchanged);
}

struct SegmentKind {
    const char* name;
    int count;
    // draws a segment
    std::pair<double, double> (*draw)(std::mt19937_64&);
};

double Uniform(std::mt19937_64& random, double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
}

// Uniform in the logarithm, so each order of magnitude is equally likely. Both limits must be
// positive. Between 50 and 2000 about half the draws fall below sqrt(50 * 2000) = 316.
double LogUniform(std::mt19937_64& random, double low, double high) {
    return std::exp(Uniform(random, std::log(low), std::log(high)));
}

// The draws share one generator, so changing a count, a range or the order of rows changes the
// segments drawn after it. Each range keeps a < b.
const SegmentKind kKinds[] = {
    {"short", 1000,
     [](std::mt19937_64& r) {
         const double a = Uniform(r, 0.44, 3);
         return std::pair{a, a + Uniform(r, 0.01, 0.2)};
     }},
    {"medium", 1000,
     [](std::mt19937_64& r) {
         const double a = Uniform(r, -2, 3);
         return std::pair{a, a + LogUniform(r, 0.01, 50)};
     }},
    {"long", 150,
     [](std::mt19937_64& r) {
         // The braces fix the order of the two draws, left to right. Plain function arguments
         // would leave it to the compiler, and the segments could then differ between builds.
         return std::pair{Uniform(r, 0.44, 10), LogUniform(r, 50, 2000)};
     }},
    {"far out", 500,
     [](std::mt19937_64& r) {
         // Doubles near 1e15 are 0.125 apart, already wider than Eps = 0.01. The smallest relative
         // width, 1e-12, still leaves thousands of doubles between a and b.
         const double a = LogUniform(r, 1e15, 1e60);
         return std::pair{a, a * (1 + LogUniform(r, 1e-12, 1))};
     }},
    {"b = 2a", 500,
     [](std::mt19937_64& r) {
         const double a = Uniform(r, 0.3, 3);
         return std::pair{a, 2 * a};
     }},
    {"J overflows", 200,
     [](std::mt19937_64& r) {
         // J grows as u^5, and (5e61)^5 = 3.1e308 is above the largest double, about 1.8e308, so
         // even the smallest a overflows.
         const double a = LogUniform(r, 5e61, 1e63);
         return std::pair{a, a * Uniform(r, 1.1, 3)};
     }},
};

// Newton's method on a variant is held in a bracket: it ends in [a, b] and, where J is unimodal
// there, within Eps of its minimiser, or where the doubles are further apart than Eps, within two
// of them. J' = (5u^2 + 3)(u^2 - 1): J rises up to -1, falls to 1 and rises after it.
void ExpectNewtonWithinEpsOfJsMinimiser(const Outcome& own, const Outcome& variant, double a,
                                        double b) {
    EXPECT_EQ(variant.faulted, own.faulted) << a << " " << b;
    if (variant.faulted || variant.end == MethodEnd::EvaluationLimit)
        return;
    // The value is meaningful only past the early return: after a fault the bits are 0 and would
    // read as the point 0.
    const double u = std::bit_cast<double>(variant.bits);
    EXPECT_LE(a, u) << a << " " << b;
    EXPECT_LE(u, b) << a << " " << b;
    // With -1 strictly inside, J has a local minimum at a and perhaps another further right, so no
    // single point can be demanded. [-1.5, 2] has them at -1.5 and 1.
    if (a < -1 && b > -1)
        return;
    // Where J rises throughout, the minimum is a: [-1.8, -1.2] gives -1.8 and [2, 3] gives 2.
    // Where it falls throughout, it is b: [0.2, 0.9] gives 0.9. Otherwise 1 lies in the segment.
    // The case a < -1 < b has already returned.
    const double minimiser = b <= -1 ? a : a > 1 ? a : b < 1 ? b : 1;
    // At 1e15 the spacing is 0.125, so the allowance becomes 0.25 in place of 0.01.
    const double spacing = std::nextafter(minimiser, HUGE_VAL) - minimiser;
    EXPECT_LE(std::fabs(u - minimiser), std::fmax(0.01, 2 * spacing)) << a << " " << b;
}

// The parabolas on a variant are not the specified method: on J they find its minimiser (J is
// unimodal on every segment from -1 on) within Eps, or within the spacing of the doubles where
// that is wider, with few more evaluations than the golden section; J's overflow still faults.
void ExpectTheParabolasFindJsMinimiser(double a, double b) {
    const Outcome parabolas = VariantOutcome(Parabola(), a, b);
    const Outcome golden = VariantOutcome(Golden(), a, b);
    // The golden section serves as the reference for whether J overflows on this segment, in place
    // of J's own path.
    EXPECT_EQ(parabolas.faulted, golden.faulted) << a << " " << b;
    if (parabolas.faulted)
        return;
    const double u = std::bit_cast<double>(parabolas.bits);
    EXPECT_GE(u, a);
    EXPECT_LE(u, b);
    EXPECT_NE(parabolas.end, MethodEnd::EvaluationLimit) << a << " " << b;
    // If the golden section takes 10 evaluations, the parabolas may take up to 40. The constant
    // leaves room for the start-up on short segments.
    EXPECT_LE(parabolas.evaluations, 3 * golden.evaluations + 10) << a << " " << b;
    // Clamping 1 into the segment gives the minimiser: [2, 3] gives 2, [0.2, 0.9] gives 0.9, [0.9,
    // 1.1] gives 1. For a < -1 only the containment, the end and the cost above are checked.
    if (a >= -1) {
        // J falls to 1 and rises from it
        const double minimiser = std::clamp(1.0, a, b);
        const double spacing = std::nextafter(minimiser, HUGE_VAL) - minimiser;
        EXPECT_LE(std::fabs(u - minimiser), std::max(0.01, 2 * spacing)) << a << " " << b;
    }
}

TEST(VariantMethodsTest, JThroughTheVariantGivesJsOwnPathOrTheSoundMethodsMinimiser) {
    // The seed is fixed, so a failure repeats with the same segments. The methods draw in turn
    // from this one stream and so see different segments from one another.
    std::mt19937_64 random(20261224);
    for (const SegmentKind& kind : kKinds) {
        for (const MethodDescription& method : AllMethods()) {
            int compared = 0;
            int faulted = 0;
            for (int i = 0; i < kind.count; ++i) {
                const auto [a, b] = kind.draw(random);
                // These runs are checked on their own and not counted, so compared stays 0 and the
                // floor below has to be 0 for this method.
                if (method.id == MethodId::Parabola) {
                    ExpectTheParabolasFindJsMinimiser(a, b);
                    continue;
                }
                const Outcome own = PlainOutcome(method, a, b);
                const Outcome variant = VariantOutcome(method, a, b);
                if (method.id == MethodId::Newton) {
                    ExpectNewtonWithinEpsOfJsMinimiser(own, variant, a, b);
                    ++compared;
                    faulted += own.faulted;
                    continue;
                }
                // A run that stopped in a way J's own path cannot has nothing to match and is
                // skipped. The floor on compared below keeps such skips from emptying the test
                // unnoticed.
                if (!variant.faulted && VariantOnlyEnd(method, variant.end))
                    continue;
                ++compared;
                faulted += own.faulted;
                EXPECT_EQ(variant.faulted, own.faulted) << method.header << " " << a << " " << b;
                EXPECT_EQ(variant.steps, own.steps) << method.header << " " << a << " " << b;
                // Identical bits, not a tolerance: for these methods the variant must do the same
                // arithmetic in the same order as J's own path.
                EXPECT_EQ(variant.bits, own.bits) << method.header << " " << a << " " << b;
            }
            // far out, halving's trial points are one double: J's run takes the tie there, or
            // overflows
            const bool farOut =
                std::string(kind.name) == "far out" || std::string(kind.name) == "J overflows";
            // Nine tenths of the draws must really be compared, such as 135 of 150 for the long
            // segments.
            const int least =
                (farOut && method.id == MethodId::Halving) || method.id == MethodId::Parabola
                    ? 0
                    : kind.count * 9 / 10;
            EXPECT_GE(compared, least) << kind.name << " " << method.header;
            if (std::string(kind.name) == "J overflows") {
                // Each compared run must have faulted, which shows that this kind of segment does
                // reach the overflow.
                EXPECT_EQ(faulted, compared) << method.header;
            }
        }
    }
    platform::ResetFloatingPoint();
}

TEST(VariantMethodsTest, HalvingWhoseTrialPointsCoincideEndsBeforeEvaluating) {
    platform::ResetFloatingPoint();
    TestObjective f(kLab[0].f, kLab[0].df, kLab[0].d2f);
    RecordingObserver observer;
    std::int32_t steps = 0;
    const double u =
        SegmentDivision(steps, 1e6, 1e6 + 1e-9, f, MethodParams{1e-12L, 1e-15}, &observer);
    // Near 1e6 doubles are 2^-33, about 1.16e-10, apart, so b lies 9 of these units above a. The
    // midpoint at 4.5 units rounds to the even 4, the last digit here. A delta of 1e-15 is far
    // below half a unit and cannot move the trial points off it.
    EXPECT_EQ(u, 0x1.e848000000004p+19);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(f.Total(), 0);
    EXPECT_EQ(observer.end, MethodEnd::TrialPointsCoincide);
    EXPECT_EQ(std::string(EndText(Halving(), MethodEnd::TrialPointsCoincide)),
              "δ меньше шага чисел double у середины отрезка");
}

TEST(VariantMethodsTest, JsOwnHalvingKeepsItsTieWhereTheTrialPointsCoincide) {
    platform::ResetFloatingPoint();
    RecordingObserver observer;
    std::int32_t steps = 0;
    // The doubles here are 0.125 apart and the midpoint 1e15 + 0.5 is one of them. Both trial
    // points fall on it, so their values tie and one step closes the segment on that point. The
    // variant, given the same segment below, stops before any step.
    const double u = SegmentDivision(steps, 1e15, 1e15 + 1, observer);
    EXPECT_EQ(observer.end, MethodEnd::ShorterThanEps);
    EXPECT_EQ(observer.Count(Rule::HalvingKeepInner), 1);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(u, 1e15 + 0.5);
    const Outcome variant = VariantOutcome(Halving(), 1e15, 1e15 + 1);
    EXPECT_EQ(variant.end, MethodEnd::TrialPointsCoincide);
    EXPECT_EQ(variant.steps, 0);
}

TEST(VariantMethodsTest, GoldenSectionThatCannotShrinkItsSegmentSaysSo) {
    platform::ResetFloatingPoint();
    TestObjective f(kLab[0].f, kLab[0].df, kLab[0].d2f);
    RecordingObserver observer;
    std::int32_t steps = 0;
    // one unit of the last place wide: the inner points round onto the ends
    const double u =
        GoldenSection(steps, 1e6, 1000000.0000000001, f, MethodParams{1e-12L, 1e-15}, &observer);
    EXPECT_EQ(observer.end, MethodEnd::SegmentUnchanged);
    EXPECT_EQ(steps, 1);
    // Two evaluations at the start and one for the single step, as in the count rule for a run
    // without ties.
    EXPECT_EQ(f.Total(), 3);
    EXPECT_EQ(u, 1e6);
    EXPECT_EQ(std::string(EndText(Golden(), MethodEnd::SegmentUnchanged)),
              "шаг не изменил отрезок");
}

// lab is an index into kLab, budget the evaluations allowed and steps the number of steps finished
// by the time they run out.
struct BudgetCase {
    const char* name;
    MethodId method;
    std::size_t lab;
    std::int64_t budget;
    std::int32_t steps;
};

// Halving pays two evaluations a step, so 10 and 11 both finish 5: the eleventh is spent on half a
// step that does not count. The golden section pays two at the start, so 10 leave 8 steps and 1 is
// not even enough to begin.
const BudgetCase kBudgetCases[] = {
    {"halving", MethodId::Halving, 0, 10, 5},
    {"halving_odd", MethodId::Halving, 0, 11, 5},
    {"golden", MethodId::Golden, 0, 10, 8},
    {"golden_start", MethodId::Golden, 0, 1, 0},
    // the first vertex, then the budget ends the test of its neighbours
    {"parabolas", MethodId::Parabola, 0, 5, 1},
    {"parabolas_start", MethodId::Parabola, 0, 2, 0},
    {"newton", MethodId::Newton, 4, 8, 1},
    {"newton_reductions", MethodId::Newton, 4, 4, 0},
    // two evaluations at the first step, one at each after it
    {"fibonacci", MethodId::Fibonacci, 0, 10, 9},
    {"fibonacci_first_step", MethodId::Fibonacci, 0, 1, 0},
};

class EvaluationBudget : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(EvaluationBudget, EndsAfterExactlyNEvaluationsAtTheCurrentPoint) {
    const BudgetCase& c = GetParam();
    const MethodDescription& method = MethodCard(c.method);
    const LabFunction& lab = kLab[c.lab];
    platform::ResetFloatingPoint();
    TestObjective f(lab.f, lab.df, lab.d2f, c.budget);
    RecordingObserver observer;
    std::int32_t steps = 0;
    // Eps is small enough that the budget runs out before the method's own test can end the run.
    const double u = method.variant(steps, lab.a, lab.b, f, MethodParams{1e-7L, 1e-8}, &observer);
    // Equality checks both sides: the method neither goes past the budget nor stops while an
    // evaluation is left, even one too few for a whole step.
    EXPECT_EQ(f.Total(), c.budget);
    EXPECT_EQ(observer.end, MethodEnd::EvaluationLimit);
    EXPECT_EQ(steps, c.steps);
    if (observer.records.empty()) {
        // the budget ran out at the start: the midpoint of the segment given
        EXPECT_EQ(u, (lab.a + lab.b) / 2);
    } else {
        EXPECT_EQ(u, observer.records.back().estimate);
    }
    EXPECT_EQ(std::string(EndText(method, MethodEnd::EvaluationLimit)),
              "достигнут предел вычислений");
}

TEST(VariantMethodsTest, ABudgetEndsTheParabolaMethodWhereItsVertexLanded) {
    // the parabola through three points of (u - 2)^2 has its vertex at 2 itself; the budget
    // refuses the first of its neighbours
    platform::ResetFloatingPoint();
    // Three evaluations for the starting points and one for the vertex. The null observer also
    // shows that the result does not depend on a run being recorded.
    TestObjective f(kLab[0].f, kLab[0].df, kLab[0].d2f, 4);
    std::int32_t steps = 0;
    EXPECT_EQ(Parabolas(steps, -2, 20, f, MethodParams{1e-7L, 1e-8}, nullptr), 2.0);
    EXPECT_EQ(steps, 1);
}

INSTANTIATE_TEST_SUITE_P(AtEveryStage, EvaluationBudget, ::testing::ValuesIn(kBudgetCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VariantMethodsTest, AFaultOfTheFunctionPropagatesAsObjectiveFault) {
    // lg(u - 2) left of 2 is an invalid operation; each method evaluates there first
    TestObjective f([](long double u) { return std::log10(u - 2); },
                    [](long double u) { return 1 / ((u - 2) * kLn10); },
                    [](long double u) { return -1 / ((u - 2) * (u - 2) * kLn10); });
    for (const MethodDescription& method : AllMethods()) {
        platform::ResetFloatingPoint();
        std::int32_t steps = 0;
        try {
            method.variant(steps, 1, 3, f, MethodParams{1e-3L, 1e-4}, nullptr);
            // Reached only if the call returns normally; without it a method that swallowed the
            // fault would pass.
            ADD_FAILURE() << method.header << ": no fault";
        } catch (const ObjectiveFault& fault) {
            EXPECT_EQ(fault.kind, platform::FaultKind::InvalidOperation) << method.header;
            EXPECT_EQ(fault.what, Evaluation::J) << method.header;
            // Strictly below 2: at 2 itself lg 0 is a division by zero, not an invalid operation.
            // That point is also the middle of [1, 3], so a method starting there would report
            // another kind.
            EXPECT_LT(fault.at, 2) << method.header;
        }
    }
    platform::ResetFloatingPoint();
}

TEST(VariantMethodsTest, NewtonsMethodDoesNotDivideByALinesZeroCurvature) {
    // it halves its bracket down to the lower end instead
    TestObjective line([](long double u) { return u; }, [](long double) { return 1.0L; },
                       [](long double) { return 0.0L; });
    platform::ResetFloatingPoint();
    RecordingObserver observer;
    std::int32_t steps = 0;
    // The slope is 1 everywhere, so the function falls towards the lower end and the answer is
    // exactly 0.
    EXPECT_EQ(NewtonMethod(steps, 0, 3, line, MethodParams{1e-2L, 1e-3}, &observer), 0.0);
    EXPECT_EQ(observer.end, MethodEnd::MinimumAtSegmentEnd);
    EXPECT_EQ(observer.Count(Rule::NewtonStep), 0);
    // Together with the zero count of Newton steps, this shows that each step was a halving, and
    // the next line that there was at least one.
    EXPECT_EQ(observer.Count(Rule::BracketMidpoint), steps);
    EXPECT_GT(steps, 0);
    platform::ResetFloatingPoint();
}

} // namespace

} // namespace korvane
