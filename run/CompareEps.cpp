// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/CompareEps.h"

#include "formula/Formula.h"
#include "formula/ReferenceMinimiser.h"
#include "run/Objectives.h"

#include <cmath>
#include <utility>
#include <variant>

namespace korvane {

namespace {

// A student's function's minimiser on the segment, which every Eps searches alike: found once.
std::optional<double> FormulaMinimiser(const std::string& text, char separator, Segment searched) {
    // Parsed apart from the runs; a text that does not parse gives no minimiser, so the errors
    // stay unknown while the runs are kept.
    const std::variant<Formula, FormulaError> parsed = Formula::Parse(text, separator);
    const Formula* formula = std::get_if<Formula>(&parsed);
    return formula ? ReferenceMinimiser(*formula, searched.a, searched.b) : std::nullopt;
}

// The table, report and messages are made anew for each Eps and dropped on return; the RunResult
// alone is kept.
RunResult RunAtEps(const VariantTexts& variant, const SegmentTexts& segment, const std::string& eps,
                   char separator, MethodSet methods, RunWatch* watch) {
    const PlainInputTexts inputs(segment.a, segment.b);
    PlainResultTable table;
    PlainReport report;
    PlainMessageOutput messages;
    VariantTexts atEps = variant;
    atEps.eps = eps;
    // A δ left here would hold for the whole list; without it δ follows each Eps, 1E-4 for 1E-3.
    atEps.delta.clear();
    SearchRunIO io{inputs, table, report, messages, separator};
    // the evaluations and the ends, without the steps
    io.counted = true;
    io.methods = methods;
    io.watch = watch;
    return VariantRun(io, atEps);
}

} // namespace

// Repeated or outer blanks give no empty texts: " 1E-1  1E-2" takes 4 characters at 1, then the
// rest from 7. A blank list gives none.
std::vector<std::string> SplitEpsList(const std::string& list) {
    std::vector<std::string> texts;
    std::size_t at = 0;
    while ((at = list.find_first_not_of(" \t", at)) != std::string::npos) {
        const std::size_t end = list.find_first_of(" \t", at);
        texts.push_back(list.substr(at, end == std::string::npos ? end : end - at));
        // After the last text this is npos, from which the next search finds nothing and the loop
        // ends.
        at = end;
    }
    return texts;
}

std::optional<double> EpsRun::Error(const ColumnResult& column) const {
    // Tests presence, not value: a u of 0 still has an error.
    if (!column.u || !minimiser)
        return std::nullopt;
    return std::fabs(*column.u - *minimiser);
}

EpsComparison CompareAcrossEps(const VariantTexts& variant, const SegmentTexts& segment,
                               const std::vector<std::string>& epsTexts, char separator,
                               const ComparisonProgress& progress, MethodSet methods,
                               RunWatch* watch) {
    const NormalArithmetic arithmetic;
    EpsComparison comparison;
    std::optional<double> formulaMinimiser;
    // Kept beside the optional, since a search that finds nothing must not be repeated for every
    // Eps.
    bool formulaMinimiserSought = false;
    for (const std::string& eps : epsTexts) {
        RunResult result = RunAtEps(variant, segment, eps, separator, methods, watch);
        // Checked before the run is stored, so that a partial result never enters the comparison.
        if (watch && watch->Cancelled()) {
            comparison.cancelled = true;
            break;
        }
        EpsRun& run = comparison.runs.emplace_back();
        run.epsText = eps;
        run.result = std::move(result);
        if (const std::optional<Segment> searched = run.result.searched) {
            if (variant.function && !formulaMinimiserSought) {
                formulaMinimiser = FormulaMinimiser(*variant.function, separator, *searched);
                formulaMinimiserSought = true;
                // Flags raised by the minimiser's search belong to no run and must not reach the
                // next one.
                platform::ClearFloatingPointFaults();
            }
            run.minimiser =
                variant.function ? formulaMinimiser : JMinimiser(searched->a, searched->b);
        }
        if (progress && !progress(comparison.runs.size(), epsTexts.size())) {
            // The run just done stays. Stopping after 3 of 7 counts as cancelled; after 7 of 7
            // nothing was left out.
            comparison.cancelled = comparison.runs.size() < epsTexts.size();
            break;
        }
    }
    return comparison;
}

} // namespace korvane
