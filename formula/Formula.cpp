// SPDX-License-Identifier: GPL-3.0-or-later
#include "formula/Formula.h"

#include "formula/Evaluation.h"
#include "formula/Shape.h"
#include "formula/Symbolic.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <array>
#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <utility>

namespace korvane {

namespace {

using formula::Instruction;
using formula::Node;
using formula::Op;
using formula::Shape;
using formula::Source;
using formula::Tree;

// Counted in code points, not bytes. The texts of the length errors in Parse repeat this number,
// so change them together.
constexpr std::size_t kMaxLength = 1000;
// Bounds the recursion of the parser, and so its use of the call stack. The message in Enter
// repeats the number.
constexpr int kMaxDepth = 100;
constexpr long double kPi = 3.14159265358979323846264338327950288L;
constexpr long double kE = 2.71828182845904523536028747135266250L;
// The largest exponent still raised by multiplications.
constexpr long double kMaxIntegerExponent = 2147483648.0L;

// Stray marks a character that begins no token. It is not reported while tokenising but when the
// parser reaches it, so an earlier syntax error is reported first.
enum class Tok { Number, Name, Plus, Minus, Star, Slash, Caret, LParen, RParen, Stray, End };

// Holds offsets rather than text. The byte offsets cut the text, while position is for messages,
// and the two drift apart after a multibyte character.
struct Token {
    Tok kind;
    std::size_t position; // in characters, from 1
    std::size_t begin;    // bytes of the valid text
    std::size_t end;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Needs the first byte of a well-formed sequence: a continuation byte such as 0x88 would be taken
// for the lead of a two-byte character.
std::size_t CodePointLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return 4;
}

// Counts the bytes that are not continuations (10xxxxxx), so the minus sign U+2212, three bytes
// long, counts once.
std::size_t CountCodePoints(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// text is well-formed UTF-8.
std::vector<Token> Tokenise(std::string_view text, char separator) {
    std::vector<Token> tokens;
    // The dot is a decimal mark whatever the separator; the comma is one only when the separator
    // is a comma, and is a stray character otherwise.
    const auto isMark = [separator](char c) { return c == '.' || (c == ',' && separator == ','); };
    std::size_t i = 0;
    std::size_t position = 1;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t') {
            ++i;
            ++position;
            continue;
        }
        std::size_t end = i + 1;
        Tok kind = Tok::Stray;
        // A leading mark counts only with a digit behind it: ".5" is a number, a lone "." is
        // stray.
        if (IsDigit(c) || (isMark(c) && end < text.size() && IsDigit(text[end]))) {
            kind = Tok::Number;
            // Back to the first character, so that one scan serves "12.5", "12." and ".5"; in the
            // last the first loop takes nothing.
            end = i;
            while (end < text.size() && IsDigit(text[end]))
                ++end;
            if (end < text.size() && isMark(text[end]))
                ++end;
            while (end < text.size() && IsDigit(text[end]))
                ++end;
            // An exponent needs a digit; without one the e is the constant.
            if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
                // A separate lookahead, so end stays before the e until a digit is found. "2e3" is
                // one number; "2e+u" gives 2, e, + and u, which the parser reads as 2*e + u.
                std::size_t digits = end + 1;
                if (digits < text.size() && (text[digits] == '+' || text[digits] == '-'))
                    ++digits;
                if (digits < text.size() && IsDigit(text[digits])) {
                    end = digits;
                    while (end < text.size() && IsDigit(text[end]))
                        ++end;
                }
            }
        } else if (IsLetter(c)) {
            kind = Tok::Name;
            while (end < text.size() && IsLetter(text[end]))
                ++end;
            // The one name with digits in it. In "log10(u)" the 10 joins the name; in "log100" a
            // third digit follows, so the name stays "log" and 100 is a number of its own.
            if (text.substr(i, end - i) == "log" && text.substr(end, 2) == "10" &&
                (end + 2 == text.size() || !IsDigit(text[end + 2])))
                end += 2;
        } else if (c == '+') {
            kind = Tok::Plus;
        } else if (c == '-') {
            kind = Tok::Minus;
        } else if (c == '*') {
            kind = Tok::Star;
        } else if (c == '/') {
            kind = Tok::Slash;
        } else if (c == '^') {
            kind = Tok::Caret;
        } else if (c == '(') {
            kind = Tok::LParen;
        } else if (c == ')') {
            kind = Tok::RParen;
        } else {
            // Takes the whole character, so that a stray one is quoted intact in the message and
            // its remaining bytes are not read as further tokens.
            end = i + CodePointLength(static_cast<unsigned char>(c));
            const std::string_view symbol = text.substr(i, end - i);
            if (symbol == "\u2212")
                kind = Tok::Minus;
            else if (symbol == "\u00B7")
                kind = Tok::Star;
        }
        tokens.push_back({kind, position, i, end});
        position += CountCodePoints(text.substr(i, end - i));
        i = end;
    }
    // The parser stops on this token instead of checking bounds, so it must be last. Its position,
    // one past the text, is where a missing operand or bracket is reported.
    tokens.push_back({Tok::End, position, text.size(), text.size()});
    return tokens;
}

