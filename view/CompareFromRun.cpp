// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/CompareFromRun.h"

#include "view/Drawn.h"
#include "words/StudyWords.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace korvane {

namespace {

// points on a theory's line: enough for its curve near the smallest Eps, where δ tells
constexpr int kTheorySamples = 64;

CompareLine LineOf(const MethodDescription& method) {
    CompareLine line;
    line.name = method.header;
    line.red = method.colour.red;
    line.green = method.colour.green;
    line.blue = method.colour.blue;
    return line;
}

// The points of a line that the picture can show, the highest always among them, so that the
// axis spans what the whole line does; says what it leaves out.
void Thin(CompareLine& line) {
    // Places must not fall, since DrawnAlong splits their span into columns; CompareFromRun sorts
    // the points by lgEps before calling this.
    std::vector<double> places;
    places.reserve(line.points.size());
    for (const ComparePoint& point : line.points)
        places.push_back(point.lgEps);
    // Of equal maxima the first is taken; an empty line gives end(), which becomes nullopt below,
    // so no index is formed from it.
    const auto highest = std::max_element(line.points.begin(), line.points.end(),
                                          [](const ComparePoint& one, const ComparePoint& other) {
                                              return one.evaluations < other.evaluations;
                                          });
    const std::vector<std::size_t> drawn =
        DrawnAlong(places, highest == line.points.end()
                               ? std::nullopt
                               : std::optional<std::size_t>(highest - line.points.begin()));
    // The indices are distinct, so equal sizes mean nothing was left out, and drawnText stays
    // empty. Up to 2600 points always end here; 3000 points keep at most 2601: 300 at each end,
    // one for each of 2000 columns, and the highest.
    if (drawn.size() == line.points.size())
        return;
    std::vector<ComparePoint> points;
    points.reserve(drawn.size());
    for (const std::size_t i : drawn)
        points.push_back(line.points[i]);
    // The text needs the full count, so it is made before the points are replaced.
    line.drawnText = StudyShownPointsText(points.size(), line.points.size());
    line.points = std::move(points);
}

} // namespace

CompareModel CompareFromRun(const EpsComparison& comparison, char separator) {
    CompareModel model;
    model.separator = separator;
    if (!comparison.runs.empty() && comparison.runs.front().result.symbol == FunctionSymbol::F)
        model.functionName = "f";
    // by id, so that the lines come in the cards' order whichever Eps ran which method
    std::map<MethodId, CompareLine> measured;
    // These pointers are borrowed from the comparison's columns and used only within this call.
    std::map<MethodId, const MethodDescription*> methods;
    std::optional<Segment> searched;
    double lowest = 0;
    double highest = 0;
    for (const EpsRun& run : comparison.runs) {
        const RunResult& result = run.result;
        if (!result.searched)
            continue;
        const double lgEps = std::log10(static_cast<double>(result.params.eps));
        // An empty searched marks the first run that counts, so it is assigned only after both
        // bounds are set.
        lowest = searched ? std::min(lowest, lgEps) : lgEps;
        highest = searched ? std::max(highest, lgEps) : lgEps;
        searched = result.searched;
        for (const ColumnResult& column : result.columns) {
            const MethodId at = column.method->id;
            methods.emplace(at, column.method);
            // The line is created even if the method returned no point here, so such a method
            // still gets an entry, perhaps an empty one, and its theory is still drawn.
            CompareLine& line = measured.try_emplace(at, LineOf(*column.method)).first->second;
            if (column.u && column.trace) {
                const Evaluations& made = column.trace->evaluations;
                line.points.push_back({lgEps, static_cast<double>(made.j + made.dj + made.d2j)});
            }
        }
    }
    std::size_t shown = 0;
    std::size_t total = 0;
    for (auto& [at, line] : measured) {
        // The runs may come in any order of Eps, while Thin needs rising places.
        std::sort(line.points.begin(), line.points.end(),
                  [](const ComparePoint& one, const ComparePoint& other) {
                      return one.lgEps < other.lgEps;
                  });
        // Counted before Thin and again after it, so that the difference is what all the lines
        // leave out.
        total += line.points.size();
        Thin(line);
        shown += line.points.size();
        model.lines.push_back(std::move(line));
    }
    if (shown < total)
        model.drawnText = StudyShownPointsText(shown, total);
    if (!searched)
        return model;
    // The segment is that of the last run that searched; the ends are subtracted in long double
    // and narrowed once.
    const double length = static_cast<double>(static_cast<long double>(searched->b) - searched->a);
    for (const auto& [at, method] : methods) {
        const EvaluationTheory& theory = method->evaluations;
        if (!theory.formula)
            continue;
        CompareLine line = LineOf(*method);
        line.name += ", теория: " + std::string(theory.formula);
        line.theory = true;
        // With a single Eps the span is zero, so one sample is taken, which also avoids dividing
        // by samples - 1 = 0.
        const int samples = highest > lowest ? kTheorySamples : 1;
        for (int i = 0; i < samples; ++i) {
            // From -4 to -1 with 64 samples the step is 3/63: i = 0 gives -4 and i = 63 gives -1,
            // so both ends are included.
            const double lgEps =
                samples > 1 ? lowest + (highest - lowest) * i / (samples - 1) : lowest;
            // δ = Eps/10, as every run of the comparison takes it
            const double eps = std::pow(10.0, lgEps);
            line.points.push_back({lgEps, theory.evaluations(length, eps, eps / 10)});
        }
        model.lines.push_back(std::move(line));
    }
    return model;
}

} // namespace korvane
