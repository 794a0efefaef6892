// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/USearchRun.h"

#include <string>

namespace korvane {

// The picture of one run for a teacher: J over the searched segment (or over the range the
// iterates cover, where they leave it), each method's iterates in its own colour with its
// returned point marked, the exact minimiser u = 1 and the bound sqrt(1/5) where they fall in
// the range, axes with ticks, and a legend. Needs a QGuiApplication.

struct PlotSize {
    int width = 960;
    int height = 640;
};

// Writes the plot of a traced run (a series per method that ran) to path, its numbers with the
// separator: SVG for a name ending in .svg, PNG for .png. Returns an empty text, or what went
// wrong.
std::string WritePlot(const RunResult& run, const std::string& path, PlotSize size, char separator);

} // namespace korvane