// What each parsing method returns. The code of an operand runs from start to the end of program_
// at the moment it is returned; later operands are appended behind it.
struct Operand {
    std::string text;
    Shape shape;
    std::size_t start; // its first instruction
    bool constant;     // then its code is the one constant instruction
    // Meaningful only when constant is set; 0 otherwise.
    long double value;
    Tree tree; // as written, for the derivatives' texts
};

struct FunctionName {
    std::string_view name;
    Op op;
};

// Several spellings share one operation, but the text and the tree keep the spelling that was
// typed. Note that log is the natural logarithm here, and lg and log10 share the other operation.
constexpr FunctionName kFunctions[] = {
    {"sqrt", Op::Sqrt},     {"exp", Op::Exp},     {"ln", Op::Ln},      {"log", Op::Ln},
    {"lg", Op::Lg},         {"log10", Op::Lg},    {"sin", Op::Sin},    {"cos", Op::Cos},
    {"tg", Op::Tan},        {"tan", Op::Tan},     {"ctg", Op::Ctg},    {"arcsin", Op::Arcsin},
    {"arccos", Op::Arccos}, {"arctg", Op::Arctg}, {"atan", Op::Arctg}, {"sh", Op::Sinh},
    {"sinh", Op::Sinh},     {"ch", Op::Cosh},     {"cosh", Op::Cosh},  {"th", Op::Tanh},
    {"tanh", Op::Tanh},     {"abs", Op::Abs},
};

// Thrown by Parser::Fail and turned into a returned error by Formula::Parse, so it does not leave
// this translation unit.
struct Failure {
    FormulaError error;
};

FormulaError ErrorAt(std::size_t position, std::string_view what) {
    return {position,
            "Ошибка в формуле, позиция " + std::to_string(position) + ": " + std::string(what)};
}

// Position 0 stands for the formula as a whole, since the positions of characters start at 1.
FormulaError WholeError(std::string_view what) {
    return {0, "Ошибка в формуле: " + std::string(what)};
}

// Numbers must read the same whatever locale the process has set: under one with a decimal comma,
// strtold would stop at the dot. Created on first use and kept for the life of the process.
locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// A recursive descent parser that emits code for a stack machine as it goes, operands before their
// operation. From loosest to tightest: sums, products with implied multiplication, unary minus,
// powers. An operand is referred to by its index in program_, since the vector may move as it
// grows.
class Parser {
public:
    // Keeps only a view of the text, which must outlive the parser.
    Parser(std::string_view text, std::vector<Token> tokens)
        : text_(text), tokens_(std::move(tokens)) {}

