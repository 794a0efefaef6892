// SPDX-License-Identifier: GPL-3.0-or-later
#include "methods/UFibonacci.h"

#include "function/UFunction.h"
#include "methods/MethodWatch.h"

#include <array>
#include <cstddef>
#include <span>

namespace korvane {

namespace {

using FibonacciTable = std::array<long double, kFibonacciLevels>;

// Formed once, upwards: beyond F_92 the numbers are rounded, and formed downwards, as
// F_(m-2) = F_m - F_(m-1), their error would grow by a digit every few levels.
const FibonacciTable& Table() {
    static const FibonacciTable table = [] {
        FibonacciTable made{};
        made[0] = 1;
        made[1] = 1;
        for (std::size_t k = 2; k < made.size(); ++k)
            made[k] = made[k - 1] + made[k - 2];
        return made;
    }();
    return table;
}

// Which trial point of the last step stays inside the part it kept.
enum class Kept { None, X1, X2 };

struct FibonacciState {
    // the segment kept so far, and its length b - a as a double
    double a;
    double b;
    double length;
    // the level of the next step, m; the steps end after level 2
    int level;
    // the trial points the last step compared, and the function at them
    double x1;
    double j1;
    double x2;
    double j2;
    Kept kept;
};

// The trial point at F_k/F_m of the segment, formed at extended precision and rounded once.
template <class Watch>
[[gnu::always_inline]] inline double TrialPoint(Watch& watch, const FibonacciTable& fibonacci,
                                                const FibonacciState& state, int k) {
    const long double length = static_cast<long double>(state.b) - state.a;
    return watch.Store(state.a + fibonacci[static_cast<std::size_t>(k)] /
                                     fibonacci[static_cast<std::size_t>(state.level)] * length);
}

// One step at the state's level: its two trial points, the one that the step before kept taken
// as it is and the other evaluated, then the part where the minimum lies.
template <class Watch>
[[gnu::always_inline]] inline Rule FibonacciIterate(Watch& watch, const FibonacciTable& fibonacci,
                                                    FibonacciState& state) {
    const int m = state.level;
    if (m == 2) {
        // the two points would coincide at the middle, where the kept one lies: the second
        // stands δ to its right
        if (state.kept == Kept::X2) {
            state.x1 = state.x2;
            state.j1 = state.j2;
        } else if (state.kept == Kept::None) {
            state.x1 = TrialPoint(watch, fibonacci, state, 0);
            state.j1 = watch.J(state.x1);
        }
        state.x2 = watch.Store(state.x1 + static_cast<long double>(watch.Delta()));
        state.j2 = watch.J(state.x2);
    } else if (state.kept == Kept::X1) {
        // [a, x2] was kept: its x1 lies at F_(m-1)/F_m of it, this level's x2
        state.x2 = state.x1;
        state.j2 = state.j1;
        state.x1 = TrialPoint(watch, fibonacci, state, m - 2);
        state.j1 = watch.J(state.x1);
    } else if (state.kept == Kept::X2) {
        // [x1, b] was kept: its x2 lies at F_(m-2)/F_m of it, this level's x1
        state.x1 = state.x2;
        state.j1 = state.j2;
        state.x2 = TrialPoint(watch, fibonacci, state, m - 1);
        state.j2 = watch.J(state.x2);
    } else {
        state.x1 = TrialPoint(watch, fibonacci, state, m - 2);
        state.x2 = TrialPoint(watch, fibonacci, state, m - 1);
        state.j1 = watch.J(state.x1);
        state.j2 = watch.J(state.x2);
    }
    Rule rule = Rule::KeepRight;
    if (state.j1 > state.j2) {
        state.a = state.x1;
        state.kept = Kept::X2;
    } else {
        // a tie keeps the left part, as a lower J(x1) does
        state.b = state.x2;
        state.kept = Kept::X1;
        rule = state.j1 < state.j2 ? Rule::KeepLeft : Rule::TieKeepLeft;
    }
    state.length = watch.Store(static_cast<long double>(state.b) - state.a);
    state.level = m - 1;
    return rule;
}

template <class Watch>
double FibonacciLoop(std::int32_t& Steps, FibonacciState& state, Watch& watch) {
    const FibonacciTable& fibonacci = Table();
    const int levels = FibonacciLevel(state.length, watch.Accuracy(), watch.Delta());
    state.level = levels;
    // N, where steps follow
    const RoleValue start[] = {{ValueRole::Level, static_cast<double>(levels)},
                               {ValueRole::A, state.a},
                               {ValueRole::B, state.b}};
    watch.Record({Phase::Start, 0, std::span(start).subspan(levels >= 2 ? 0 : 1), state.length,
                  std::nullopt, RecordedMidpoint(state.a, state.b)});
    for (std::int64_t step = 1; state.level >= 2; ++step) {
        const int level = state.level;
        const Rule rule = FibonacciIterate(watch, fibonacci, state);
        ++Steps;
        const RoleValue values[] = {{ValueRole::Level, static_cast<double>(level)},
                                    {ValueRole::A, state.a},
                                    {ValueRole::B, state.b},
                                    {ValueRole::X1, state.x1},
                                    {ValueRole::FX1, state.j1},
                                    {ValueRole::X2, state.x2},
                                    {ValueRole::FX2, state.j2}};
        watch.Record(
            {Phase::Step, step, values, state.length, rule, RecordedMidpoint(state.a, state.b)});
    }
    watch.Ended(levels >= 2 ? MethodEnd::LevelsDone : MethodEnd::ShorterThanEps);
    return watch.Store(Midpoint(state.a, state.b));
}

template <class Watch> double Fibonacci(std::int32_t& Steps, double a, double b, Watch& watch) {
    FibonacciState state{a, b,         watch.Store(static_cast<long double>(b) - a), 0, 0, 0, 0,
                         0, Kept::None};
    if constexpr (!Watch::kStudentFunction) {
        return FibonacciLoop(Steps, state, watch);
    } else {
        // a step evaluates before it narrows: a used-up budget leaves the last step's segment
        return EndingAtTheLimit(
            watch, [&] { return FibonacciLoop(Steps, state, watch); },
            [&] { return watch.Store(Midpoint(state.a, state.b)); });
    }
}

// The run over any watch, as the plain forms take it.
constexpr auto kRun = [](std::int32_t& steps, double a, double b, auto& watch) {
    return Fibonacci(steps, a, b, watch);
};

} // namespace

long double FibonacciNumber(int k) {
    return Table()[static_cast<std::size_t>(k)];
}

int FibonacciLevel(double length, long double eps, double delta) {
    if (!(length >= eps))
        return 0;
    const FibonacciTable& fibonacci = Table();
    const long double gap = eps - delta;
    int level = 2;
    while (level + 1 < kFibonacciLevels &&
           !(fibonacci[static_cast<std::size_t>(level)] * gap >= length))
        ++level;
    return level;
}

double FibonacciSearch(std::int32_t& Steps, double a, double b) {
    return PlainForm(Steps, a, b, kRun);
}

double FibonacciSearch(std::int32_t& Steps, double a, double b, platform::FlagsCleared) {
    return PlainForm<true>(Steps, a, b, kRun);
}

double FibonacciSearch(std::int32_t& Steps, double a, double b, platform::FlagsCleared,
                       MethodTally& tally) {
    return CountedForm(Steps, a, b, tally, kRun);
}

double FibonacciSearch(std::int32_t& Steps, double a, double b, MethodObserver& observer) {
    ObserverWatch watch{observer};
    return Fibonacci(Steps, a, b, watch);
}

double FibonacciSearch(std::int32_t& Steps, double a, double b, Objective& f,
                       const MethodParams& params, MethodObserver* observer) {
    ObjectiveWatch watch{f, params, observer};
    return Fibonacci(Steps, a, b, watch);
}

} // namespace korvane
