// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace korvane {

// The points a picture draws of a long line: the first and the last few hundred, and between
// them one per column of a picture wide enough for any screen, so that a run at the budget draws
// a few thousand, not half a million. A line of at most kMostDrawn points is drawn whole.
inline constexpr std::size_t kDrawnAtEnds = 300;
inline constexpr std::size_t kDrawnColumns = 2000;
inline constexpr std::size_t kMostDrawn = 2 * kDrawnAtEnds + kDrawnColumns;

// Of count points in order, evenly spaced, the indices drawn, in order; keep is drawn whatever
// else happens.
std::vector<std::size_t> DrawnOf(std::size_t count, std::optional<std::size_t> keep = {});

// The same of points at places on their axis, which do not fall: the columns between the ends
// divide the span of the places there, not their count.
std::vector<std::size_t> DrawnAlong(const std::vector<double>& places,
                                    std::optional<std::size_t> keep = {});

} // namespace korvane
