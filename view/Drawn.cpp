// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/Drawn.h"

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

// The rule of both: every point of a short line, else the ends, keep, and the first point of
// each column between, columnOf giving the column of a point between the ends, never falling.
template <class ColumnOf>
std::vector<std::size_t> Drawn(std::size_t count, std::optional<std::size_t> keep,
                               ColumnOf columnOf) {
    std::vector<std::size_t> drawn;
    if (count <= kMostDrawn) {
        for (std::size_t i = 0; i < count; ++i)
            drawn.push_back(i);
        return drawn;
    }
    std::size_t column = kDrawnColumns;
    for (std::size_t i = 0; i < count; ++i) {
        bool take = i < kDrawnAtEnds || i >= count - kDrawnAtEnds || keep == i;
        if (!take) {
            const std::size_t at = columnOf(i);
            take = at != column;
            column = at;
        }
        if (take)
            drawn.push_back(i);
    }
    return drawn;
}

} // namespace

std::vector<std::size_t> DrawnOf(std::size_t count, std::optional<std::size_t> keep) {
    const std::size_t between = count - 2 * kDrawnAtEnds;
    return Drawn(count, keep,
                 [&](std::size_t i) { return (i - kDrawnAtEnds) * kDrawnColumns / between; });
}

std::vector<std::size_t> DrawnAlong(const std::vector<double>& places,
                                    std::optional<std::size_t> keep) {
    const std::size_t count = places.size();
    if (count <= kMostDrawn)
        return DrawnOf(count, keep);
    const double first = places[kDrawnAtEnds];
    const double span = places[count - kDrawnAtEnds - 1] - first;
    return Drawn(count, keep, [&](std::size_t i) {
        if (!(span > 0))
            return std::size_t{0};
        const double at = std::floor((places[i] - first) / span * kDrawnColumns);
        return std::min(static_cast<std::size_t>(std::max(at, 0.0)), kDrawnColumns - 1);
    });
}

} // namespace korvane
