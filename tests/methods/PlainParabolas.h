// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace korvane {

// The parabola method with its start-up search made move by move, every test evaluating J at
// all three points: the slow path that the fast one must match wherever it is affordable.
// Returns x2, adds the main-loop steps to steps and the start-up moves to moves.
double PlainParabolas(std::int32_t& steps, std::int64_t& moves, double a, double b);

} // namespace korvane
