// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "run/CompareEps.h"
#include "view/CompareModel.h"

namespace korvane {

// The plot's data of a comparison across Eps: a line per method, through each Eps at which it
// returned a point, and the faint line of the theory of each method that has one, over the span
// of the list's Eps on the segment searched.
CompareModel CompareFromRun(const EpsComparison& comparison, char separator);

} // namespace korvane
