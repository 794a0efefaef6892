// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace korvane {

// J, J' and J'' at extended precision, in the order of operations that their values depend on;
// FuncJ, FuncDJ and FuncD2J round them to double, and so do the methods' fast runs.

inline long double ExtendedJ(long double x) {
    long double p = x * x;
    p = p * p;
    p = p * x;
    long double q = x * x;
    q = q * x;
    q = q * 2;
    q = q / 3;
    long double r = p - q;
    r = r - 3 * x;
    return r + 6;
}

inline long double ExtendedDJ(long double x) {
    long double p = x * x;
    p = p * p;
    p = p * 5;
    long double q = x * x;
    q = q * 2;
    const long double r = p - q;
    return r - 3;
}

inline long double ExtendedD2J(long double x) {
    long double p = x * x;
    p = p * 20;
    p = p * x;
    const long double q = 4 * x;
    return p - q;
}

} // namespace korvane
