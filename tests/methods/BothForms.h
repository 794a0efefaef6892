// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "methods/MethodObserver.h"
#include "methods/UBrent.h"
#include "methods/UFibonacci.h"
#include "methods/UGoldenSection.h"
#include "methods/UNewtonMethod.h"
#include "methods/UParabolas.h"
#include "methods/USegmentDivision.h"
#include "platform/FloatingPoint.h"

#include <cstdint>

namespace korvane {

// Each method in its plain form and in its form that tells an observer what it does; with the
// plain form's entry for a caller that has just cleared the flags, and its counted form.
struct BothForms {
    const char* name;
    double (*plain)(std::int32_t&, double, double);
    double (*observed)(std::int32_t&, double, double, MethodObserver&);
    double (*cleared)(std::int32_t&, double, double, platform::FlagsCleared);
    double (*counted)(std::int32_t&, double, double, platform::FlagsCleared, MethodTally&);
};

inline const BothForms kBothForms[] = {
    {"halving", SegmentDivision, SegmentDivision, SegmentDivision, SegmentDivision},
    {"golden", GoldenSection, GoldenSection, GoldenSection, GoldenSection},
    {"parabolas", Parabolas, Parabolas, Parabolas, Parabolas},
    {"newton", NewtonMethod, NewtonMethod, NewtonMethod, NewtonMethod},
    {"fibonacci", FibonacciSearch, FibonacciSearch, FibonacciSearch, FibonacciSearch},
    {"brent", BrentSearch, BrentSearch, BrentSearch, BrentSearch}};

} // namespace korvane
