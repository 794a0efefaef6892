// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/StringList.h"
#include "run/CompareEps.h"

#include <string>

namespace korvane {

// The comparison across Eps as CSV: a row per method and Eps, the Eps in the order of the list
// and the methods in their columns' order, in the names and number forms of the run's CSV rows.

// The fields of a row in CompareCsvHeader().
inline constexpr std::size_t kCompareCsvFields = 11;

std::string CompareCsvHeader();

// A row per method that ran at each Eps, up to the one that failed; an Eps whose run ended
// before the methods gives one row with its message, or with the report's outcome line where the
// function is not unimodal.
platform::StringList CompareCsvRows(const EpsComparison& comparison);

} // namespace korvane