    // To be called once, as it moves the program out. Tokens left after a complete sum are an
    // error: in "u 2" the number continues no product, so it is reported as superfluous.
    formula::Compiled Run() {
        const Operand whole = ParseSum();
        const Token& next = Peek();
        if (next.kind != Tok::End)
            Fail(next.position, "лишний символ «" + FirstCharacter(next) + "»");
        return {whole.text, variable_ == 'x', std::move(program_), whole.tree};
    }

private:
    [[noreturn]] static void Fail(std::size_t position, std::string_view what) {
        throw Failure{ErrorAt(position, what)};
    }

    // Not for the End token, whose begin lies past the last byte.
    std::string FirstCharacter(const Token& token) const {
        return std::string(text_.substr(
            token.begin, CodePointLength(static_cast<unsigned char>(text_[token.begin]))));
    }

    std::string_view Spelling(const Token& token) const {
        return text_.substr(token.begin, token.end - token.begin);
    }

    // Every token is examined through here, which is what makes a stray character an error at the
    // place where it stands.
    const Token& Peek() const {
        const Token& token = tokens_[next_];
        if (token.kind == Tok::Stray)
            Fail(token.position, "недопустимый символ «" + std::string(Spelling(token)) + "»");
        return token;
    }

    // The reference stays valid after the step forward, because tokens_ does not change once the
    // parser is built.
    const Token& Take() {
        const Token& token = Peek();
        ++next_;
        return token;
    }

    // Called for each open bracket, function call, unary minus and exponent, the constructs that
    // recurse. A failure in between needs no Leave, since the parser is then abandoned.
    void Enter(std::size_t position) {
        if (++depth_ > kMaxDepth)
            Fail(position, "вложенность глубже 100");
    }

    void Leave() { --depth_; }

    void Emit(Op op, Source source = Source::Stack, std::int64_t n = 0, long double value = 0) {
        program_.push_back({op, source, n, value});
    }

    // A binary operation on the top and the right operand that starts at start: a right operand
    // that is one load is fetched by the operation itself.
    void EmitBinary(Op op, std::size_t start) {
        // For "u*2" the program is load u, load 2 and start is 1; the second load becomes a
        // multiplication that takes 2 as its source. The copy keeps source, n and value, so a
        // constant, the variable or a power of it can all be fetched this way.
        if (program_.size() == start + 1 && program_[start].op == Op::Load) {
            Instruction fused = program_[start];
            fused.op = op;
            program_[start] = fused;
            return;
        }
        Emit(op);
    }

    // The folded value, where computing it raises no fault: a faulting constant is left to fault
    // at every evaluation.
    template <typename Compute> static std::optional<long double> Fold(Compute compute) {
        // Clears what earlier work left behind, so that a fault found below belongs to this
        // computation.
        platform::ClearFloatingPointFaults();
        const long double value = compute();
        long double stored = value;
        // Forces the value into memory before the flags are read; otherwise the compiler could
        // move the computation past the reading or drop it.
        asm volatile("" : "+m"(stored));
        const bool fault = platform::FloatingPointFaultPending();
        platform::ClearFloatingPointFaults();
        if (fault)
            return std::nullopt;
        return stored;
    }

    // Cuts off the code of the operands that were folded and puts a single load in its place,
    // which keeps the promise made by Operand::constant.
    Operand Constant(std::size_t start, std::string text, Shape shape, long double value,
                     Tree tree) {
        program_.resize(start);
        Emit(Op::Load, Source::Constant, 0, value);
        return {std::move(text), shape, start, true, value, std::move(tree)};
    }

    // Brackets are set anew from the shapes. Those typed in the formula are not recorded, so
    // redundant ones disappear from the text.
    static std::string Wrapped(const Operand& child, Shape parent, bool right) {
        return NeedsParentheses(parent, child.shape, right) ? "(" + child.text + ")" : child.text;
    }

