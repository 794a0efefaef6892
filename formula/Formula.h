// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FloatingPoint.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvane {

// Why a text is not a formula: the first character at fault, counted in characters from 1 (0
// where the whole text is at fault), and the whole message shown to the user.
struct FormulaError {
    std::size_t position;
    std::string message;
};

// f at a point; where a fault is set, the value means nothing.
struct FormulaValue {
    double value;
    std::optional<platform::FaultKind> fault;
};

// f' at a point.
struct FormulaSlope {
    double slope;
    std::optional<platform::FaultKind> fault;
};

// f' and f'' at a point.
struct FormulaCurvature {
    double slope;
    double curvature;
    std::optional<platform::FaultKind> fault;
};

namespace formula {

// The machine keeps the top of its stack apart, in a register. An operand that is a constant, u
// or a whole power of u is fetched by the instruction that needs it instead of being pushed:
// every trip of an extended number through memory costs more than the arithmetic.
enum class Op : std::uint8_t {
    Load, // pushes the operand
    Add,  // the binary ones take their right operand from the stack or from the instruction
    Subtract,
    Multiply,
    Divide,
    Power,
    Negate,        // the rest act on the top
    IntegerPower,  // by the integer n
    ConstantPower, // by the constant value
    Sqrt,
    Exp,
    Ln,
    Lg,
    Sin,
    Cos,
    Tan,
    Ctg,
    Arcsin,
    Arccos,
    Arctg,
    Sinh,
    Cosh,
    Tanh,
    Abs,
};

enum class Source : std::uint8_t {
    Stack,
    Constant,      // value
    Variable,      // u
    VariablePower, // u^n
};

struct Instruction {
    Op op;
    Source source;
    std::int64_t n;
    long double value;
};

// What the parser makes of a text.
struct Expression;

struct Compiled {
    std::string text;
    bool usesX;
    std::vector<Instruction> program;
    // the formula as written
    std::shared_ptr<const Expression> tree;
};

struct Scratch;

} // namespace formula

// A function of one variable typed by the student, compiled into a straight-line program for a
// stack machine that computes f, f' and f'' at extended precision.
class Formula {
public:
    // separator: the regional decimal separator, '.' or ','; the point is always read too. At most
    // 1000 characters and 100 levels of nesting; the error names the first character at fault.
    static std::variant<Formula, FormulaError> Parse(std::string_view text, char separator);

    // Copies have their own evaluation stacks; a formula moved from may only be assigned to or
    // destroyed. One formula is evaluated by one thread at a time.
    Formula(const Formula& other);
    Formula(Formula&& other) noexcept;
    Formula& operator=(const Formula& other);
    Formula& operator=(Formula&& other) noexcept;
    ~Formula();

    // The formula as read: every multiplication written out, and parentheses wherever the
    // grouping could be misread.
    const std::string& Text() const;
    bool UsesX() const;
    // f' and f'' written out as formulas, where they can be written (abs has no derivative in
    // the grammar) in a few lines; worked out on each call, for the few callers that show them.
    std::array<std::optional<std::string>, 2> DerivativeTexts() const;
    // The instructions that one evaluation executes: the same at every point.
    std::size_t ProgramLength() const;

    // Each clears the fault flags, evaluates, rounds to double and reports the fault pending,
    // and leaves no fault pending (inexact and underflow may stay raised: they are no faults).
    // None throws or allocates. A fault in f'' is seen by Curvature alone, one in f' by Slope and
    // Curvature. Of several faults, a division by zero or an overflow is named before an invalid
    // operation, which is then mostly their consequence (0 * inf in the derivatives).
    FormulaValue Value(double u) const;
    FormulaSlope Slope(double u) const;
    FormulaCurvature Curvature(double u) const;

private:
    explicit Formula(formula::Compiled compiled);

    std::string text_;
    bool usesX_;
    // the formula as written, for the derivatives' texts
    std::shared_ptr<const formula::Expression> tree_;
    std::vector<formula::Instruction> program_;
    // The evaluation stacks, sized once for the program.
    std::unique_ptr<formula::Scratch> scratch_;
};

} // namespace korvane
