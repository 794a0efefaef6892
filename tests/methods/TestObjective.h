// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "methods/Objective.h"
#include "platform/FloatingPoint.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace korvane {

// A student's function for the tests: f, f' and f'' as lambdas at extended precision, each
// evaluation counted by kind; with a budget, the evaluation after the first budget ones throws
// EvaluationLimit instead of evaluating.
class TestObjective : public Objective {
public:
    using Formula = std::function<long double(long double)>;

    TestObjective(Formula f, Formula df, Formula d2f, std::optional<std::int64_t> budget = {})
        : formulas_{std::move(f), std::move(df), std::move(d2f)}, budget_(budget) {}

    double F(double u) override { return Evaluate(Evaluation::J, u); }
    double DF(double u) override { return Evaluate(Evaluation::DJ, u); }
    double D2F(double u) override { return Evaluate(Evaluation::D2J, u); }

    // the evaluations made, by kind, and of every kind together
    std::int64_t Count(Evaluation kind) const { return counts_[static_cast<std::size_t>(kind)]; }
    std::int64_t Total() const {
        return Count(Evaluation::J) + Count(Evaluation::DJ) + Count(Evaluation::D2J);
    }

private:
    double Evaluate(Evaluation kind, double u) {
        if (budget_ && Total() >= *budget_)
            throw EvaluationLimit{};
        ++counts_[static_cast<std::size_t>(kind)];
        const double value = platform::StoreDouble(formulas_[static_cast<std::size_t>(kind)](u));
        if (const std::optional<platform::FaultKind> fault = platform::PendingFault())
            throw ObjectiveFault{*fault, kind, u};
        return value;
    }

    std::array<Formula, 3> formulas_;
    std::optional<std::int64_t> budget_;
    std::array<std::int64_t, 3> counts_{};
};

} // namespace korvane
