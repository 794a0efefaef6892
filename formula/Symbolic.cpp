// SPDX-License-Identifier: GPL-3.0-or-later
#include "formula/Symbolic.h"

#include "formula/Shape.h"

#include <cmath>
#include <utility>

namespace korvane {

namespace formula {

namespace {

// Whole numbers up to this stay exact when two are multiplied.
constexpr long long kLargestFolded = 1'000'000'000;
// The subtrees a derivative may visit.
constexpr int kDerivativeVisits = 20'000;

// A number without a whole value holds an empty optional, which equals no integer, so 0.5 or a
// long decimal never passes for 0 or 1 in the simplifications.
bool IsWhole(const Tree& tree, long long value) {
    return tree->node == Node::Number && tree->whole == value;
}

// The null children of leaves, and the null right child of a negation or call, end the recursion.
bool HasVariable(const Tree& tree) {
    if (!tree)
        return false;
    return tree->node == Node::Variable || HasVariable(tree->left) || HasVariable(tree->right);
}

Tree NegationOf(Tree operand) {
    return std::make_shared<const Expression>(
        Expression{Node::Negation, "", std::nullopt, std::move(operand), nullptr});
}

// A negative value becomes the negation of a positive number, so the rules below that move, merge
// or cancel a minus apply to constants as well: Whole(-4) is Negation over 4.
Tree Whole(long long value) {
    if (value < 0)
        return NegationOf(Whole(-value));
    return std::make_shared<const Expression>(
        Expression{Node::Number, std::to_string(value), value, nullptr, nullptr});
}

// A whole number, or the negation of one.
std::optional<long long> WholeValue(const Tree& tree) {
    // The exponent of u^-2 is a negation over 2 and not a number, so its sign is put back here to
    // give -2.
    if (tree->node == Node::Negation && tree->left->whole)
        return -*tree->left->whole;
    return tree->whole;
}

Tree Sum(Tree a, Tree b) {
    if (IsWhole(a, 0))
        return b;
    if (IsWhole(b, 0))
        return a;
    // Adding a negation turns into a subtraction, so a + -b is written a - b. Only the right
    // operand is examined; a minus on the left stays in front.
    if (b->node == Node::Negation)
        return BinaryTree(Node::Difference, std::move(a), b->left);
    return BinaryTree(Node::Sum, std::move(a), std::move(b));
}

Tree Negated(Tree a) {
    if (IsWhole(a, 0))
        return a;
    if (a->node == Node::Negation)
        return a->left;
    return NegationOf(std::move(a));
}

Tree Difference(Tree a, Tree b) {
    if (IsWhole(b, 0))
        return a;
    // The zero on the right was tested first, so 0 - 0 gives 0 and what arrives here is the
    // negation of a term other than 0.
    if (IsWhole(a, 0))
        return Negated(std::move(b));
    if (b->node == Node::Negation)
        return BinaryTree(Node::Sum, std::move(a), b->left);
    return BinaryTree(Node::Difference, std::move(a), std::move(b));
}

Tree Quotient(Tree a, Tree b);

Tree Product(Tree a, Tree b) {
    // Zero is tested before the other rules, so a vanished term takes its whole cofactor with it,
    // however large. The derivative of a constant subtree collapses to a plain 0 this way.
    if (IsWhole(a, 0) || IsWhole(b, 0))
        return Whole(0);
    if (IsWhole(a, 1))
        return b;
    if (IsWhole(b, 1))
        return a;
    // 5*(4*u^3) is written 20*u^3
    if (a->whole && std::llabs(*a->whole) <= kLargestFolded) {
        // Both factors are at most 10^9, so the product is at most 10^18 and fits in long long. A
        // result above 10^9 still carries its value but fails the bound test next time, so it is
        // not multiplied further.
        if (b->whole && std::llabs(*b->whole) <= kLargestFolded)
            return Whole(*a->whole * *b->whole);
        if (b->node == Node::Product && b->left->whole &&
            std::llabs(*b->left->whole) <= kLargestFolded)
            return Product(Whole(*a->whole * *b->left->whole), b->right);
    }
    // A minus is pulled out of either factor before the product is built, so two of them cancel
    // and a Sum or Difference above can absorb a single one. For example, -2*(3*u) becomes the
    // negation of 6*u, as the recursive call folds 2 and 3.
    if (a->node == Node::Negation)
        return Negated(Product(a->left, std::move(b)));
    if (b->node == Node::Negation)
        return Negated(Product(std::move(a), b->left));
    // x*(1/y) is written x/y
    if (b->node == Node::Quotient && IsWhole(b->left, 1))
        return Quotient(std::move(a), b->right);
    if (a->node == Node::Quotient && IsWhole(a->left, 1))
        return Quotient(std::move(b), a->right);
    return BinaryTree(Node::Product, std::move(a), std::move(b));
}

Tree Quotient(Tree a, Tree b) {
    if (IsWhole(a, 0))
        return a;
    if (IsWhole(b, 1))
        return a;
    // Only the numerator gives up its minus; one in the denominator stays where it was written.
    if (a->node == Node::Negation)
        return Negated(Quotient(a->left, std::move(b)));
    return BinaryTree(Node::Quotient, std::move(a), std::move(b));
}

// These two cases tidy the power rule: the derivative of u^2 asks for u^1 and gets u, that of u^1
// asks for u^0 and gets 1.
Tree Raised(Tree base, Tree exponent) {
    if (IsWhole(exponent, 1))
        return base;
    if (IsWhole(exponent, 0))
        return Whole(1);
    return BinaryTree(Node::Power, std::move(base), std::move(exponent));
}

Tree Called(std::string_view name, Tree argument) {
    return CallTree(name, std::move(argument));
}

// The partner of a function in the style the student wrote it: sin and cos, sh and ch.
std::string_view Partner(std::string_view name) {
    if (name == "sin")
        return "cos";
    if (name == "cos")
        return "sin";
    if (name == "sh")
        return "ch";
    // For th the partner is the function squared in the denominator of its derivative, not the
    // derivative itself; the same holds for tanh, tg, tan and ctg.
    if (name == "ch" || name == "th")
        return name == "th" ? "ch" : "sh";
    if (name == "sinh" || name == "tanh")
        return "cosh";
    if (name == "cosh")
        return "sinh";
    if (name == "tg" || name == "tan")
        return "cos";
    if (name == "ctg")
        return "sin";
    return name;
}

// f'(w) for the function f of the call, as a factor of w'.
std::optional<Tree> OuterDerivative(std::string_view name, const Tree& w, const Tree& dw) {
    // The derivative dw enters each result through Product or Quotient, so a constant argument,
    // with dw equal to 0, folds the result to 0, and dw equal to 1 leaves no trace in a product.
    const auto squared = [](Tree t) { return Raised(std::move(t), Whole(2)); };
    if (name == "sqrt")
        return Quotient(dw, Product(Whole(2), Called("sqrt", w)));
    if (name == "exp")
        return Product(Called("exp", w), dw);
    if (name == "ln" || name == "log")
        return Quotient(dw, w);
    if (name == "lg" || name == "log10")
        return Quotient(dw, Product(w, Called("ln", Whole(10))));
    // Here the derivative is the partner with its sign unchanged; cos is kept apart because its
    // derivative takes a minus.
    if (name == "sin" || name == "sh" || name == "sinh" || name == "ch" || name == "cosh")
        return Product(Called(Partner(name), w), dw);
    if (name == "cos")
        return Negated(Product(Called("sin", w), dw));
    if (name == "tg" || name == "tan" || name == "th" || name == "tanh")
        return Quotient(dw, squared(Called(Partner(name), w)));
    if (name == "ctg")
        return Negated(Quotient(dw, squared(Called("sin", w))));
    if (name == "arcsin")
        return Quotient(dw, Called("sqrt", Difference(Whole(1), squared(w))));
    if (name == "arccos")
        return Negated(Quotient(dw, Called("sqrt", Difference(Whole(1), squared(w)))));
    if (name == "arctg" || name == "atan")
        return Quotient(dw, Sum(Whole(1), squared(w)));
    // A name not handled above, such as abs, has no derivative here, and the empty result passes
    // up through every enclosing DerivativeWithin.
    return std::nullopt;
}

Shape ShapeOf(const Tree& tree) {
    switch (tree->node) {
    case Node::Sum:
        return Shape::Sum;
    case Node::Difference:
        return Shape::Difference;
    case Node::Product:
        return Shape::Product;
    case Node::Quotient:
        return Shape::Quotient;
    case Node::Power:
        return Shape::Power;
    case Node::Negation:
        return Shape::Negation;
    // Numbers, the variable, named constants and calls count as atoms; a call brings its own
    // parentheses, so sin(u)^2 needs no more.
    default:
        return Shape::Atom;
    }
}

} // namespace

Tree NumberTree(std::string text, long double value) {
    std::optional<long long> whole;
    // The value decides, not the spelling: 2.0 is whole and may be folded, while its text stays as
    // typed wherever no folding replaces the node. The magnitude test also guards the cast, which
    // would be undefined for a value outside long long.
    if (value == std::nearbyint(value) && std::fabs(value) <= kLargestFolded)
        whole = static_cast<long long>(value);
    return std::make_shared<const Expression>(
        Expression{Node::Number, std::move(text), whole, nullptr, nullptr});
}

Tree LeafTree(Node node, std::string text) {
    return std::make_shared<const Expression>(
        Expression{node, std::move(text), std::nullopt, nullptr, nullptr});
}

Tree BinaryTree(Node node, Tree left, Tree right) {
    return std::make_shared<const Expression>(
        Expression{node, "", std::nullopt, std::move(left), std::move(right)});
}

Tree NegationTree(Tree operand) {
    return NegationOf(std::move(operand));
}

Tree CallTree(std::string_view name, Tree argument) {
    return std::make_shared<const Expression>(
        Expression{Node::Call, std::string(name), std::nullopt, std::move(argument), nullptr});
}

namespace {

// The derivative within a number of visits: a tree shares its subtrees, and the second
// derivative of nested powers would visit them exponentially often.
std::optional<Tree> DerivativeWithin(const Tree& tree, int& visits) {
    // The counter is shared by reference across the whole recursion, so it bounds the total work
    // and not the depth. Running out looks the same to the caller as a function without a
    // derivative.
    if (--visits < 0)
        return std::nullopt;
    const auto derivative = [&visits](const Tree& t) { return DerivativeWithin(t, visits); };
    switch (tree->node) {
    case Node::Number:
    case Node::Named:
        return Whole(0);
    case Node::Variable:
        return Whole(1);
    case Node::Negation: {
        const auto d = derivative(tree->left);
        return d ? std::optional(Negated(*d)) : std::nullopt;
    }
    case Node::Call: {
        const auto d = derivative(tree->left);
        return d ? OuterDerivative(tree->text, tree->left, *d) : std::nullopt;
    }
    default:
        break;
    }
    const Tree& a = tree->left;
    const Tree& b = tree->right;
    // Both sides are differentiated before the rule is chosen, so abs in a constant factor or
    // exponent also leaves the whole formula without a derivative.
    const auto da = derivative(a);
    const auto db = derivative(b);
    if (!da || !db)
        return std::nullopt;
    switch (tree->node) {
    case Node::Sum:
        return Sum(*da, *db);
    case Node::Difference:
        return Difference(*da, *db);
    case Node::Product:
        if (!HasVariable(a))
            return Product(a, *db);
        if (!HasVariable(b))
            return Product(*da, b);
        return Sum(Product(*da, b), Product(a, *db));
    case Node::Quotient:
        // A constant divisor stays as it is: u^2/3 gives 2*u/3, where the general rule would give
        // 2*u*3/3^2.
        if (!HasVariable(b))
            return Quotient(*da, b);
        return Quotient(Difference(Product(*da, b), Product(a, *db)), Raised(b, Whole(2)));
    case Node::Power: {
        // With a whole exponent the lowered one is computed, so u^3 gives 3*u^2. Otherwise the
        // subtraction is written out: u^(1/2) gives u^(1/2 - 1)/2.
        if (!HasVariable(b)) {
            const std::optional<long long> n = WholeValue(b);
            const Tree lowered = n ? Whole(*n - 1) : Difference(b, Whole(1));
            return Product(Product(b, Raised(a, lowered)), *da);
        }
        // A constant base multiplies the power itself by the logarithm of the base: 2^u gives
        // 2^u*ln(2). The original node is shared, not copied.
        if (!HasVariable(a))
            return Product(Product(tree, Called("ln", a)), *db);
        // With the variable on both sides, the power is multiplied by the derivative of b*ln(a):
        // u^u gives u^u*(ln(u) + u/u). The quotient u/u is not reduced, as no rule compares
        // subtrees.
        return Product(tree, Sum(Product(*db, Called("ln", a)), Quotient(Product(b, *da), a)));
    }
    default:
        return std::nullopt;
    }
}

// Appends the text of the tree; false once it grows beyond the limit.
bool Write(const Tree& tree, std::string& out, std::size_t limit) {
    // Stopping here keeps a tree with many shared subtrees from being expanded into a huge text.
    // What was appended so far stays in out, so after false the text must be dropped, as Written
    // does.
    if (out.size() > limit)
        return false;
    const auto wrapped = [&](const Tree& child, bool parentheses) {
        if (parentheses)
            out += '(';
        const bool written = Write(child, out, limit);
        if (parentheses)
            out += ')';
        return written;
    };
    switch (tree->node) {
    case Node::Number:
    case Node::Variable:
    case Node::Named:
        out += tree->text;
        return out.size() <= limit;
    case Node::Call:
        out += tree->text;
        return wrapped(tree->left, true);
    case Node::Negation:
        out += '-';
        // A power is wrapped here too, although precedence would not require it: the negation of
        // u^2 is written -(u^2).
        return wrapped(tree->left, IsBinary(ShapeOf(tree->left)));
    default:
        break;
    }
    const Shape shape = ShapeOf(tree);
    if (!wrapped(tree->left, NeedsParentheses(shape, ShapeOf(tree->left), false)))
        return false;
    out += shape == Shape::Sum          ? " + "
           : shape == Shape::Difference ? " - "
           : shape == Shape::Product    ? "*"
           : shape == Shape::Quotient   ? "/"
                                        : "^";
    return wrapped(tree->right, NeedsParentheses(shape, ShapeOf(tree->right), true));
}

} // namespace

std::optional<Tree> Derivative(const Tree& tree) {
    // Each call starts with the full allowance, so differentiating a result again does not inherit
    // what the first pass used up.
    int visits = kDerivativeVisits;
    return DerivativeWithin(tree, visits);
}

std::optional<std::string> Written(const Tree& tree, std::size_t limit) {
    std::string out;
    if (!Write(tree, out, limit))
        return std::nullopt;
    return out;
}

} // namespace formula

} // namespace korvane
