// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/ReportContent.h"
#include "view/CompareModel.h"
#include "view/StudyModel.h"

#include <optional>
#include <string>
#include <vector>

namespace korvane {

// korvane-table's pictures of a run, drawn by the study window's plotting code on QCustomPlot,
// and its lab report, set by the study window's code. That code lives in the plot module,
// korvane-plot.so, which loads Qt Gui, Qt Widgets and Qt Svg and is itself loaded only when a
// picture or a report is asked for, so that a table starts without them.

struct PlotSize {
    int width = 960;
    int height = 640;
};

// Below this the convergence plot's legend and notes no longer fit beside its axes. A larger
// picture is laid out as one of the default size and magnified, so that it never looks empty.
inline constexpr PlotSize kSmallestPlot{640, 400};
inline constexpr PlotSize kLargestPlot{8000, 8000};

// A picture's format, or a report's.
enum class PlotKind { Svg, Png, Html, Pdf };

// SVG for a name ending in .svg, PNG for .png, in either case; nothing for any other name.
std::optional<PlotKind> PlotKindOfName(const std::string& path);

enum class PlotPicture {
    Iterates,    // the function with every method's iterates
    Convergence, // |u - u*| of the four methods against the evaluations
    CompareEps,  // the evaluations of each method against lg Eps
    Report,      // the lab report with its plots, as XHTML or PDF
};

struct PlotFile {
    PlotPicture picture;
    PlotKind kind;
    std::string bytes; // the file as drawn
    // a report's texts
    const ReportContent* report = nullptr;
};

// The plot module's one entry point: draws each of `files` from the model at the size (a
// report's plots at a size of their own), with the function (J or a student's f) computed by
// values (the module holds none of the program's arithmetic), and the comparison across Eps from
// its own model, where one is given; on failure returns false with what went wrong in `error`.
// Qt's application lives for one call, so that every file of a run is drawn in one.
using DrawPlotsEntry = bool (*)(const StudyModel& model, const FunctionValues& values,
                                PlotSize size, std::vector<PlotFile>& files, std::string& error,
                                const CompareModel* comparison);
inline constexpr const char* kDrawPlotsEntryName = "korvane_draw_plots";

// Draws the files of a model made from a run through the plot module, loaded on first use from
// beside the program (in the build tree) or from the library directory it is installed to.
// Returns an empty text, or what went wrong.
std::string DrawPlots(const StudyModel& model, const FunctionValues& values, PlotSize size,
                      std::vector<PlotFile>& files, const CompareModel* comparison = nullptr);

} // namespace korvane
