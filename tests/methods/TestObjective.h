// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "function/UFunction.h"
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

// J itself as a student's function: its own routines, which throw FloatingPointFault, with a
// budget that bounds the walks that J's own runs end by their step limit.
class JObjective : public Objective {
public:
    explicit JObjective(std::int64_t budget) : left_(budget) {}
    double F(double u) override { return Spend(), FuncJ(u); }
    double DF(double u) override { return Spend(), FuncDJ(u); }
    double D2F(double u) override { return Spend(), FuncD2J(u); }

private:
    void Spend() {
        if (left_-- == 0)
            throw EvaluationLimit{};
    }
    std::int64_t left_;
};

} // namespace korvane