    Operand Binary(Operand left, Op op, const Operand& right) {
        Shape shape = Shape::Sum;
        std::string_view sign = " + ";
        switch (op) {
        case Op::Subtract:
            shape = Shape::Difference;
            sign = " - ";
            break;
        case Op::Multiply:
            shape = Shape::Product;
            sign = "*";
            break;
        case Op::Divide:
            shape = Shape::Quotient;
            sign = "/";
            break;
        default:
            break;
        }
        std::string text = Wrapped(left, shape, false);
        text += sign;
        text += Wrapped(right, shape, true);
        const Node node = shape == Shape::Sum          ? Node::Sum
                          : shape == Shape::Difference ? Node::Difference
                          : shape == Shape::Product    ? Node::Product
                                                       : Node::Quotient;
        Tree tree = formula::BinaryTree(node, left.tree, right.tree);
        // Only two constant operands fold. In "2*3*u" the 2*3 becomes a load of 6, but in "u*2*3"
        // the left operand is already u*2, so both multiplications stay.
        if (left.constant && right.constant) {
            const long double a = left.value;
            const long double b = right.value;
            // When folding faults, as for 1/0, control falls through and the operation is emitted
            // like any other, to fault at evaluation.
            if (const auto value = Fold([&] { return formula::Arithmetic(op, a, b); }))
                return Constant(left.start, std::move(text), shape, *value, std::move(tree));
        }
        EmitBinary(op, right.start);
        return {std::move(text), shape, left.start, false, 0, std::move(tree)};
    }

    Operand Power(const Operand& base, const Operand& exponent) {
        std::string text =
            Wrapped(base, Shape::Power, false) + "^" + Wrapped(exponent, Shape::Power, true);
        Tree tree = formula::BinaryTree(Node::Power, base.tree, exponent.tree);
        // With an exponent that varies, the general operation takes both operands; the cases below
        // need the exponent at parse time.
        if (!exponent.constant) {
            EmitBinary(Op::Power, exponent.start);
            return {std::move(text), Shape::Power, base.start, false, 0, std::move(tree)};
        }
        const long double v = exponent.value;
        // Drops the load of the exponent, whose value goes into the instruction itself. The code
        // of the base is then the last in the program, which the test of ofU relies on.
        program_.resize(exponent.start);
        // The limit also keeps the conversion to a 64-bit integer below within range. A value that
        // is not whole, such as 2.5, goes to ConstantPower.
        const bool integer = std::fabs(v) <= kMaxIntegerExponent && v == std::nearbyint(v);
        const auto n = integer ? static_cast<std::int64_t>(v) : 0;
        if (base.constant) {
            const long double w = base.value;
            const auto value = Fold([&] {
                return integer ? formula::IntegerPower(w, n) : formula::ConstantPower(w, v);
            });
            if (value)
                return Constant(base.start, std::move(text), Shape::Power, *value, std::move(tree));
        }
        // True only for the bare variable: "u^3" becomes one load of a power, which EmitBinary can
        // fuse in turn. In "(u^2)^3" the base is already a load of a power, so an IntegerPower
        // follows it.
        const bool ofU = program_.size() == base.start + 1 && program_[base.start].op == Op::Load &&
                         program_[base.start].source == Source::Variable;
        if (integer && ofU)
            program_[base.start] = {Op::Load, Source::VariablePower, n, 0};
        else if (integer)
            Emit(Op::IntegerPower, Source::Stack, n);
        else
            Emit(Op::ConstantPower, Source::Stack, 0, v);
        return {std::move(text), Shape::Power, base.start, false, 0, std::move(tree)};
    }

    Operand Negation(const Operand& operand) {
        std::string text =
            "-" + (IsBinary(operand.shape) ? "(" + operand.text + ")" : operand.text);
        Tree tree = formula::NegationTree(operand.tree);
        if (operand.constant) {
            const long double w = operand.value;
            if (const auto value = Fold([&] { return -w; }))
                return Constant(operand.start, std::move(text), Shape::Negation, *value,
                                std::move(tree));
        }
        Emit(Op::Negate);
        return {std::move(text), Shape::Negation, operand.start, false, 0, std::move(tree)};
    }

