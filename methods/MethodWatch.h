// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "function/Formulas.h"
#include "function/FuncJCalls.h"
#include "function/UFunction.h"
#include "methods/MethodObserver.h"
#include "methods/Objective.h"
#include "platform/FloatingPoint.h"

#include <bit>
#include <cstdint>

namespace korvane {

// How a method's one implementation serves its forms: it is a template over a watch, which says
// how values are stored, which function is evaluated (J, called directly, or a student's
// Objective), with which Eps and delta, and who is told about the steps.
//
// The tested forms store and evaluate as the arithmetic is checked, so that the first fault
// throws at once. The fast run of the plain form stores and evaluates without a test, relying on
// the flags being sticky: PlainForm tests them once the run is over and, where a fault shows,
// makes the tested run from the start, which throws where it always has, with the same count of
// steps. The fast run only has to end: where a fault could keep one of its loops running on
// (with infinities or NaNs), it tests there and gives up. The counted form is the plain form on
// watches that count what an observer would be told and record nothing: what the CSV rows need.
//
// Each method is a small state and one step over it (an iterate), and a driver that holds the
// loop and the end test; the records that an observer is told come from those same steps. J's
// watches call J directly, with Eps = 0.01 and delta = 0.001 as constants; ObjectiveWatch calls
// a student's function through Objective, with the run's own parameters.

// The parameters of J's own runs, constants there so that J's path computes as it always has.
struct JParams {
    // J's own runs are not a student's: their shortcuts that rely on J's shape apply
    static constexpr bool kStudentFunction = false;
    static constexpr long double Accuracy() { return Eps; }
    static constexpr double Delta() { return 0.001; }
};

// The doubles on either side of a positive extended value: the smallest not below it and the
// largest not above it.
constexpr double DoubleAbove(long double value) {
    const double nearest = static_cast<double>(value);
    return nearest >= value ? nearest
                            : std::bit_cast<double>(std::bit_cast<std::uint64_t>(nearest) + 1);
}
constexpr double DoubleBelow(long double value) {
    const double nearest = static_cast<double>(value);
    return nearest <= value ? nearest
                            : std::bit_cast<double>(std::bit_cast<std::uint64_t>(nearest) - 1);
}

// Whether a double is at least, or at most, the watch's accuracy. Against J's constant Eps the
// test is made with the double next to it on its side, in the processor's double unit: the same
// answer, without bringing the extended constant into the x87 unit at every step.
template <class Watch> bool AtLeastAccuracy(const Watch& watch, double value) {
    if constexpr (Watch::kStudentFunction) {
        return value >= watch.Accuracy();
    } else {
        static constexpr double kAbove = DoubleAbove(Watch::Accuracy());
        return value >= kAbove;
    }
}
template <class Watch> bool AtMostAccuracy(const Watch& watch, double value) {
    if constexpr (Watch::kStudentFunction) {
        return value <= watch.Accuracy();
    } else {
        static constexpr double kBelow = DoubleBelow(Watch::Accuracy());
        return value <= kBelow;
    }
}

// Included by the methods' own units only, so that each build of the core (with and without the
// counter of J's evaluations) holds one definition of PlainWatch.
struct PlainWatch : JParams {
    static constexpr bool kRecords = false;
    bool abandoned = false;

    static double Store(long double value) { return platform::StoreDouble(value); }
    static double J(double u) {
#ifdef KORVANE_COUNT_J_CALLS
        CountFuncJCall();
#endif
        return Store(ExtendedJ(u));
    }
    static double DJ(double u) {
        return Store(ExtendedDJ(u));
    }
    static double D2J(double u) {
        return Store(ExtendedD2J(u));
    }

    // True, and the run given up, where a fault is pending.
    bool AbandonOnFault() {
        return AbandonIf(platform::FloatingPointFaultPending());
    }
    // True, and the run given up, where it has left the values of any normal run.
    bool AbandonIf(bool offTheNormalPath) {
        abandoned = abandoned || offTheNormalPath;
        return offTheNormalPath;
    }

    void Record(const StepRecord&) {}
    void Ended(MethodEnd) {}
};

struct TestedWatch : JParams {
    static constexpr bool kRecords = false;

    static double Store(long double value) { return platform::RoundToDouble(value); }
    static double J(double u) { return FuncJ(u); }
    static double DJ(double u) { return FuncDJ(u); }
    static double D2J(double u) { return FuncD2J(u); }

    static bool AbandonOnFault() { return false; }
    static bool AbandonIf(bool) { return false; }

    void Record(const StepRecord&) {}
    void Ended(MethodEnd) {}
};

struct ObserverWatch : TestedWatch {
    static constexpr bool kRecords = true;
    MethodObserver& observer;

    explicit ObserverWatch(MethodObserver& watcher) : observer(watcher) {}

    double J(double u) {
        observer.Evaluated(Evaluation::J);
        return FuncJ(u);
    }
    double DJ(double u) {
        observer.Evaluated(Evaluation::DJ);
        return FuncDJ(u);
    }
    double D2J(double u) {
        observer.Evaluated(Evaluation::D2J);
        return FuncD2J(u);
    }

