// SPDX-License-Identifier: GPL-3.0-or-later
#include "function/UFunction.h"

#include "function/Formulas.h"
#include "function/FuncJCalls.h"
#include "platform/FloatingPoint.h"
#include "platform/NumberText.h"

#include <cmath>

namespace korvane {

using platform::RoundToDouble;

#ifdef KORVANE_COUNT_J_CALLS
namespace {
// A plain integer without a lock: evaluations are to be counted from one thread at a time.
std::int64_t g_jCalls = 0;
} // namespace

void CountFuncJCall() {
    ++g_jCalls;
}

std::int64_t FuncJCalls() {
    return g_jCalls;
}

void ResetFuncJCalls() {
    g_jCalls = 0;
}
#endif

long double UnimodalityBound() {
    // The positive root of J'' = 20u^3 - 4u, about 0.4472; beyond it J'' is positive.
    return std::sqrt(0.2L);
}

double FuncJ(double u) {
#ifdef KORVANE_COUNT_J_CALLS
    CountFuncJCall();
#endif
    return RoundToDouble(ExtendedJ(u));
}

double FuncDJ(double u) {
    return RoundToDouble(ExtendedDJ(u));
}

double FuncD2J(double u) {
    return RoundToDouble(ExtendedD2J(u));
}

bool CheckLength(double a, double b) {
    // Widening b first makes the subtraction run at extended precision, so a length just under Eps
    // is not rounded up to it. Reversed ends give a negative length and fail.
    const long double length = static_cast<long double>(b) - a;
    return Eps <= length;
}

platform::StringList CheckUnimodality(double& a, const double& b, bool& flag, char separator) {
    platform::StringList lines;
    lines.emplace_back("Функция J(u) = u^5 - (2/3)u^3 - 3u +6 унимодальна при u > sqrt(1/5). "
                       "Точное решение: u=1");
    const long double bound = UnimodalityBound();
    // A right end exactly on the bound passes. When the test fails, a is left unchanged.
    flag = b >= bound;
    std::string outcome;
    if (!flag) {
        outcome = "На промежутке [" + platform::FormatNumber(a, separator) + "; " +
                  platform::FormatNumber(b, separator) + "] функция не унимодальна";
    } else {
        outcome = "Промежуток унимодальности: [";
        if (a < bound) {
            outcome += "0.44;";
            // This changes the caller's segment, so a length checked earlier no longer applies:
            // with b = 0.445 the test above fails, but with b = 0.448 the new length is only
            // 0.008.
            a = SubstituteLeftEnd;
        } else {
            outcome += platform::FormatNumber(a, separator) + "; ";
        }
        outcome += platform::FormatNumber(b, separator) + "]";
    }
    lines.push_back(std::move(outcome));
    return lines;
}

} // namespace korvane
