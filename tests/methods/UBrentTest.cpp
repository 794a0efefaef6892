// SPDX-License-Identifier: GPL-3.0-or-later
// Brent's method: its cost on J beside GSL's brent, a table of functions with what must hold at
// every step and at the end, the kinds of step it tells, and its ends by the budget and where the
// doubles give out.
#include "methods/UBrent.h"

#include "TestObjective.h"
#include "function/UFunction.h"
#include "methods/UGoldenSection.h"
#include "platform/FloatingPoint.h"
#include "run/Objectives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace korvane {

namespace {

// Every record of an observed run, with the evaluations by kind.
struct StepsObserver : MethodObserver {
    struct Copy {
        Phase phase;
        std::int64_t number;
        std::optional<Rule> rule;
        std::vector<RoleValue> values;
        long double length;
        double estimate;
    };
    std::vector<Copy> records;
    std::optional<MethodEnd> end;
    std::int64_t evaluations = 0;
    std::int64_t derivatives = 0;

    void Evaluated(Evaluation kind) override {
        if (kind == Evaluation::J)
            ++evaluations;
        else
            ++derivatives;
    }
    void Record(const StepRecord& record) override {
        records.push_back({record.phase, record.number, record.rule,
                           std::vector<RoleValue>(record.values.begin(), record.values.end()),
                           record.length, record.estimate});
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

// What must hold at every step of a run on [a0; b0]: the segment inside the one before and never
// empty, x inside it, f(x) never higher, u a point of the segment before the step, the length the
// record gives that of [a; b], and the estimate x.
void ExpectSoundSteps(const StepsObserver& observer, double a0, double b0,
                      const std::string& name) {
    ASSERT_FALSE(observer.records.empty()) << name;
    ASSERT_EQ(observer.records[0].phase, Phase::Start) << name;
    double a = a0;
    double b = b0;
    double fx = observer.Value(0, ValueRole::FBrentX);
    EXPECT_EQ(observer.Value(0, ValueRole::A), a0) << name;
    EXPECT_EQ(observer.Value(0, ValueRole::B), b0) << name;
    for (std::size_t i = 0; i < observer.records.size(); ++i) {
        const StepsObserver::Copy& record = observer.records[i];
        const double ai = observer.Value(i, ValueRole::A);
        const double bi = observer.Value(i, ValueRole::B);
        const double x = observer.Value(i, ValueRole::BrentX);
        const double fxi = observer.Value(i, ValueRole::FBrentX);
        EXPECT_LT(ai, bi) << name << " record " << i;
        EXPECT_GE(ai, a) << name << " record " << i;
        EXPECT_LE(bi, b) << name << " record " << i;
        if (i > 0) {
            EXPECT_EQ(record.phase, Phase::Step) << name;
            EXPECT_EQ(record.number, static_cast<std::int64_t>(i)) << name;
            // each step narrows the segment
            EXPECT_LT(bi - ai, b - a) << name << " step " << i;
            const double u = observer.Value(i, ValueRole::BrentU);
            EXPECT_GT(u, a) << name << " step " << i;
            EXPECT_LT(u, b) << name << " step " << i;
            EXPECT_TRUE(record.rule == Rule::BrentParabola || record.rule == Rule::BrentGolden)
                << name;
            // x is the lowest point evaluated so far: u where it was not higher
            EXPECT_EQ(x, observer.Value(i, ValueRole::FBrentU) <= fx
                             ? u
                             : observer.Value(i - 1, ValueRole::BrentX))
                << name << " step " << i;
            EXPECT_LE(fx, observer.Value(i, ValueRole::FBrentW)) << name << " step " << i;
            EXPECT_LE(fx, observer.Value(i, ValueRole::FBrentV)) << name << " step " << i;
        }
        EXPECT_GE(x, ai) << name << " record " << i;
        EXPECT_LE(x, bi) << name << " record " << i;
        EXPECT_LE(fxi, fx) << name << " record " << i;
        EXPECT_EQ(static_cast<double>(record.length), bi - ai) << name << " record " << i;
        EXPECT_EQ(record.estimate, x) << name << " record " << i;
        a = ai;
        b = bi;
        fx = fxi;
    }
}

class BrentTest : public ::testing::Test {
protected:
    void SetUp() override { platform::ResetFloatingPoint(); }
    void TearDown() override { platform::ResetFloatingPoint(); }
};

// GSL's brent on [0,44; 3] to a width below 0,01 takes 12 values of J: f(a) and f(b), two more in
// its bracket search and eight in its iterations. Counted here is every value of J that our
// method takes, in every form: its golden start point and one point a step; it takes none at
// the ends.
TEST_F(BrentTest, OnJItTakesNoMoreValuesThanGslsBrent) {
    std::int32_t plainSteps = 0;
    const double plain = BrentSearch(plainSteps, 0.44, 3);
    EXPECT_NEAR(plain, 1, 0.01);

    StepsObserver observer;
    std::int32_t steps = 0;
    const double observed = BrentSearch(steps, 0.44, 3, observer);
    EXPECT_EQ(observed, plain);
    EXPECT_EQ(steps, plainSteps);
    EXPECT_LE(observer.evaluations, 12);
    EXPECT_EQ(observer.evaluations, 1 + steps);
    EXPECT_EQ(observer.derivatives, 0);
    EXPECT_EQ(observer.end, MethodEnd::ShorterThanEps);
    EXPECT_LT(static_cast<double>(observer.records.back().length), 0.01);
    ExpectSoundSteps(observer, 0.44, 3, "J");

    MethodTally tally;
    std::int32_t countedSteps = 0;
    EXPECT_EQ(BrentSearch(countedSteps, 0.44, 3, platform::FlagsCleared{}, tally), plain);
    EXPECT_EQ(tally.evaluations.j, observer.evaluations);
    EXPECT_EQ(tally.evaluations.dj + tally.evaluations.d2j, 0);
    EXPECT_EQ(tally.end, MethodEnd::ShorterThanEps);

    // J through the variant's entry with J's own Eps: the same run, bit for bit
    JObjective j({1000, kMethodBudget.instructions});
    StepsObserver variant;
    std::int32_t variantSteps = 0;
    EXPECT_EQ(BrentSearch(variantSteps, 0.44, 3, j, {Eps, 0.001}, &variant), plain);
    EXPECT_EQ(variantSteps, plainSteps);
    EXPECT_EQ(variant.evaluations, observer.evaluations);
}

// The first point is the golden point of the segment; a run that ends with no step returns it.
TEST_F(BrentTest, ItStartsAtTheGoldenPoint) {
    StepsObserver observer;
    std::int32_t steps = 0;
    const double u = BrentSearch(steps, 0.44, 0.449, observer);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(observer.evaluations, 1);
    EXPECT_EQ(observer.end, MethodEnd::ShorterThanEps);
    // 0.44 + 0.009·(3 − √5)/2
    EXPECT_NEAR(u, 0.44343769410125095, 1e-15);
    ASSERT_EQ(observer.records.size(), 1u);
    EXPECT_EQ(observer.Value(0, ValueRole::BrentX), u);
}

// The function, its segment, Eps and its minimiser there, worked out apart from the program
// (mpmath: the root of f′, or the end where f′ points out of the segment); and whether the
// parabolas pay there, with fewer values than the golden section takes: so at a minimum inside
// the segment, but not far out on J, where each parabola through three points of u^5 moves
// little, nor at a minimum at an end, which the parabolas approach by the least steps.
struct BrentCase {
    const char* name;
    std::function<long double(long double)> f;
    double a;
    double b;
    long double eps;
    double minimiser;
    bool fewerThanGolden;
};

void PrintTo(const BrentCase& c, std::ostream* out) {
    *out << c.name << " [" << c.a << "; " << c.b << "] Eps " << static_cast<double>(c.eps);
}

const BrentCase kCases[] = {
    {"J", [](long double u) { return u * u * u * u * u - 2 * u * u * u / 3 - 3 * u + 6; }, 0.44, 3,
     0.01L, 1, true},
    {"ShiftedSquare", [](long double u) { return (u + 5) * (u + 5); }, -7, -4, 1e-3L, -5, true},
    {"USinUPlus2CosU", [](long double u) { return u * std::sin(u) + 2 * std::cos(u); }, -6, -4,
     1e-4L, -4.4934094579090641753, true},
    {"ULnU", [](long double u) { return u * std::log(u); }, 0.1, 2, 1e-5L, 0.3678794411714423216,
     true},
    {"ExpMinus5U", [](long double u) { return std::exp(u) - 5 * u; }, -10, 50, 1e-6L,
     1.6094379124341003746, true},
    {"MinusLorentzian", [](long double u) { return -1 / (1 + u * u); }, -2, 10, 1e-3L, 0, true},
    {"FlatQuartic", [](long double u) { return (u - 1) * (u - 1) * (u - 1) * (u - 1) + u / 10; },
     -1, 3, 1e-4L, 0.70759822617871339345, true},
    {"MinusSin", [](long double u) { return -std::sin(u); }, 0, 3, 1e-6L, 1.5707963267948966192,
     true},
    {"UMinus2SqrtU", [](long double u) { return u - 2 * std::sqrt(u); }, 0.5, 4, 1e-6L, 1, true},
    {"WideCosh", [](long double u) { return std::cosh(u - 3); }, -100, 100, 1e-5L, 3, true},
    {"Quartic", [](long double u) { return u * u * u * u - 3 * u * u * u + 2; }, 0, 5, 1e-7L, 2.25,
     true},
    // where no parabola fits (a corner, a cusp, a flat or an uneven minimum), the steps that do
    // not halve every other step give way to golden ones
    {"Vee", [](long double u) { return std::fabs(u - 0.3L); }, 0, 1, 1e-6L, 0.3, true},
    {"CubedDistance", [](long double u) { return std::fabs(u - 0.7L) * (u - 0.7L) * (u - 0.7L); },
     0, 10, 1e-4L, 0.7, true},
    {"Cusp", [](long double u) { return std::sqrt(std::fabs(u - 2)); }, 0, 5, 1e-5L, 2, true},
    {"SixthPower", [](long double u) { return std::pow(u - 1, 6); }, 0, 3, 1e-3L, 1, true},
    {"JFarOut", [](long double u) { return u * u * u * u * u - 2 * u * u * u / 3 - 3 * u + 6; },
     0.44, 1e6, 0.01L, 1, false},
    // minima at an end
    {"PoleLeftOfTheSegment", [](long double u) { return u * u + 1 / (u - 2); }, 2.5, 5, 1e-3L, 2.5,
     false},
    {"ExpMinusU", [](long double u) { return std::exp(-u); }, 0, 5, 1e-3L, 5, false},
    {"Log", [](long double u) { return std::log(u); }, 2, 10, 1e-4L, 2, false},
    {"Cube", [](long double u) { return u * u * u; }, -0.1, 10, 1e-2L, -0.1, false},
    {"SlopeZeroAtTheEnd", [](long double u) { return (u - 2) * (u - 2); }, 2, 5, 1e-8L, 2, false},
};

// Brent's method needs no derivative: a call of one is a fault of the method.
long double NoDerivative(long double) {
    ADD_FAILURE() << "Brent's method evaluated a derivative";
    return 0;
}

class BrentCases : public ::testing::TestWithParam<BrentCase> {
protected:
    void SetUp() override { platform::ResetFloatingPoint(); }
    void TearDown() override { platform::ResetFloatingPoint(); }
};

TEST_P(BrentCases, EveryStepIsSoundAndUIsWithinEpsOfTheMinimiser) {
    const BrentCase& c = GetParam();
    TestObjective f(c.f, NoDerivative, NoDerivative);
    StepsObserver observer;
    std::int32_t steps = 0;
    const double u = BrentSearch(steps, c.a, c.b, f, {c.eps, 0.001}, &observer);
    ExpectSoundSteps(observer, c.a, c.b, c.name);
    EXPECT_EQ(observer.end, MethodEnd::ShorterThanEps);
    EXPECT_LT(static_cast<long double>(observer.records.back().length), c.eps);
    EXPECT_GE(u, c.a);
    EXPECT_LE(u, c.b);
    EXPECT_LE(std::fabs(u - c.minimiser), c.eps) << "u = " << u;
    EXPECT_EQ(steps + 1, f.Total());
    EXPECT_EQ(observer.evaluations, f.Total());
}

TEST_P(BrentCases, ItsValuesAreBoundedByTheGoldenSections) {
    const BrentCase& c = GetParam();
    TestObjective brent(c.f, NoDerivative, NoDerivative);
    std::int32_t steps = 0;
    BrentSearch(steps, c.a, c.b, brent, {c.eps, 0.001}, nullptr);
    TestObjective golden(c.f, NoDerivative, NoDerivative);
    std::int32_t goldenSteps = 0;
    GoldenSection(goldenSteps, c.a, c.b, golden, {c.eps, 0.001}, nullptr);
    EXPECT_LE(brent.Total(), 3 * golden.Total() + 10)
        << "Brent " << brent.Total() << ", golden section " << golden.Total();
    if (c.fewerThanGolden) {
        EXPECT_LT(brent.Total(), golden.Total());
    }
}

INSTANTIATE_TEST_SUITE_P(Functions, BrentCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BrentCase>& info) {
                             return std::string(info.param.name);
                         });

// On a parabola the first parabola through three points is the function itself: its vertex is
// the minimiser, to rounding, and the steps after it are the least steps beside it.
TEST_F(BrentTest, OnAParabolaTheFirstParabolicStepFindsTheMinimiser) {
    TestObjective f([](long double u) { return (u - 0.3) * (u - 0.3); }, NoDerivative,
                    NoDerivative);
    StepsObserver observer;
    std::int32_t steps = 0;
    const double u = BrentSearch(steps, 0, 2, f, {1e-6L, 1e-7}, &observer);
    // the start and two golden steps place x, w and v apart; then the vertex
    std::optional<std::size_t> first;
    for (std::size_t i = 1; i < observer.records.size() && !first; ++i)
        if (observer.records[i].rule == Rule::BrentParabola)
            first = i;
    ASSERT_TRUE(first);
    EXPECT_EQ(observer.records[1].rule, Rule::BrentGolden);
    EXPECT_NEAR(observer.Value(*first, ValueRole::BrentU), 0.3, 1e-12);
    EXPECT_NEAR(u, 0.3, 1e-6);
    EXPECT_LE(observer.evaluations, 12);
}

// A linear function leaves the parabola no vertex: every step is a golden one, towards the end
// where the minimum lies.
TEST_F(BrentTest, WithoutAVertexEveryStepIsGolden) {
    TestObjective f([](long double u) { return 2 * u + 1; }, NoDerivative, NoDerivative);
    StepsObserver observer;
    std::int32_t steps = 0;
    const double u = BrentSearch(steps, 1, 3, f, {1e-3L, 1e-4}, &observer);
    ExpectSoundSteps(observer, 1, 3, "linear");
    EXPECT_LE(u - 1, 1e-3);
    std::int64_t golden = 0;
    for (std::size_t i = 1; i < observer.records.size(); ++i)
        golden += observer.records[i].rule == Rule::BrentGolden;
    EXPECT_GT(golden, 0);
    EXPECT_EQ(observer.end, MethodEnd::ShorterThanEps);
}

// The budget ends the method like the others: at the best point it has evaluated.
TEST_F(BrentTest, AUsedUpBudgetEndsItAtTheBestPointSoFar) {
    for (const std::int64_t budget : {1, 2, 5}) {
        TestObjective f([](long double u) { return std::exp(u) - 5 * u; }, NoDerivative,
                        NoDerivative, budget);
        StepsObserver observer;
        std::int32_t steps = 0;
        const double u = BrentSearch(steps, -10, 50, f, {1e-6L, 1e-7}, &observer);
        EXPECT_EQ(observer.end, MethodEnd::EvaluationLimit) << budget;
        EXPECT_EQ(observer.evaluations, budget);
        EXPECT_EQ(steps, budget - 1);
        ASSERT_EQ(observer.records.size(), static_cast<std::size_t>(budget));
        EXPECT_EQ(u, observer.records.back().estimate) << budget;
    }
    // none at all: the golden start point, never evaluated
    TestObjective f([](long double u) { return u * u; }, NoDerivative, NoDerivative, 0);
    StepsObserver observer;
    std::int32_t steps = 0;
    const double u = BrentSearch(steps, 0, 1, f, {1e-3L, 1e-4}, &observer);
    EXPECT_EQ(observer.end, MethodEnd::EvaluationLimit);
    EXPECT_TRUE(observer.records.empty());
    EXPECT_NEAR(u, 0.38196601125010515, 1e-15);
}

// At Eps 1E-12 beside 10^6 the doubles are 1,16E-10 apart: the segment cannot become shorter
// than Eps, and the method ends once no double is left to step to, with x the double nearest
// the minimiser or one beside it.
TEST_F(BrentTest, WhereTheDoublesGiveOutItEndsAsTheSegmentCannotChange) {
    const double centre = 1e6 + 0.3;
    TestObjective f([centre](long double u) { return (u - centre) * (u - centre); }, NoDerivative,
                    NoDerivative);
    StepsObserver observer;
    std::int32_t steps = 0;
    const double u = BrentSearch(steps, 1e6, 1e6 + 1, f, {1e-12L, 1e-13}, &observer);
    EXPECT_EQ(observer.end, MethodEnd::SegmentUnchanged);
    ExpectSoundSteps(observer, 1e6, 1e6 + 1, "beside 10^6");
    const double unit = std::nextafter(centre, 2e6) - centre;
    EXPECT_LE(std::fabs(u - centre), 2 * unit) << u;
    EXPECT_LT(steps, 200);

    // a segment of two neighbouring doubles holds none between them: no step
    const double a = 0x1p46;
    const double b = std::nextafter(a, 1e300);
    StepsObserver narrow;
    std::int32_t none = 0;
    TestObjective g([](long double x) { return x; }, NoDerivative, NoDerivative);
    BrentSearch(none, a, b, g, {1e-3L, 1e-4}, &narrow);
    EXPECT_EQ(none, 0);
    EXPECT_EQ(narrow.end, MethodEnd::SegmentUnchanged);
}

} // namespace

} // namespace korvane
