// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formula/Formula.h"
#include "methods/Objective.h"
#include "run/MethodTable.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace korvane {

// What one method may spend on a student's function: every run ends, whatever the function.
struct EvaluationBudget {
    std::int64_t evaluations;  // f, f′ and f″ together
    std::int64_t instructions; // of the formula's program
};

inline constexpr EvaluationBudget kMethodBudget{1'000'000, 200'000'000};

// A run seen from another thread while it goes on: the method in hand and its evaluations so far,
// and a cancel that every evaluation checks first, ending the method as its budget would. A
// cancelled run's numbers are not the run's: whoever cancels it throws them away.
struct RunWatch {
    std::atomic<const MethodDescription*> method = nullptr;
    std::atomic<std::int64_t> evaluations = 0;
    std::atomic<bool> cancelled = false;

    // The method begins, with none of its evaluations made.
    void Begin(const MethodDescription& next) {
        evaluations.store(0, std::memory_order_relaxed);
        method.store(&next, std::memory_order_relaxed);
    }
    void Cancel() { cancelled.store(true, std::memory_order_relaxed); }
    bool Cancelled() const { return cancelled.load(std::memory_order_relaxed); }
};

// The watch's part in an evaluation about to be made, the method's count with it: a cancel ends
// the method, else the count is told.
inline void Watched(RunWatch* watch, std::int64_t evaluationsMade) {
    if (!watch)
        return;
    if (watch->Cancelled())
        throw EvaluationLimit{};
    watch->evaluations.store(evaluationsMade, std::memory_order_relaxed);
}

// J as the methods see it in a run with an Eps or δ of its own: checked at every evaluation, and
// with the same budget, since the shortcuts of J's own path hold for its own Eps only.
class JObjective : public Objective {
public:
    explicit JObjective(EvaluationBudget budget, RunWatch* watch = nullptr)
        : budget_(budget), watch_(watch) {}

    double F(double u) override;
    double DF(double u) override;
    double D2F(double u) override;

private:
    void Spend();

    EvaluationBudget budget_;
    RunWatch* watch_;
    std::int64_t evaluations_ = 0;
};

// A student's formula as the methods see it: each evaluation checked on its own, so that a fault
// in f″ ends only a method that needs f″; the budget spent before each evaluation, so that a
// method ends after exactly as many evaluations as the budget allows.
class FormulaObjective : public Objective {
public:
    FormulaObjective(const Formula& formula, EvaluationBudget budget, RunWatch* watch = nullptr);

    double F(double u) override;
    double DF(double u) override;
    double D2F(double u) override;

    std::int64_t Evaluations() const { return evaluations_; }

private:
    void Spend();

    const Formula& formula_;
    EvaluationBudget budget_;
    RunWatch* watch_;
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
