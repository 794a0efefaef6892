// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace korvane {

// The evaluations of J made so far, for the tests and benchmarks that measure what the methods
// cost. Only the counting build of the core (korvane_core_counted, compiled with
// KORVANE_COUNT_J_CALLS) counts them and defines these; the program's own build has no counter.
std::int64_t FuncJCalls();
void ResetFuncJCalls();

// Counts one evaluation made elsewhere than in FuncJ (the methods' fast runs).
void CountFuncJCall();

} // namespace korvane
