// SPDX-License-Identifier: GPL-3.0-or-later
#include "function/UFunction.h"

#include "function/FuncJCalls.h"
#include "platform/FloatingPoint.h"
#include "platform/NumberText.h"

#include <cmath>

namespace korvane {

using platform::RoundToDouble;

#ifdef KORVANE_COUNT_J_CALLS
namespace {
std::int64_t g_jCalls = 0;
} // namespace

std::int64_t FuncJCalls() {
    return g_jCalls;
}

void ResetFuncJCalls() {
    g_jCalls = 0;
}
#endif

long double UnimodalityBound() {
    return std::sqrt(0.2L);
}

double FuncJ(double u) {
#ifdef KORVANE_COUNT_J_CALLS
    ++g_jCalls;
#endif
    const long double x = u;
    long double p = x * x;
    p = p * p;
    p = p * x;
    long double q = x * x;
    q = q * x;
    q = q * 2;
    q = q / 3;
    long double r = p - q;
    r = r - 3 * x;
    r = r + 6;
    return RoundToDouble(r);
}

double FuncDJ(double u) {
    const long double x = u;
    long double p = x * x;
    p = p * p;
    p = p * 5;
    long double q = x * x;
    q = q * 2;
    long double r = p - q;
    r = r - 3;
    return RoundToDouble(r);
}

double FuncD2J(double u) {
    const long double x = u;
    long double p = x * x;
    p = p * 20;
    p = p * x;
    const long double q = 4 * x;
    return RoundToDouble(p - q);
}

bool CheckLength(double a, double b) {
    const long double length = static_cast<long double>(b) - a;
    return Eps <= length;
}

platform::StringList CheckUnimodality(double& a, const double& b, bool& flag) {
    platform::StringList lines;
    lines.emplace_back("Функция J(u) = u^5 - (2/3)u^3 - 3u +6 унимодальна при u > sqrt(1/5). "
                       "Точное решение: u=1");
    const long double bound = UnimodalityBound();
    flag = b >= bound;
    std::string outcome;
    if (!flag) {
        outcome = "На промежутке [" + platform::FormatNumber(a) + "; " + platform::FormatNumber(b) +
                  "] функция не унимодальна";
    } else {
        outcome = "Промежуток унимодальности: [";
        if (a < bound) {
            outcome += "0.44;";
            a = SubstituteLeftEnd;
        } else {
            outcome += platform::FormatNumber(a) + "; ";
        }
        outcome += platform::FormatNumber(b) + "]";
    }
    lines.push_back(std::move(outcome));
    return lines;
}

} // namespace korvane