    // The argument is written without regard to its shape, since the brackets of the call already
    // enclose it.
    Operand Call(std::string_view name, Op op, const Operand& argument) {
        std::string text = std::string(name) + "(" + argument.text + ")";
        Tree tree = formula::CallTree(name, argument.tree);
        if (argument.constant) {
            const long double w = argument.value;
            if (const auto value = Fold([&] { return formula::Function(op, w); }))
                return Constant(argument.start, std::move(text), Shape::Atom, *value,
                                std::move(tree));
        }
        Emit(op);
        return {std::move(text), Shape::Atom, argument.start, false, 0, std::move(tree)};
    }

    // The loop makes the operators group to the left: 5-2-1 is (5-2)-1 = 2.
    Operand ParseSum() {
        Operand left = ParseProduct();
        for (;;) {
            const Tok kind = Peek().kind;
            if (kind != Tok::Plus && kind != Tok::Minus)
                return left;
            Take();
            const Operand right = ParseProduct();
            left = Binary(std::move(left), kind == Tok::Plus ? Op::Add : Op::Subtract, right);
        }
    }

    // A name or an opening bracket straight after a factor multiplies, with the same rank as the
    // written signs, so 1/2u is (1/2)*u. A minus there ends the product and is left to ParseSum as
    // a subtraction.
    Operand ParseProduct() {
        Operand left = ParseUnary();
        for (;;) {
            const Token& token = Peek();
            Op op = Op::Multiply;
            if (token.kind == Tok::Star) {
                Take();
                const Token& second = Peek();
                // Both characters are compared because the middle dot is a Star token too, and the
                // hint fits only two asterisks. Spaces between them make no difference.
                if (second.kind == Tok::Star && text_[token.begin] == '*' &&
                    text_[second.begin] == '*')
                    Fail(second.position, "«**» не является степенью, пишите «^»");
            } else if (token.kind == Tok::Slash) {
                Take();
                op = Op::Divide;
            } else if (token.kind != Tok::Name && token.kind != Tok::LParen) {
                return left;
            }
            const Operand right = ParseUnary();
            left = Binary(std::move(left), op, right);
        }
    }

    // The minus takes a whole power as its operand, so -2^2 is -(2^2) = -4. It may be repeated,
    // each one adding to the depth.
    Operand ParseUnary() {
        const Token& token = Peek();
        if (token.kind == Tok::Plus)
            Fail(token.position, "унарный плюс не допускается");
        if (token.kind != Tok::Minus)
            return ParsePower();
        Enter(token.position);
        Take();
        const Operand operand = ParseUnary();
        Leave();
        return Negation(operand);
    }

    Operand ParsePower() {
        const Operand base = ParsePrimary();
        const Token& token = Peek();
        if (token.kind != Tok::Caret)
            return base;
        Enter(token.position);
        Take();
        // Going through ParseUnary allows 2^-1 and groups powers to the right: 2^3^2 is 2^9 = 512.
        const Operand exponent = ParseUnary();
        Leave();
        return Power(base, exponent);
    }

    void ExpectClosing() {
        const Token& token = Peek();
        if (token.kind != Tok::RParen)
            Fail(token.position, "ожидалась «)»");
        Take();
    }

