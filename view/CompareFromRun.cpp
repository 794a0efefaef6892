// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/CompareFromRun.h"

#include <algorithm>
#include <cmath>
#include <map>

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

} // namespace

CompareModel CompareFromRun(const EpsComparison& comparison, char separator) {
    CompareModel model;
    model.separator = separator;
    if (!comparison.runs.empty() && comparison.runs.front().result.symbol == FunctionSymbol::F)
        model.functionName = "f";
    // by id, so that the lines come in the cards' order whichever Eps ran which method
    std::map<MethodId, CompareLine> measured;
    std::map<MethodId, const MethodDescription*> methods;
    std::optional<Segment> searched;
    double lowest = 0;
    double highest = 0;
    for (const EpsRun& run : comparison.runs) {
        const RunResult& result = run.result;
        if (!result.searched)
            continue;
        const double lgEps = std::log10(static_cast<double>(result.params.eps));
        lowest = searched ? std::min(lowest, lgEps) : lgEps;
        highest = searched ? std::max(highest, lgEps) : lgEps;
        searched = result.searched;
        for (const ColumnResult& column : result.columns) {
            const MethodId at = column.method->id;
            methods.emplace(at, column.method);
            CompareLine& line = measured.try_emplace(at, LineOf(*column.method)).first->second;
            if (column.u && column.trace) {
                const Evaluations& made = column.trace->evaluations;
                line.points.push_back({lgEps, static_cast<double>(made.j + made.dj + made.d2j)});
            }
        }
    }
    for (auto& [at, line] : measured) {
        std::sort(line.points.begin(), line.points.end(),
                  [](const ComparePoint& one, const ComparePoint& other) {
                      return one.lgEps < other.lgEps;
                  });
        model.lines.push_back(std::move(line));
    }
    if (!searched)
        return model;
    const double length = static_cast<double>(static_cast<long double>(searched->b) - searched->a);
    for (const auto& [at, method] : methods) {
        const EvaluationTheory& theory = method->evaluations;
        if (!theory.formula)
            continue;
        CompareLine line = LineOf(*method);
        line.name += ", теория: " + std::string(theory.formula);
        line.theory = true;
        const int samples = highest > lowest ? kTheorySamples : 1;
        for (int i = 0; i < samples; ++i) {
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
