// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace korvane {

namespace formula {

// How an operand was written, for the parentheses of the text as read.
enum class Shape { Atom, Negation, Sum, Difference, Product, Quotient, Power };

// A higher number binds tighter. Negation stands between product and power, so a minus in front of
// a power applies to the whole power.
inline int Precedence(Shape shape) {
    switch (shape) {
    case Shape::Sum:
    case Shape::Difference:
        return 1;
    case Shape::Product:
    case Shape::Quotient:
        return 2;
    case Shape::Negation:
        return 3;
    case Shape::Power:
        return 4;
    case Shape::Atom:
        break;
    }
    return 5;
}

inline bool IsBinary(Shape shape) {
    return shape != Shape::Atom && shape != Shape::Negation;
}

// With right set, the child is the right operand, where equal precedence can still change the
// value: a - (b - c) and a/(b*c) keep their parentheses, a + (b - c) needs none.
inline bool NeedsParentheses(Shape parent, Shape child, bool right) {
    // Every binary operand of a power is wrapped, another power included, so no reader has to know
    // which way ^ groups. A negation is wrapped only as the base: (-u)^2, but u^-2.
    if (parent == Shape::Power)
        return IsBinary(child) || (!right && child == Shape::Negation);
    const bool quotientInProduct =
        child == Shape::Quotient && (parent == Shape::Product || parent == Shape::Quotient);
    const bool rightOfInverse = right && Precedence(child) == Precedence(parent) &&
                                (parent == Shape::Difference || parent == Shape::Quotient);
    return Precedence(child) < Precedence(parent) || quotientInProduct || rightOfInverse;
}

} // namespace formula

} // namespace korvane
