// SPDX-License-Identifier: GPL-3.0-or-later
#include "companion/MethodPlot.h"

#include "function/UFunction.h"
#include "platform/FloatingPoint.h"
#include "window/USearchRun.h"

#include <algorithm>
#include <cctype>

namespace korvane {

namespace {

// Counts intervals, not points: the loop below runs from 0 to 600 inclusive, so a curve has up to
// 601 points.
constexpr int kCurveSamples = 600;

// Turns an arithmetic fault into an empty result, so that callers drop one point instead of losing
// the whole picture. The reset after a fault comes before the next evaluation.
std::optional<double> ValueOfJ(double u) {
    try {
        platform::ClearFloatingPointFaults();
        return FuncJ(u);
    } catch (const platform::FloatingPointFault&) {
        platform::ResetFloatingPoint();
        return std::nullopt;
    }
}

// Start-up records are left out, and so is an estimate at which J faults; the painter's line then
// joins the neighbours of the dropped point.
std::vector<PlotPoint> Iterates(const MethodTrace& trace) {
    std::vector<PlotPoint> points;
    for (const RecordedStep& step : trace.records) {
        if (step.phase == Phase::StartUpTest || step.phase == Phase::StartUpSkip)
            continue;
        if (const auto value = ValueOfJ(step.estimate))
            points.push_back({step.estimate, *value});
    }
    return points;
}

// The tail must be given in lower case, since only the text's characters are lowered. The length
// test comes first because the subtraction from the text's end needs it.
bool EndsWith(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() &&
           std::equal(tail.begin(), tail.end(), text.end() - tail.size(), [](char lower, char c) {
               return std::tolower(static_cast<unsigned char>(c)) == lower;
           });
}

} // namespace

std::optional<PlotKind> PlotKindOfName(const std::string& path) {
    if (EndsWith(path, ".svg"))
        return PlotKind::Svg;
    if (EndsWith(path, ".png"))
        return PlotKind::Png;
    return std::nullopt;
}

PlotData MakePlotData(const RunResult& run, char separator) {
    PlotData data;
    data.a = run.searched->a;
    data.b = run.searched->b;
    data.bound = static_cast<double>(UnimodalityBound());
    data.separator = separator;
    double xMin = data.a;
    double xMax = data.b;
    for (const ColumnResult& column : run.columns) {
        // The zeros only fill the fields of a column without a result; the painter tests `failed`
        // before it uses them.
        PlotMethod method{column.method->colour,   column.method->header,
                          Iterates(*column.trace), column.failedAt.has_value(),
                          column.u.value_or(0),    column.valueAtU.value_or(0),
                          column.trace->steps};
        for (const PlotPoint& p : method.iterates) {
            xMin = std::min(xMin, p.x);
            xMax = std::max(xMax, p.x);
        }
        data.methods.push_back(std::move(method));
    }
    // With iterates inside [0, 2] the margin is 0.06, and the range drawn is [-0.06, 2.06].
    const double xMargin = (xMax - xMin) * 0.03;
    data.xMin = xMin - xMargin;
    data.xMax = xMax + xMargin;
    for (int i = 0; i <= kCurveSamples; ++i) {
        const double u = data.xMin + (data.xMax - data.xMin) * i / kCurveSamples;
        if (const auto value = ValueOfJ(u))
            data.curve.push_back({u, *value});
    }
    return data;
}

} // namespace korvane