    Operand ParsePrimary() {
        const Token& token = Peek();
        // Taken before anything is emitted, so it is the index of the first instruction of this
        // operand.
        const std::size_t start = program_.size();
        if (token.kind == Tok::Number) {
            Take();
            std::string digits(Spelling(token));
            // Only the copy handed to strtold_l gets a dot; the text and the tree keep the number
            // as typed.
            std::replace(digits.begin(), digits.end(), ',', '.');
            const long double value = strtold_l(digits.c_str(), nullptr, CLocale());
            // Only overflow is refused. A number too small for the type is taken as the conversion
            // rounds it.
            if (std::isinf(value))
                Fail(token.position, "число вне допустимого диапазона");
            return Constant(start, std::string(Spelling(token)), Shape::Atom, value,
                            formula::NumberTree(std::string(Spelling(token)), value));
        }
        if (token.kind == Tok::LParen) {
            Enter(token.position);
            Take();
            Operand inner = ParseSum();
            ExpectClosing();
            Leave();
            return inner;
        }
        if (token.kind != Tok::Name)
            Fail(token.position, "ожидалось число, u или «(»");
        Take();
        const std::string_view name = Spelling(token);
        if (name == "u" || name == "x") {
            // The first variable met fixes the letter for the whole formula; the other letter is
            // an error from then on.
            if (variable_ == 0)
                variable_ = name[0];
            else if (variable_ != name[0])
                Fail(token.position, "в формуле и u, и x");
            Emit(Op::Load, Source::Variable);
            return {std::string(name),
                    Shape::Atom,
                    start,
                    false,
                    0,
                    formula::LeafTree(Node::Variable, std::string(name))};
        }
        if (name == "pi")
            return Constant(start, "pi", Shape::Atom, kPi, formula::LeafTree(Node::Named, "pi"));
        if (name == "e")
            return Constant(start, "e", Shape::Atom, kE, formula::LeafTree(Node::Named, "e"));
        const auto* function =
            std::find_if(std::begin(kFunctions), std::end(kFunctions),
                         [name](const FunctionName& f) { return f.name == name; });
        if (function == std::end(kFunctions))
            Fail(token.position, "неизвестное имя «" + std::string(name) + "»");
        Enter(token.position);
        // The bracket is required, so "sin u" is refused rather than read as a product.
        const Token& opening = Peek();
        if (opening.kind != Tok::LParen)
            Fail(opening.position, "ожидалась «(» после «" + std::string(name) + "»");
        Take();
        const Operand argument = ParseSum();
        ExpectClosing();
        Leave();
        return Call(name, function->op, argument);
    }

    std::string_view text_;
    std::vector<Token> tokens_;
    std::size_t next_ = 0;
    int depth_ = 0;
    // 0 until a variable is met, so a constant formula reports that it does not use x.
    char variable_ = 0;
    std::vector<Instruction> program_;
};

// Restores the caller's floating-point flags, which folding the constants disturbs.
class FlagsKept {
public:
    // Saves and puts back the flags without raising them, so restoring a flag cannot trap.
    FlagsKept() { std::fegetexceptflag(&saved_, FE_ALL_EXCEPT); }
    ~FlagsKept() { std::fesetexceptflag(&saved_, FE_ALL_EXCEPT); }
    FlagsKept(const FlagsKept&) = delete;
    FlagsKept& operator=(const FlagsKept&) = delete;

private:
    std::fexcept_t saved_;
};

// Finds how many values are on the stack at once. Relies on the order of Op: the binary operations
// must not come after Power, and the unary ones must. For "(u+1)*(u+2)" the two loads reach 2, the
// fused additions change nothing and the multiplication returns to 1.
std::size_t StackDepth(const std::vector<Instruction>& program) {
    std::size_t depth = 0;
    std::size_t deepest = 0;
    for (const Instruction& instruction : program) {
        if (instruction.op == Op::Load)
            deepest = std::max(deepest, ++depth);
        else if (instruction.source == Source::Stack && instruction.op <= Op::Power)
            --depth;
    }
    return deepest;
}

} // namespace

