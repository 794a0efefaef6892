// SPDX-License-Identifier: GPL-3.0-or-later
#include "CountedJ.h"

namespace {
std::int64_t calls = 0;
} // namespace

extern "C" double __real__Z5FuncJd(double u);

extern "C" double __wrap__Z5FuncJd(double u) {
    ++calls;
    return __real__Z5FuncJd(u);
}

std::int64_t FuncJCalls() {
    return calls;
}

void ResetFuncJCalls() {
    calls = 0;
}
