// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The stack machine of a formula, one interpreter for the values (long double) and for the
// derivatives (Boost's forward-mode fvar). Only the formula's own sources include it.

#include "formula/Formula.h"

#include <boost/math/differentiation/autodiff.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace korvane {

namespace formula {

// Boost keeps the type in its detail namespace; make_fvar returns it.
using boost::math::differentiation::make_fvar;
using boost::math::differentiation::detail::fvar;

inline constexpr long double kLn10 = 2.30258509299404568401799145468436421L;

// The four operations, unrolled so that every coefficient has a register of its own. Boost's fvar
// arithmetic serves any order and nesting, at several times the cost of the whole of J; here the
// Taylor coefficients of a single variable are combined directly. An fvar<long double, N> holds
// just its N + 1 coefficients, f^(k)/k!. The machine keeps them as a plain array, which the
// compiler splits into registers: a whole fvar copied moves each extended number with its padding,
// which the processor cannot forward from the store of the number alone.
template <std::size_t N> using Coefficients = std::array<long double, N + 1>;

template <std::size_t N>
[[gnu::always_inline]] inline const Coefficients<N>& Of(const fvar<long double, N>& x) {
    static_assert(std::is_standard_layout_v<fvar<long double, N>>);
    static_assert(sizeof(fvar<long double, N>) == sizeof(Coefficients<N>));
    return *reinterpret_cast<const Coefficients<N>*>(&x);
}

template <std::size_t N>
[[gnu::always_inline]] inline Coefficients<N>& Of(fvar<long double, N>& x) {
    return *reinterpret_cast<Coefficients<N>*>(&x);
}

[[gnu::always_inline]] inline long double Add(long double a, long double b) {
    return a + b;
}

[[gnu::always_inline]] inline long double Subtract(long double a, long double b) {
    return a - b;
}

[[gnu::always_inline]] inline long double Multiply(long double a, long double b) {
    return a * b;
}

[[gnu::always_inline]] inline long double Divide(long double a, long double b) {
    return a / b;
}

template <std::size_t M>
[[gnu::always_inline]] inline std::array<long double, M> Add(const std::array<long double, M>& x,
                                                             const std::array<long double, M>& y) {
    std::array<long double, M> z;
#pragma GCC unroll 8
    for (std::size_t k = 0; k < M; ++k)
        z[k] = x[k] + y[k];
    return z;
}

template <std::size_t M>
[[gnu::always_inline]] inline std::array<long double, M>
Subtract(const std::array<long double, M>& x, const std::array<long double, M>& y) {
    std::array<long double, M> z;
#pragma GCC unroll 8
    for (std::size_t k = 0; k < M; ++k)
        z[k] = x[k] - y[k];
    return z;
}

template <std::size_t M>
[[gnu::always_inline]] inline std::array<long double, M>
Multiply(const std::array<long double, M>& x, const std::array<long double, M>& y) {
    std::array<long double, M> z;
#pragma GCC unroll 8
    for (std::size_t k = 0; k < M; ++k) {
        long double sum = x[0] * y[k];
#pragma GCC unroll 8
        for (std::size_t i = 1; i <= k; ++i)
            sum += x[i] * y[k - i];
        z[k] = sum;
    }
    return z;
}

template <std::size_t M>
[[gnu::always_inline]] inline std::array<long double, M>
Divide(const std::array<long double, M>& x, const std::array<long double, M>& y) {
    std::array<long double, M> z;
#pragma GCC unroll 8
    for (std::size_t k = 0; k < M; ++k) {
        long double rest = x[k];
#pragma GCC unroll 8
        for (std::size_t j = 1; j <= k; ++j)
            rest -= y[j] * z[k - j];
        z[k] = rest / y[0];
    }
    return z;
}

template <std::size_t M>
[[gnu::always_inline]] inline std::array<long double, M> Negate(std::array<long double, M> x) {
#pragma GCC unroll 8
    for (std::size_t k = 0; k < M; ++k)
        x[k] = -x[k];
    return x;
}

// A constant: its derivatives are zero.
template <std::size_t N> [[gnu::always_inline]] inline Coefficients<N> Constant(long double c) {
    Coefficients<N> x{};
    x[0] = c;
    return x;
}

template <typename T> T Arithmetic(Op op, const T& a, const T& b) {
    switch (op) {
    case Op::Add:
        return Add(a, b);
    case Op::Subtract:
        return Subtract(a, b);
    case Op::Multiply:
        return Multiply(a, b);
    default:
        return Divide(a, b);
    }
}

// By multiplications alone, so that a zero base has exact derivatives; no square is formed that
// the result does not need, so none overflows on its own. Inlined: an extended argument passed
// through memory costs more than the multiplications.
template <typename T> [[gnu::always_inline]] inline T One() {
    if constexpr (std::is_same_v<T, long double>)
        return 1;
    else
        return Constant<std::tuple_size<T>::value - 1>(1);
}

template <typename T> [[gnu::always_inline]] inline T IntegerPower(T w, std::int64_t n) {
    if (n == 0)
        return One<T>();
    std::uint64_t m = n < 0 ? -static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    while ((m & 1) == 0) {
        w = Multiply(w, w);
        m >>= 1;
    }
    T result = w;
    m >>= 1;
    while (m != 0) {
        w = Multiply(w, w);
        if ((m & 1) != 0)
            result = Multiply(result, w);
        m >>= 1;
    }
    if (n < 0)
        return Divide(One<T>(), result);
    return result;
}

// w^v = exp(v ln w), a positive power of zero being zero.
inline long double ConstantPower(long double w, long double v) {
    if (w == 0 && v > 0)
        return 0;
    return expl(v * logl(w));
}

template <std::size_t N>
fvar<long double, N> ConstantPower(const fvar<long double, N>& w, long double v) {
    const auto w0 = static_cast<long double>(w);
    if (w0 == 0 && v > 0) {
        // The k-th derivative v(v-1)...(v-k+1) w^(v-k): zero while v > k, infinite after.
        std::array<long double, N + 1> derivatives{};
        long double falling = 1;
        for (std::size_t k = 1; k <= N; ++k) {
            falling *= v - static_cast<long double>(k - 1);
            derivatives[k] = v > static_cast<long double>(k) ? 0 : falling / w0;
        }
        return w.apply_derivatives(N, [&derivatives](std::size_t k) { return derivatives[k]; });
    }
    return exp(log(w) * v);
}

inline long double GeneralPower(long double w, long double v) {
    return expl(v * logl(w));
}

template <std::size_t N>
fvar<long double, N> GeneralPower(const fvar<long double, N>& w, const fvar<long double, N>& v) {
    const fvar<long double, N> lnW = log(w);
    fvar<long double, N> product;
    Of(product) = Multiply(Of(v), Of(lnW));
    return exp(product);
}

inline long double Function(Op op, long double w) {
    switch (op) {
    case Op::Sqrt:
        return sqrtl(w);
    case Op::Exp:
        return expl(w);
    case Op::Ln:
        return logl(w);
    case Op::Lg:
        return log10l(w);
    case Op::Sin:
        return sinl(w);
    case Op::Cos:
        return cosl(w);
    case Op::Tan:
        return tanl(w);
    case Op::Ctg:
        return 1 / tanl(w);
    case Op::Arcsin:
        return asinl(w);
    case Op::Arccos:
        return acosl(w);
    case Op::Arctg:
        return atanl(w);
    case Op::Sinh:
        return sinhl(w);
    case Op::Cosh:
        return coshl(w);
    case Op::Tanh:
        return tanhl(w);
    default:
        return fabsl(w);
    }
}

// Boost forms tanh from exp(2w), which overflows for a large w where tanh does not: the
// derivatives here are polynomials in t = tanh w, p_(k+1) = (1 - t^2) p_k'.
template <std::size_t N> fvar<long double, N> Tanh(const fvar<long double, N>& w) {
    const long double t = tanhl(static_cast<long double>(w));
    std::array<long double, N + 2> p{};
    p[1] = 1;
    std::array<long double, N + 1> derivatives{};
    for (std::size_t k = 0; k <= N; ++k) {
        long double sum = 0;
        for (std::size_t j = N + 2; j-- > 0;)
            sum = sum * t + p[j];
        derivatives[k] = sum;
        std::array<long double, N + 2> next{};
        for (std::size_t j = 0; j + 1 < N + 2; ++j) {
            const long double slope = p[j + 1] * static_cast<long double>(j + 1);
            next[j] += slope;
            if (j + 2 < N + 2)
                next[j + 2] -= slope;
        }
        p = next;
    }
    return w.apply_derivatives(N, [&derivatives](std::size_t k) { return derivatives[k]; });
}

template <std::size_t N> fvar<long double, N> Function(Op op, const fvar<long double, N>& w) {
    switch (op) {
    case Op::Sqrt:
        return sqrt(w);
    case Op::Exp:
        return exp(w);
    case Op::Ln:
        return log(w);
    case Op::Lg:
        return log(w) / kLn10;
    case Op::Sin:
        return sin(w);
    case Op::Cos:
        return cos(w);
    case Op::Tan:
        return tan(w);
    case Op::Ctg:
        return 1 / tan(w);
    case Op::Arcsin:
        return asin(w);
    case Op::Arccos:
        return acos(w);
    case Op::Arctg:
        return atan(w);
    case Op::Sinh:
        return sinh(w);
    case Op::Cosh:
        return cosh(w);
    case Op::Tanh:
        return Tanh(w);
    default:
        return fabs(w);
    }
}

// A step of the machine as it runs: one instruction, or a term, two operands fetched and
// combined (a * u^n, say) that the instruction after it adds to the top or pushes, so that
// neither the term nor the top passes through the stack. The results, and the order of the
// operations, are those of the instructions that the step stands for.
struct Step {
    Instruction instruction; // of a term, the op that takes it to the top (Load: pushes it)
    Instruction second;      // of a term: its own op, and the second operand
    bool term;
    bool calls; // a power or a function, out of line
};

inline bool FetchesOperand(const Instruction& instruction) {
    return instruction.op >= Op::Add && instruction.op <= Op::Divide &&
           instruction.source != Source::Stack;
}

inline std::vector<Step> Steps(const std::vector<Instruction>& program) {
    std::vector<Step> steps;
    for (std::size_t i = 0; i < program.size(); ++i) {
        const Instruction& first = program[i];
        if (first.op != Op::Load || i + 1 == program.size() || !FetchesOperand(program[i + 1])) {
            const bool calls =
                first.op == Op::Power || first.op == Op::ConstantPower || first.op >= Op::Sqrt;
            steps.push_back({first, {}, false, calls});
            continue;
        }
        Instruction taken = first;
        const bool combined = i + 2 < program.size() && program[i + 2].op >= Op::Add &&
                              program[i + 2].op <= Op::Divide &&
                              program[i + 2].source == Source::Stack;
        if (combined)
            taken.op = program[i + 2].op;
        steps.push_back({taken, program[i + 1], true, false});
        i += combined ? 2 : 1;
    }
    return steps;
}

// u, read from its double at each use: an extended copy would be kept in memory, and read back
// at the first use before its store has completed, which costs as much as several operations.
template <std::size_t N> [[gnu::always_inline]] inline Coefficients<N> Variable(double& at) {
    asm volatile("" : "+m"(at));
    Coefficients<N> u = Constant<N>(static_cast<long double>(at));
    if constexpr (N > 0)
        u[1] = 1;
    return u;
}

template <std::size_t N>
[[gnu::always_inline]] inline Coefficients<N> Fetch(const Instruction& instruction, double& at) {
    switch (instruction.source) {
    case Source::Constant:
        return Constant<N>(instruction.value);
    case Source::Variable:
        return Variable<N>(at);
    default:
        return IntegerPower(Variable<N>(at), instruction.n);
    }
}

template <std::size_t N>
[[gnu::always_inline]] inline Coefficients<N> Combine(Op op, const Coefficients<N>& a,
                                                      const Coefficients<N>& b) {
    switch (op) {
    case Op::Add:
        return Add(a, b);
    case Op::Subtract:
        return Subtract(a, b);
    case Op::Multiply:
        return Multiply(a, b);
    default:
        return Divide(a, b);
    }
}

// The operations that Boost's functions serve, or the library's at N = 0; out of line, since
// each costs far more than the arithmetic around it.
template <std::size_t N> [[gnu::noinline]] Coefficients<N> Call(Op op, const Coefficients<N>& w) {
    if constexpr (N == 0) {
        return {Function(op, w[0])};
    } else {
        fvar<long double, N> x;
        Of(x) = w;
        return Of(Function(op, x));
    }
}

template <std::size_t N>
[[gnu::noinline]] Coefficients<N> RaiseToConstant(const Coefficients<N>& w, long double v) {
    if constexpr (N == 0) {
        return {ConstantPower(w[0], v)};
    } else {
        fvar<long double, N> x;
        Of(x) = w;
        return Of(ConstantPower(x, v));
    }
}

template <std::size_t N>
[[gnu::noinline]] Coefficients<N> Raise(const Coefficients<N>& w, const Coefficients<N>& v) {
    if constexpr (N == 0) {
        return {GeneralPower(w[0], v[0])};
    } else {
        fvar<long double, N> x;
        fvar<long double, N> y;
        Of(x) = w;
        Of(y) = v;
        return Of(GeneralPower(x, y));
    }
}

// The steps on a stack as deep as the program's loads; straight-line, one pass. N = 0 is the
// value alone. The top is never passed by reference, and not returned itself, so that it stays
// in registers; the arithmetic runs in a loop of its own, without the calls that would make
// the compiler keep the top in memory from one step to the next.
template <std::size_t N>
[[gnu::always_inline]] inline Coefficients<N> Run(const std::vector<Step>& steps,
                                                  Coefficients<N>* stack, double u) {
    Coefficients<N>* next = stack;
    Coefficients<N> top{};
    const Step* step = steps.data();
    const Step* const end = step + steps.size();
    for (;;) {
        for (; step != end && !step->calls; ++step) {
            const Instruction& instruction = step->instruction;
            const Op op = instruction.op;
            if (step->term) {
                const Coefficients<N> term = Combine<N>(step->second.op, Fetch<N>(instruction, u),
                                                        Fetch<N>(step->second, u));
                if (op == Op::Load) {
                    *next++ = top;
                    top = term;
                } else {
                    top = Combine<N>(op, top, term);
                }
            } else if (op == Op::Load) {
                *next++ = top;
                top = Fetch<N>(instruction, u);
            } else if (op == Op::Negate) {
                top = Negate(top);
            } else if (op == Op::IntegerPower) {
                top = IntegerPower(top, instruction.n);
            } else if (instruction.source == Source::Stack) {
                top = Combine<N>(op, *--next, top);
            } else {
                top = Combine<N>(op, top, Fetch<N>(instruction, u));
            }
        }
        if (step == end)
            break;
        const Instruction& instruction = step->instruction;
        const Op op = instruction.op;
        const Coefficients<N> argument = top;
        if (op == Op::Power) {
            const bool stacked = instruction.source == Source::Stack;
            const Coefficients<N> left = stacked ? *--next : argument;
            const Coefficients<N> right = stacked ? argument : Fetch<N>(instruction, u);
            top = Raise<N>(left, right);
        } else if (op == Op::ConstantPower) {
            top = RaiseToConstant<N>(argument, instruction.value);
        } else {
            top = Call<N>(op, argument);
        }
        ++step;
    }
    const Coefficients<N> result = top;
    return result;
}

struct Scratch {
    Scratch(const std::vector<Instruction>& program, std::size_t depth)
        : steps(Steps(program)), values(depth), slopes(depth), curvatures(depth) {}

    std::vector<Step> steps;
    std::vector<Coefficients<0>> values;
    std::vector<Coefficients<1>> slopes;
    std::vector<Coefficients<2>> curvatures;
};

} // namespace formula

} // namespace korvane
