// SPDX-License-Identifier: GPL-3.0-or-later
// The methods beside their GSL peers on the same segments: the four of the course beside GSL's
// golden section, Brent's beside GSL's brent. Paired in one process: each round times a short
// batch of calls of our method and then one of GSL's (the other way round in every other round),
// and a pair's ratio is taken within its round, so that a change of the machine's pace between
// rounds moves both sides of it. Reports for each case the median of the rounds' ratios, both
// times per call, the evaluations per call (counted in an untimed pass) and the ratio per
// evaluation. Run it pinned to one core: taskset -c N korvane_peer_bench.
//
// GSL finds its bracket on the segment first, as its users do, and then narrows it to a width
// below 0.01, with J in double arithmetic in the shape of ours, the division by 3 included. Our
// methods run in their plain form as the search run calls them, just after it cleared the flags.
#include "methods/UBrent.h"
#include "methods/UGoldenSection.h"
#include "methods/UNewtonMethod.h"
#include "methods/UParabolas.h"
#include "methods/USegmentDivision.h"
#include "platform/FloatingPoint.h"

#include <gsl/gsl_errno.h>
#include <gsl/gsl_min.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

namespace korvane {

namespace {

// the rounds of a case, after those that warm it up, and the length of a batch on either side
constexpr int kRounds = 301;
constexpr int kWarmUpRounds = 20;
constexpr double kBatchSeconds = 20e-6;

// A volatile sink keeps the results alive: the optimiser cannot drop a call whose result it
// stores.
volatile double g_sink;

// J(u) = u^5 - (2/3)u^3 - 3u + 6 in the order of operations of ours, in double arithmetic.
double JInDouble(double u, void*) {
    double p = u * u;
    p = p * p;
    p = p * u;
    double q = u * u;
    q = q * u;
    q = q * 2;
    q = q / 3;
    double r = p - q;
    r = r - 3 * u;
    return r + 6;
}

// The same J, counting its evaluations, for the untimed pass.
std::int64_t g_gslEvaluations = 0;
double CountedJInDouble(double u, void* params) {
    ++g_gslEvaluations;
    return JInDouble(u, params);
}

// The bracket search and the minimizer's own method on J to a width below 0.01; false where GSL
// gave up.
bool GslMinimize(gsl_min_fminimizer* minimizer, double a, double b,
                 double (*j)(double, void*) = JInDouble) {
    gsl_function function{j, nullptr};
    double lower = a;
    double upper = b;
    double fLower = j(lower, nullptr);
    double fUpper = j(upper, nullptr);
    double minimum = 0;
    double fMinimum = 0;
    if (gsl_min_find_bracket(&function, &minimum, &fMinimum, &lower, &fLower, &upper, &fUpper,
                             100) != GSL_SUCCESS ||
        gsl_min_fminimizer_set_with_values(minimizer, &function, minimum, fMinimum, lower, fLower,
                                           upper, fUpper) != GSL_SUCCESS)
        return false;
    do {
        if (gsl_min_fminimizer_iterate(minimizer) != GSL_SUCCESS)
            return false;
    } while (gsl_min_test_interval(gsl_min_fminimizer_x_lower(minimizer),
                                   gsl_min_fminimizer_x_upper(minimizer), 0.01, 0) == GSL_CONTINUE);
    g_sink = gsl_min_fminimizer_x_minimum(minimizer);
    return true;
}

struct Method {
    const char* name;
    double (*plain)(std::int32_t&, double, double, platform::FlagsCleared);
    double (*counted)(std::int32_t&, double, double, platform::FlagsCleared, MethodTally&);
    // the most that its time may be of GSL's on each case, where the case sets a goal
    std::optional<double> goal[3];
    // the most that its time per evaluation may be of GSL's, where it is GSL's own method
    std::optional<double> perEvaluationGoal;
    // GSL's method that it is timed beside
    const gsl_min_fminimizer_type* const* peer;
};

struct Case {
    const char* name;
    double a;
    double b;
};

const Case kCases[] = {
    {"[0.44, 3]", 0.44, 3}, {"[0.44, 1e6]", 0.44, 1e6}, {"[0.44, 1e12]", 0.44, 1e12}};

const Method kMethods[] = {
    {"halving",
     SegmentDivision,
     SegmentDivision,
     {1.0, {}, {}},
     {},
     &gsl_min_fminimizer_goldensection},
    {"golden section",
     GoldenSection,
     GoldenSection,
     {1.0, 1.5, 1.6},
     1.2,
     &gsl_min_fminimizer_goldensection},
    {"parabolas", Parabolas, Parabolas, {1.0, {}, {}}, {}, &gsl_min_fminimizer_goldensection},
    {"Newton", NewtonMethod, NewtonMethod, {1.0, {}, {}}, {}, &gsl_min_fminimizer_goldensection},
    {"Brent", BrentSearch, BrentSearch, {{}, {}, {}}, {}, &gsl_min_fminimizer_brent},
};

using Clock = std::chrono::steady_clock;

template <class Call> double Seconds(int calls, Call call) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < calls; ++i)
        call();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Compare(gsl_min_fminimizer* minimizer, const Case& segment, int caseIndex,
             const Method& method) {
    std::int32_t steps = 0;
    const auto ours = [&] {
        steps = 0;
        g_sink = method.plain(steps, segment.a, segment.b, platform::FlagsCleared{});
    };
    const auto theirs = [&] { GslMinimize(minimizer, segment.a, segment.b); };

    // the evaluations per call, untimed
    platform::ResetFloatingPoint();
    MethodTally tally;
    std::int32_t countedSteps = 0;
    method.counted(countedSteps, segment.a, segment.b, platform::FlagsCleared{}, tally);
    const std::int64_t ourEvaluations =
        tally.evaluations.j + tally.evaluations.dj + tally.evaluations.d2j;
    g_gslEvaluations = 0;
    if (!GslMinimize(minimizer, segment.a, segment.b, CountedJInDouble)) {
        std::printf("%-13s %-15s GSL found no bracket\n", segment.name, method.name);
        return;
    }
    const std::int64_t theirEvaluations = g_gslEvaluations;

    // batches of about the same length on both sides
    const double gslCall = Seconds(64, theirs) / 64;
    const double ourCall = Seconds(64, ours) / 64;
    const int theirCalls = std::max(1, static_cast<int>(kBatchSeconds / gslCall));
    const int ourCalls = std::max(1, static_cast<int>(kBatchSeconds / ourCall));

    std::vector<double> ratios;
    std::vector<double> ourTimes;
    std::vector<double> theirTimes;
    for (int round = 0; round < kWarmUpRounds + kRounds; ++round) {
        double our = 0;
        double their = 0;
        if (round % 2 == 0) {
            our = Seconds(ourCalls, ours) / ourCalls;
            their = Seconds(theirCalls, theirs) / theirCalls;
        } else {
            their = Seconds(theirCalls, theirs) / theirCalls;
            our = Seconds(ourCalls, ours) / ourCalls;
        }
        if (round < kWarmUpRounds)
            continue;
        ratios.push_back(our / their);
        ourTimes.push_back(our);
        theirTimes.push_back(their);
    }
    const double ratio = Median(ratios);
    const double ourTime = Median(ourTimes) * 1e9;
    const double theirTime = Median(theirTimes) * 1e9;
    const double perEvaluation =
        ratio * static_cast<double>(theirEvaluations) / static_cast<double>(ourEvaluations);
    std::printf("%-13s %-15s %7.1f ns, %3lld evaluations; GSL %-14s %6.1f ns, %3lld evaluations; "
                "ratio %.2f",
                segment.name, method.name, ourTime, static_cast<long long>(ourEvaluations),
                gsl_min_fminimizer_name(minimizer), theirTime,
                static_cast<long long>(theirEvaluations), ratio);
    if (const std::optional<double>& goal = method.goal[caseIndex])
        std::printf(" (goal %.1f%s)", *goal, ratio <= *goal ? "" : ", missed");
    std::printf(", per evaluation %.2f", perEvaluation);
    if (method.perEvaluationGoal)
        std::printf(" (goal %.1f%s)", *method.perEvaluationGoal,
                    perEvaluation <= *method.perEvaluationGoal ? "" : ", missed");
    std::printf("\n");
}

} // namespace

} // namespace korvane

int main() {
    using namespace korvane;
    gsl_set_error_handler_off();
    std::printf("the median of %d paired rounds; times per call; ratio = ours / GSL's\n", kRounds);
    for (std::size_t c = 0; c < std::size(kCases); ++c)
        for (const Method& method : kMethods) {
            gsl_min_fminimizer* minimizer = gsl_min_fminimizer_alloc(*method.peer);
            Compare(minimizer, kCases[c], static_cast<int>(c), method);
            gsl_min_fminimizer_free(minimizer);
        }
}
