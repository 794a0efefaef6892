// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formula/Formula.h"
#include "methods/Objective.h"

#include <algorithm>
#include <cstdint>

namespace korvane {

// What one method may spend on a student's function: every run ends, whatever the function.
struct EvaluationBudget {
    std::int64_t evaluations;  // f, f′ and f″ together
    std::int64_t instructions; // of the formula's program
};

inline constexpr EvaluationBudget kMethodBudget{1'000'000, 200'000'000};

// J as the methods see it in a run with an Eps or δ of its own: checked at every evaluation, and
// with the same budget, since the shortcuts of J's own path hold for its own Eps only.
class JObjective : public Objective {
public:
    explicit JObjective(EvaluationBudget budget) : budget_(budget) {}

    double F(double u) override;
    double DF(double u) override;
    double D2F(double u) override;

private:
    void Spend();

    EvaluationBudget budget_;
    std::int64_t evaluations_ = 0;
};

// A student's formula as the methods see it: each evaluation checked on its own, so that a fault
// in f″ ends only a method that needs f″; the budget spent before each evaluation, so that a
// method ends after exactly as many evaluations as the budget allows.
class FormulaObjective : public Objective {
public:
    FormulaObjective(const Formula& formula, EvaluationBudget budget);

    double F(double u) override;
    double DF(double u) override;
    double D2F(double u) override;

    std::int64_t Evaluations() const { return evaluations_; }

private:
    void Spend();

    const Formula& formula_;
    EvaluationBudget budget_;
    // spent so far
    std::int64_t evaluations_ = 0;
    std::int64_t instructions_ = 0;
};

// J's minimiser on a segment [a, b] with a ≤ b: 1 where it lies in it; else J is monotone there,
// and the lower end is the nearer one.
inline double JMinimiser(double a, double b) {
    return std::min(std::max(1.0, a), b);
}

} // namespace korvane
