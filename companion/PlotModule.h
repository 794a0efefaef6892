// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "companion/MethodPlot.h"

#include <string>

namespace korvane {

// Draws the plot through the plot module, korvane-plot.so, loaded on first use from beside the
// program (in the build tree) or from the library directory it is installed to. Puts the
// picture's bytes into `file`; returns an empty text, or what went wrong.
std::string DrawPlot(const PlotData& data, PlotKind kind, PlotSize size, std::string& file);

} // namespace korvane
