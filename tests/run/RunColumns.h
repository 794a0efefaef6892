// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "run/USearchRun.h"

#include <stdexcept>

namespace korvane {

// The column of the run's method, asked by its id; throws where the run has none of it.
inline const ColumnResult& ColumnOf(const RunResult& run, MethodId id) {
    for (const ColumnResult& column : run.columns)
        if (column.method->id == id)
            return column;
    throw std::out_of_range("the run has no column of the method");
}

} // namespace korvane
