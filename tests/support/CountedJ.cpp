// SPDX-License-Identifier: GPL-3.0-or-later
#include "CountedJ.h"

namespace korvane {

namespace {
std::int64_t calls = 0;
} // namespace

} // namespace korvane

extern "C" double __real__ZN7korvane5FuncJEd(double u);

// The linker sends outside references to FuncJ here and binds the __real_ name to the original
// definition, so forwarding does not recurse.
extern "C" double __wrap__ZN7korvane5FuncJEd(double u) {
    ++korvane::calls;
    return __real__ZN7korvane5FuncJEd(u);
}

namespace korvane {

std::int64_t FuncJCalls() {
    return calls;
}

void ResetFuncJCalls() {
    calls = 0;
}

} // namespace korvane