    void Record(const StepRecord& record) { observer.Record(record); }
    void Ended(MethodEnd reason) { observer.Ended(reason); }
};

// A student's function with its parameters, and an observer where one is given. Stores are
// checked as in the tested forms; the function's own faults come from the Objective.
struct ObjectiveWatch {
    static constexpr bool kRecords = true;
    static constexpr bool kStudentFunction = true;
    Objective& objective;
    MethodParams params;
    // told of every evaluation, record and end; may be null
    MethodObserver* observer;

    ObjectiveWatch(Objective& function, const MethodParams& parameters, MethodObserver* watcher)
        : objective(function), params(parameters), observer(watcher) {}

    long double Accuracy() const { return params.eps; }
    double Delta() const { return params.delta; }

    static double Store(long double value) { return platform::RoundToDouble(value); }
    // The observer is told of the evaluations made: one that the budget refused is not.
    double J(double u) {
        const double value = objective.F(u);
        Tell(Evaluation::J);
        return value;
    }
    double DJ(double u) {
        const double value = objective.DF(u);
        Tell(Evaluation::DJ);
        return value;
    }
    double D2J(double u) {
        const double value = objective.D2F(u);
        Tell(Evaluation::D2J);
        return value;
    }

    static bool AbandonOnFault() { return false; }
    static bool AbandonIf(bool) { return false; }

    void Record(const StepRecord& record) {
        if (observer)
            observer->Record(record);
    }
    void Ended(MethodEnd reason) {
        if (observer)
            observer->Ended(reason);
    }

private:
    void Tell(Evaluation kind) {
        if (observer)
            observer->Evaluated(kind);
    }
};

// Runs the loop of a driver on a student's function, where a used-up budget ends it with the
// point that the method holds, from current(). J's runs call their loop directly: the closures
// here would keep their state out of registers.
template <class Loop, class Current>
double EndingAtTheLimit(ObjectiveWatch& watch, Loop loop, Current current) {
    try {
        return loop();
    } catch (const EvaluationLimit&) {
        watch.Ended(MethodEnd::EvaluationLimit);
        return current();
    }
}

// A watch that counts the evaluations by kind and keeps the end, as ObserverWatch tells its
// observer of them (an evaluation counted before it is made), and records nothing: the counted
// form's watch over a fast or a tested watch.
template <class Counted> struct TallyWatch : Counted {
    MethodTally& tally;

    explicit TallyWatch(MethodTally& counts) : tally(counts) {}

    double J(double u) {
        ++tally.evaluations.j;
        return Counted::J(u);
    }
    double DJ(double u) {
        ++tally.evaluations.dj;
        return Counted::DJ(u);
    }
    double D2J(double u) {
        ++tally.evaluations.d2j;
        return Counted::D2J(u);
    }

    void Ended(MethodEnd reason) { tally.end = reason; }
};

// The fast run of a plain form on its watch and, where it faulted or gave up, the tested run from
// the start on tested; kept(fast) takes what the fast run told once it stands. A fault pending
// before the run is one that the tested run throws at its first store, unless the caller has just
// cleared the flags.
template <bool kFlagsCleared, class Method, class Fast, class Tested, class Kept>
double FastThenTested(std::int32_t& Steps, double a, double b, Method method, Fast fast,
                      Tested tested, Kept kept) {
    if (kFlagsCleared || !platform::FloatingPointFaultPending()) {
        std::int32_t steps = 0;
        const double u = method(steps, a, b, fast);
        if (!fast.abandoned && !platform::FloatingPointFaultPending()) {
            Steps += steps;
            kept(fast);
            return u;
        }
        platform::ClearFloatingPointFaults();
    }
    return method(Steps, a, b, tested);
}

// The plain form of a method, given as a callable (steps, a, b, watch) -> u over any watch.
template <bool kFlagsCleared = false, class Method>
double PlainForm(std::int32_t& Steps, double a, double b, Method method) {
    return FastThenTested<kFlagsCleared>(Steps, a, b, method, PlainWatch{}, TestedWatch{},
                                         [](const PlainWatch&) {});
}

// The plain form that counts into tally what the observed form tells, for a caller that has just
// cleared the flags. A fault leaves the tested run's count up to it, as the observed form's.
template <class Method>
double CountedForm(std::int32_t& Steps, double a, double b, MethodTally& tally, Method method) {
    MethodTally fast;
    return FastThenTested<true>(Steps, a, b, method, TallyWatch<PlainWatch>{fast},
                                TallyWatch<TestedWatch>{tally},
                                [&tally, &fast](const TallyWatch<PlainWatch>&) {
                                    tally.evaluations.j += fast.evaluations.j;
                                    tally.evaluations.dj += fast.evaluations.dj;
                                    tally.evaluations.d2j += fast.evaluations.d2j;
                                    tally.end = fast.end;
                                });
}

// The midpoint of [a, b] at extended precision: the result of the segment methods and Newton's
// start point, once stored.
inline long double Midpoint(double a, double b) {
    return (static_cast<long double>(a) + b) / 2;
}

// The midpoint as a record shows it.
inline double RecordedMidpoint(double a, double b) {
    return static_cast<double>(Midpoint(a, b));
}

} // namespace korvane