std::variant<Formula, FormulaError> Formula::Parse(std::string_view text, char separator) {
    // Every character takes at most four bytes.
    if (text.size() > 4 * kMaxLength)
        return WholeError("длиннее 1000 символов");
    const std::string valid = platform::ValidUtf8(text);
    if (CountCodePoints(valid) > kMaxLength)
        return WholeError("длиннее 1000 символов");
    std::vector<Token> tokens = Tokenise(valid, separator);
    // Just the End token: the text was empty or held only spaces and tabs.
    if (tokens.size() == 1)
        return WholeError("формула пуста");
    // Stands outside the try so that the flags are restored on success and on failure alike.
    const FlagsKept flags;
    try {
        formula::Compiled result = Parser(valid, std::move(tokens)).Run();
        return Formula(std::move(result));
    } catch (const Failure& failure) {
        return failure.error;
    }
}

// The scratch is built from the member, not from the argument, which has been moved from by then;
// program_ must therefore be declared before scratch_.
Formula::Formula(formula::Compiled compiled)
    : text_(std::move(compiled.text)), usesX_(compiled.usesX), tree_(std::move(compiled.tree)),
      program_(std::move(compiled.program)),
      scratch_(std::make_unique<formula::Scratch>(program_, StackDepth(program_))) {}

// A copy gets a scratch of its own. Evaluation works in it even though it is const, so two threads
// must not evaluate the same Formula at once, but may each evaluate a copy.
Formula::Formula(const Formula& other)
    : text_(other.text_), usesX_(other.usesX_), tree_(other.tree_), program_(other.program_),
      scratch_(std::make_unique<formula::Scratch>(program_, StackDepth(program_))) {}

// Leaves the source without a scratch: it must be assigned to before it is evaluated again.
Formula::Formula(Formula&& other) noexcept = default;

Formula& Formula::operator=(const Formula& other) {
    // The copy is completed before anything is replaced, so an exception while copying leaves this
    // formula as it was.
    if (this != &other)
        *this = Formula(other);
    return *this;
}

Formula& Formula::operator=(Formula&& other) noexcept = default;

Formula::~Formula() = default;

const std::string& Formula::Text() const {
    return text_;
}

std::array<std::optional<std::string>, 2> Formula::DerivativeTexts() const {
    // a few lines at most
    constexpr std::size_t kLongest = 400;
    std::array<std::optional<std::string>, 2> texts;
    std::optional<Tree> derivative = tree_;
    for (auto& text : texts) {
        // Carries the tree from one round to the next, so the second text is the derivative of the
        // first derivative. Once there is none, the later texts stay empty.
        derivative = derivative ? formula::Derivative(*derivative) : std::nullopt;
        if (derivative)
            text = formula::Written(*derivative, kLongest);
    }
    return texts;
}

bool Formula::UsesX() const {
    return usesX_;
}

std::size_t Formula::ProgramLength() const {
    return program_.size();
}

