// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "methods/MethodObserver.h"
#include "methods/UGoldenSection.h"
#include "methods/UNewtonMethod.h"
#include "methods/UParabolas.h"
#include "methods/USegmentDivision.h"

#include <cstdint>

namespace korvane {

// Each method in its plain form and in its form that tells an observer what it does.
struct BothForms {
    const char* name;
    double (*plain)(std::int32_t&, double, double);
    double (*observed)(std::int32_t&, double, double, MethodObserver&);
};

inline const BothForms kBothForms[] = {{"halving", SegmentDivision, SegmentDivision},
                                       {"golden", GoldenSection, GoldenSection},
                                       {"parabolas", Parabolas, Parabolas},
                                       {"newton", NewtonMethod, NewtonMethod}};

} // namespace korvane
