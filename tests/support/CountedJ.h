// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace korvane {

// Counts the calls of FuncJ made from other units. A binary that links CountedJ.cpp and the
// linker option -Wl,--wrap=_ZN7korvane5FuncJEd routes those calls through the counter.
std::int64_t FuncJCalls();
void ResetFuncJCalls();

} // namespace korvane
