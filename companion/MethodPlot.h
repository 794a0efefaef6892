// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/USearchRun.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

// The picture of one run for a teacher: J over the searched segment (or over the range the
// iterates cover, where they leave it), each method's iterates in its own colour with its
// returned point marked, the exact minimiser u = 1 and the bound sqrt(1/5) where they fall in
// the range, axes with ticks, and a legend. The numbers are computed here, without Qt; the plot
// module (korvane-plot), loaded only when a plot is asked for, draws them.

struct PlotSize {
    int width = 960;
    int height = 640;
};

// Below this the legend no longer fits beside and below the plot area.
inline constexpr PlotSize kSmallestPlot{640, 400};
inline constexpr PlotSize kLargestPlot{8000, 8000};

enum class PlotKind { Svg, Png };

// SVG for a name ending in .svg, PNG for .png, in either case; nothing for any other name.
std::optional<PlotKind> PlotKindOfName(const std::string& path);

struct PlotPoint {
    double x = 0;
    double y = 0;
};

struct PlotMethod {
    PlotColour colour;
    std::string header;
    std::vector<PlotPoint> iterates; // the point it would return after its start and each step
    bool failed = false;
    double u = 0;
    double valueAtU = 0;
    std::int32_t steps = 0;
};

struct PlotData {
    double a = 0; // the segment as searched
    double b = 0;
    double xMin = 0; // the range drawn
    double xMax = 0;
    std::vector<PlotPoint> curve; // J across the range, where it can be computed
    std::vector<PlotMethod> methods;
    double bound = 0; // sqrt(1/5)
    char separator = '.';
};

// The plot of a traced run in which at least one method ran, its numbers written with the
// separator.
PlotData MakePlotData(const RunResult& run, char separator);

// The plot module's one entry point: draws the data as a file of the kind and size and puts
// its bytes into `file`; on failure returns false with what went wrong in `error`.
using DrawPlotEntry = bool (*)(const PlotData& data, PlotKind kind, PlotSize size,
                               std::string& file, std::string& error);
inline constexpr const char* kDrawPlotEntryName = "korvane_draw_plot";

} // namespace korvane