namespace {

// The flags are read directly: feclearexcept rewrites the whole x87 environment, which alone
// takes several times as long as J. The x87 status word and MXCSR hold the faults at the bits
// of the <cfenv> constants.
static_assert(FE_INVALID == 1 && FE_DIVBYZERO == 4 && FE_OVERFLOW == 8);
constexpr unsigned kFaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// The "memory" clobbers keep the program's loads and stores on their side of each reading.
unsigned FaultFlags() {
    std::uint16_t status;
    std::uint32_t control;
    asm volatile("fnstsw %0" : "=am"(status)::"memory");
    asm volatile("stmxcsr %0" : "=m"(control)::"memory");
    // The mask drops the inexact and underflow flags, which ordinary rounding raises, and the
    // control bits of MXCSR. Both units are read because long double is computed on the x87 and
    // double in SSE.
    return (status | control) & kFaultFlags;
}

// An infinity left by a division by zero or an overflow turns into NaN where it is used next
// (0 * inf, inf - inf), in the higher terms of the derivatives above all: the invalid operation
// is then a consequence, and the fault that made the infinity is the one reported. A result
// that left no flag but is no number is still a fault.
template <std::size_t M>
std::optional<platform::FaultKind> FaultOf(unsigned flags, const std::array<double, M>& results) {
    if ((flags & FE_DIVBYZERO) != 0)
        return platform::FaultKind::DivisionByZero;
    if ((flags & FE_OVERFLOW) != 0)
        return platform::FaultKind::Overflow;
    if ((flags & FE_INVALID) != 0)
        return platform::FaultKind::InvalidOperation;
    // Reached with no flag raised, for instance when u is itself a quiet NaN, which passes through
    // arithmetic silently.
    for (const double result : results)
        if (!std::isfinite(result))
            return std::isnan(result) ? platform::FaultKind::InvalidOperation
                                      : platform::FaultKind::Overflow;
    return std::nullopt;
}

// Evaluates and reads the flags once: reading them costs as much as J itself. Flags found
// raised may be the caller's, so they are cleared and the same evaluation made again, on clear
// flags; it gives the same numbers. Clearing them first would cost two more readings.
template <std::size_t M, typename Evaluate>
std::optional<platform::FaultKind> Evaluated(std::array<double, M>& results, Evaluate evaluate) {
    results = evaluate();
    unsigned flags = FaultFlags();
    if (flags != 0) {
        platform::ClearFloatingPointFaults();
        // If the flags were only the caller's, this second run finds none and no fault is
        // reported. evaluate must therefore be repeatable.
        results = evaluate();
        flags = FaultFlags();
        // Leaves no fault behind to be mistaken for one of the next evaluation, which would then
        // have to run twice.
        if (flags != 0)
            platform::ClearFloatingPointFaults();
    }
    return FaultOf(flags, results);
}

// The machine for one order, with the coefficients reported rounded to double inside it: an
// extended number handed over through memory costs as much as several multiplications. The
// value is computed at every order, so that its faults show in f' and f'' too. The second
// Taylor coefficient is f''/2: doubled exactly, without Boost's table of factorials.
template <std::size_t N>
[[gnu::noinline]] std::array<double, N == 0 ? 1 : N>
Rounded(const formula::Scratch& scratch, formula::Coefficients<N>* stack, double u) {
    const formula::Coefficients<N> result = formula::Run<N>(scratch.steps, stack, u);
    if constexpr (N == 0) {
        return {platform::StoreDouble(result[0])};
    } else {
        // Claims to use the value in an x87 register, so the compiler cannot discard its
        // computation, and the faults with it, when only derivatives are returned.
        asm volatile("" : : "f"(result[0]));
        // For u^3 at u = 2 the coefficients are 8, 12 and 6, so the results are f' = 12 and f'' =
        // 2*6 = 12.
        if constexpr (N == 1)
            return {platform::StoreDouble(result[1])};
        else
            return {platform::StoreDouble(result[1]), platform::StoreDouble(result[2] * 2)};
    }
}

} // namespace

// The number is returned even when there is a fault, so callers must look at the fault first.
// Rounding to double happens inside the evaluation, so a result too large for a double is reported
// as well.
FormulaValue Formula::Value(double u) const {
    std::array<double, 1> value;
    const auto fault =
        Evaluated(value, [this, u] { return Rounded<0>(*scratch_, scratch_->values.data(), u); });
    return {value[0], fault};
}

// A fault in f itself is reported here too, although only f' is returned.
FormulaSlope Formula::Slope(double u) const {
    std::array<double, 1> slope;
    const auto fault =
        Evaluated(slope, [this, u] { return Rounded<1>(*scratch_, scratch_->slopes.data(), u); });
    return {slope[0], fault};
}

// One run of the machine yields both derivatives, and they share a single fault.
FormulaCurvature Formula::Curvature(double u) const {
    std::array<double, 2> results;
    const auto fault = Evaluated(
        results, [this, u] { return Rounded<2>(*scratch_, scratch_->curvatures.data(), u); });
    return {results[0], results[1], fault};
}

} // namespace korvane
