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

// The four operations. Boost's fvar arithmetic serves any order and nesting, at several times
// the cost of the whole of J; here the Taylor coefficients of a single variable are combined
// directly. An fvar<long double, N> holds just its N + 1 coefficients, f^(k)/k!.
template <std::size_t N> using Coefficients = std::array<long double, N + 1>;

// The class is standard-layout, so its array of coefficients is reached in place: a copy would
// move each extended number with its padding, which the processor cannot forward from the
// store of the number alone.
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

template <std::size_t N>
[[gnu::always_inline]] inline fvar<long double, N> Add(const fvar<long double, N>& a,
                                                       const fvar<long double, N>& b) {
    const Coefficients<N>& x = Of(a);
    const Coefficients<N>& y = Of(b);
    fvar<long double, N> result;
    Coefficients<N>& z = Of(result);
    for (std::size_t k = 0; k <= N; ++k)
        z[k] = x[k] + y[k];
    return result;
}

template <std::size_t N>
[[gnu::always_inline]] inline fvar<long double, N> Subtract(const fvar<long double, N>& a,
                                                            const fvar<long double, N>& b) {
    const Coefficients<N>& x = Of(a);
    const Coefficients<N>& y = Of(b);
    fvar<long double, N> result;
    Coefficients<N>& z = Of(result);
    for (std::size_t k = 0; k <= N; ++k)
        z[k] = x[k] - y[k];
    return result;
}

template <std::size_t N>
[[gnu::always_inline]] inline fvar<long double, N> Multiply(const fvar<long double, N>& a,
                                                            const fvar<long double, N>& b) {
    const Coefficients<N>& x = Of(a);
    const Coefficients<N>& y = Of(b);
    fvar<long double, N> result;
    Coefficients<N>& z = Of(result);
    for (std::size_t k = 0; k <= N; ++k) {
        long double sum = x[0] * y[k];
        for (std::size_t i = 1; i <= k; ++i)
            sum += x[i] * y[k - i];
        z[k] = sum;
    }
    return result;
}

template <std::size_t N>
[[gnu::always_inline]] inline fvar<long double, N> Divide(const fvar<long double, N>& a,
                                                          const fvar<long double, N>& b) {
    const Coefficients<N>& x = Of(a);
    const Coefficients<N>& y = Of(b);
    fvar<long double, N> result;
    Coefficients<N>& z = Of(result);
    for (std::size_t k = 0; k <= N; ++k) {
        long double rest = x[k];
        for (std::size_t j = 1; j <= k; ++j)
            rest -= y[j] * z[k - j];
        z[k] = rest / y[0];
    }
    return result;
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
template <typename T> [[gnu::always_inline]] inline T IntegerPower(T w, std::int64_t n) {
    if (n == 0)
        return T(1);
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
        return Divide(T(1), result);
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
    return exp(Multiply(v, log(w)));
}

inline long double Function(Op op, long double w) {
    switch (op) {
    case Op::Negate:
        return -w;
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
    case Op::Negate:
        return -w;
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

template <typename T>
[[gnu::always_inline]] inline T Fetch(const Instruction& instruction, const T& u) {
    switch (instruction.source) {
    case Source::Constant:
        return T(instruction.value);
    case Source::Variable:
        return u;
    default:
        return IntegerPower(u, instruction.n);
    }
}

// The program on a stack as deep as its loads; straight-line, one pass.
template <typename T> T Run(const std::vector<Instruction>& program, T* stack, const T& u) {
    T* next = stack;
    T top(0);
    for (const Instruction& instruction : program) {
        const Op op = instruction.op;
        if (op == Op::Load) {
            *next++ = top;
            top = Fetch(instruction, u);
        } else if (op <= Op::Power) {
            T right;
            if (instruction.source == Source::Stack) {
                right = top;
                top = *--next;
            } else {
                right = Fetch(instruction, u);
            }
            switch (op) {
            case Op::Add:
                top = Add(top, right);
                break;
            case Op::Subtract:
                top = Subtract(top, right);
                break;
            case Op::Multiply:
                top = Multiply(top, right);
                break;
            case Op::Divide:
                top = Divide(top, right);
                break;
            default:
                top = GeneralPower(top, right);
                break;
            }
        } else if (op == Op::IntegerPower) {
            top = IntegerPower(top, instruction.n);
        } else if (op == Op::ConstantPower) {
            top = ConstantPower(top, instruction.value);
        } else {
            top = Function(op, top);
        }
    }
    return top;
}

struct Scratch {
    explicit Scratch(std::size_t depth) : values(depth), slopes(depth), curvatures(depth) {}

    std::vector<long double> values;
    std::vector<fvar<long double, 1>> slopes;
    std::vector<fvar<long double, 2>> curvatures;
};

} // namespace formula

} // namespace korvane
