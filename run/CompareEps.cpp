// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/CompareEps.h"

#include "formula/Formula.h"
#include "formula/ReferenceMinimiser.h"
#include "run/Objectives.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <variant>

namespace korvane {

namespace {

// A student's function's minimiser on the segment, which every Eps searches alike: found once.
std::optional<double> FormulaMinimiser(const std::string& text, char separator, Segment searched) {
    // The variant needs a name here, because get_if returns a pointer into it. A text that does
    // not parse gives no minimiser, just as a search that finds none does.
    const std::variant<Formula, FormulaError> parsed = Formula::Parse(text, separator);
    const Formula* formula = std::get_if<Formula>(&parsed);
    return formula ? ReferenceMinimiser(*formula, searched.a, searched.b) : std::nullopt;
}

// Runs one Eps on a copy of the variant, with inputs and outputs of its own, so that no run sees
// what another wrote. The typed δ is dropped because one δ cannot serve every Eps: 0.01 kept at
// Eps = 0.001 would make Eps − δ negative.
RunResult RunAtEps(const VariantTexts& variant, const SegmentTexts& segment, const std::string& eps,
                   char separator, bool fibonacci) {
    const PlainInputTexts inputs(segment.a, segment.b);
    PlainResultTable table;
    PlainReport report;
    PlainMessageOutput messages;
    VariantTexts atEps = variant;
    atEps.eps = eps;
    atEps.delta.clear();
    SearchRunIO io{inputs, table, report, messages, separator};
    // the evaluations and the ends, without the steps
    io.counted = true;
    io.fibonacci = fibonacci;
    return VariantRun(io, atEps);
}

} // namespace

// Only spaces and tabs part the texts, so decimal commas survive: "0,1  0,01" gives "0,1" and
// "0,01", and a row of blanks gives no empty text. After the last text at is npos, from which the
// next search finds nothing and the loop ends.
std::vector<std::string> SplitEpsList(const std::string& list) {
    std::vector<std::string> texts;
    std::size_t at = 0;
    while ((at = list.find_first_not_of(" \t", at)) != std::string::npos) {
        const std::size_t end = list.find_first_of(" \t", at);
        texts.push_back(list.substr(at, end == std::string::npos ? end : end - at));
        at = end;
    }
    return texts;
}

std::optional<double> EpsRun::Error(const ColumnResult& column) const {
    if (!column.u || !minimiser)
        return std::nullopt;
    return std::fabs(*column.u - *minimiser);
}

EpsComparison CompareAcrossEps(const VariantTexts& variant, const SegmentTexts& segment,
                               const std::vector<std::string>& epsTexts, char separator,
                               const ComparisonProgress& progress, bool fibonacci) {
    const NormalArithmetic arithmetic;
    EpsComparison comparison;
    std::optional<double> formulaMinimiser;
    bool formulaMinimiserSought = false;
    for (const std::string& eps : epsTexts) {
        EpsRun& run = comparison.runs.emplace_back();
        run.epsText = eps;
        run.result = RunAtEps(variant, segment, eps, separator, fibonacci);
        if (const std::optional<Segment> searched = run.result.searched) {
            // The flag is kept apart from the optional because a search may find nothing, and an
            // empty result must not start it again for each Eps.
            if (variant.function && !formulaMinimiserSought) {
                formulaMinimiser = FormulaMinimiser(*variant.function, separator, *searched);
                formulaMinimiserSought = true;
                platform::ClearFloatingPointFaults();
            }
            run.minimiser =
                variant.function ? formulaMinimiser : JMinimiser(searched->a, searched->b);
        }
        // Called after each run with the number done and the total. A refusal keeps the runs made
        // so far, and counts as cancelled only where some remain: after 3 of 3 it does not.
        if (progress && !progress(comparison.runs.size(), epsTexts.size())) {
            comparison.cancelled = comparison.runs.size() < epsTexts.size();
            break;
        }
    }
    return comparison;
}

// The table is static, so the pointers stay good after the return. Columns other than 1, 2 and 5
// give null, which callers must test.
const EvaluationTheory* TheoryOfEvaluations(int column) {
    static const EvaluationTheory kTheories[] = {
        // two evaluations a step, each taking L − δ to its half, down to Eps − δ
        {"2·log₂((L − δ)/(Eps − δ))",
         [](double length, double eps, double delta) {
             // L = 1, Eps = 0.1 and δ = 0.01 give 2·log₂(0.99/0.09) = 2·log₂ 11 ≈ 6.9. The formula
             // needs Eps > δ; max keeps a segment already shorter than Eps from counting below
             // zero.
             return 2 * std::max(0.0, std::log2((length - delta) / (eps - delta)));
         }},
        // two at the start, then one a step, each taking L to L/φ
        {"2 + log_φ(L/Eps)",
         [](double length, double eps, double) {
             // L = 1 and Eps = 0.1 give 2 + ln 10/ln φ ≈ 6.8. The clamp is inside the sum, so the
             // two starting evaluations always count.
             return 2 + std::max(0.0, std::log(length / eps) / std::log(std::numbers::phi));
         }},
        // one a step, N of them for the least N with F_N·(Eps − δ) ≥ L, where F_N ≈ φ^(N+1)/√5
        {"log_φ(√5·L/(Eps − δ)) − 1",
         [](double length, double eps, double delta) {
             // The same L, Eps and δ give about 5.7, where the least whole N is 6.
             return std::max(0.0, std::log(std::sqrt(5.0) * length / (eps - delta)) /
                                          std::log(std::numbers::phi) -
                                      1);
         }},
    };
    switch (column) {
    case 1:
        return &kTheories[0];
    case 2:
        return &kTheories[1];
    case 5:
        return &kTheories[2];
    default:
        return nullptr;
    }
}

} // namespace korvane
