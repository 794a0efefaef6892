// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The check that the formula fuzz target makes on every input, in plain C++ and in this header
// alone, so that the tests replay the committed inputs without the fuzz build.

#include "formula/DerivativeCheck.h"
#include "formula/Formula.h"
#include "formula/ReferenceMinimiser.h"
#include "platform/FloatingPoint.h"
#include "run/MethodTable.h"
#include "run/Objectives.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvane {

namespace fuzzcheck {

inline bool CapExceeded(const FormulaError& error) {
    return error.message.find("длиннее 1000") != std::string::npos ||
           error.message.find("вложенность") != std::string::npos;
}

// The first byte chooses the separator (odd: the comma); the rest is the text. Where it reads,
// the formula is evaluated at fixed points and at one taken from the input, its sign check runs
// on a small segment, and its text as read must read again into the same text, unless that
// text, being longer, runs into a cap. (Not into the same program: a*(b*c) is shown as a*b*c.)
inline std::vector<std::string> CheckFormulaInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> problems;
    if (size == 0)
        return problems;
    const char separator = (data[0] & 1) != 0 ? ',' : '.';
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto parsed = Formula::Parse(text, separator);
    if (const auto* error = std::get_if<FormulaError>(&parsed)) {
        if (error->message.rfind("Ошибка в формуле", 0) != 0)
            problems.push_back("a message without its heading: " + error->message);
        return problems;
    }
    const Formula& f = std::get<Formula>(parsed);
    std::vector<double> points{0, 1, -1, 0.5, -2.75, 3, 1e-300, 1e300};
    if (size >= 9) {
        double taken;
        std::memcpy(&taken, data + size - 8, sizeof taken);
        points.push_back(taken);
    }
    const auto reread = Formula::Parse(f.Text(), separator);
    const auto* again = std::get_if<Formula>(&reread);
    if (again == nullptr && !CapExceeded(std::get<FormulaError>(reread)))
        problems.push_back("the text as read does not read: " + f.Text());
    if (again != nullptr && (again->Text() != f.Text() || again->UsesX() != f.UsesX()))
        problems.push_back("the text as read reads into another text: " + f.Text());
    for (const std::optional<std::string>& derivative : f.DerivativeTexts()) {
        if (!derivative)
            continue;
        const auto written = Formula::Parse(*derivative, separator);
        if (const auto* error = std::get_if<FormulaError>(&written); error && !CapExceeded(*error))
            problems.push_back("a derivative's text does not read: " + *derivative + ": " +
                               error->message);
    }
    for (const double u : points) {
        const FormulaValue value = f.Value(u);
        f.Slope(u);
        f.Curvature(u);
        if (platform::FloatingPointFaultPending())
            problems.push_back("a fault left pending at " + std::to_string(u));
        if (!value.fault && !std::isfinite(value.value))
            problems.push_back("a value that is no number without a fault");
    }
    const DerivativeCheck check = CheckByDerivative(f, -1, 2);
    if (check.signChanges < 0 || check.faultedSamples < 0 || check.undefinedSamples < 0 ||
        check.faultedSamples + check.undefinedSamples > 201 ||
        check.changesNear.size() != static_cast<std::size_t>(check.signChanges) ||
        check.undefinedNear.empty() != (check.undefinedSamples == 0) ||
        std::any_of(check.breaksNear.begin(), check.breaksNear.end(),
                    [](double u) { return !(u >= -1 && u <= 2); }))
        problems.push_back("an impossible sign check");
    // A short run of every method: it ends, by its own test, a fault or the budget.
    constexpr EvaluationBudget kShortBudget{10'000, 2'000'000};
    for (const MethodDescription& method : RunMethods(kWindowMethods)) {
        FormulaObjective objective(f, kShortBudget);
        std::int32_t steps = 0;
        try {
            method.variant(steps, -1, 2, objective, MethodParams{0.01L, 0.001}, nullptr);
        } catch (const ObjectiveFault&) {
        } catch (const platform::FloatingPointFault&) {
        }
        platform::ClearFloatingPointFaults();
        if (objective.Evaluations() > kShortBudget.evaluations || steps < 0)
            problems.push_back(std::string("a run beyond its budget: ") + method.header);
    }
    const std::optional<double> reference = ReferenceMinimiser(f, -1, 2);
    if (platform::FloatingPointFaultPending())
        problems.push_back("a fault left pending by the reference minimiser");
    platform::ClearFloatingPointFaults();
    // u* is found on the segment and no higher than the lowest of the 201 equally spaced samples
    // it starts from, within rounding; nothing only where f faults at one of them
    bool sampleFaulted = false;
    std::optional<double> lowest;
    for (int k = 0; k <= 200; ++k) {
        const double u = platform::StoreDouble(-1 + k * (2.0L - -1.0L) / 200);
        const FormulaValue value = f.Value(u);
        if (value.fault)
            sampleFaulted = true;
        else if (!lowest || value.value < *lowest)
            lowest = value.value;
    }
    if (reference && !(*reference >= -1 && *reference <= 2))
        problems.push_back("u* off the segment: " + std::to_string(*reference));
    if (reference.has_value() == sampleFaulted)
        problems.push_back(sampleFaulted ? "u* where a sample faults" : "no u* for samples");
    if (reference && lowest) {
        const FormulaValue atReference = f.Value(*reference);
        const double rounding = 4 * DBL_EPSILON * std::fabs(*lowest);
        if (atReference.fault || !(atReference.value <= *lowest + rounding))
            problems.push_back("u* above the lowest sample: f(" + std::to_string(*reference) +
                               ") against " + std::to_string(*lowest));
    }
    platform::ClearFloatingPointFaults();
    return problems;
}

} // namespace fuzzcheck

} // namespace korvane
