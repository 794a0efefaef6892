// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "function/UFunction.h"
#include "methods/MethodObserver.h"

namespace korvane {

// How a method's one implementation serves both its plain and its watched form: it is a template
// over a watch, and the plain form's watch does nothing, so that it compiles to the search alone.

struct NoWatch {
    void Evaluated(Evaluation) {}
    void Record(const StepRecord&) {}
    void Ended(MethodEnd) {}
};

struct ObserverWatch {
    MethodObserver& observer;
    void Evaluated(Evaluation kind) { observer.Evaluated(kind); }
    void Record(const StepRecord& record) { observer.Record(record); }
    void Ended(MethodEnd reason) { observer.Ended(reason); }
};

template <class Watch> double WatchedJ(Watch& watch, double u) {
    watch.Evaluated(Evaluation::J);
    return FuncJ(u);
}

template <class Watch> double WatchedDJ(Watch& watch, double u) {
    watch.Evaluated(Evaluation::DJ);
    return FuncDJ(u);
}

template <class Watch> double WatchedD2J(Watch& watch, double u) {
    watch.Evaluated(Evaluation::D2J);
    return FuncD2J(u);
}

// The midpoint of [a, b] as the segment methods return it, for the records only.
inline double RecordedMidpoint(double a, double b) {
    return static_cast<double>((static_cast<long double>(a) + b) / 2);
}

} // namespace korvane
