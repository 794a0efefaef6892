// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "view/CompareModel.h"

class QCustomPlot;

namespace korvane {

// The comparison across Eps, drawn on QCustomPlot: the evaluations of f, f′ and f″ together of
// each method against lg Eps, Eps falling to the right, and the theory's lines faint and dashed
// under them. A model in which no method ran draws empty axes. A QApplication must exist.
void DrawComparison(QCustomPlot& plot, const CompareModel& model);

} // namespace korvane
