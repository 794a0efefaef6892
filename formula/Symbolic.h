// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

namespace formula {

// A formula as written, as a tree, for writing out its derivatives: the student sees f′ and f″
// as formulas beside the formula as read. (The numbers are computed from the program, never from
// this tree.)

struct Expression;
using Tree = std::shared_ptr<const Expression>;

enum class Node {
    Number,
    Variable,
    Named,
    Sum,
    Difference,
    Product,
    Quotient,
    Power,
    Negation,
    Call
};

struct Expression {
    Node node;
    // a number as typed, the variable, pi or e, a function's name as typed
    std::string text;
    // a number's value where it is a whole number that a text writes exactly
    std::optional<long long> whole;
    Tree left; // the operand of a negation or a call
    Tree right;
};

Tree NumberTree(std::string text, long double value);
Tree LeafTree(Node node, std::string text);
Tree BinaryTree(Node node, Tree left, Tree right);
Tree NegationTree(Tree operand);
Tree CallTree(std::string_view name, Tree argument);

// The derivative by the variable, simplified where a term is 0 or a factor 1; none where it
// cannot be written in the formulas' own grammar (abs has no derivative there).
std::optional<Tree> Derivative(const Tree& tree);

// The tree written as the text as read writes a formula; none where that is longer than limit.
std::optional<std::string> Written(const Tree& tree, std::size_t limit);

} // namespace formula

} // namespace korvane
