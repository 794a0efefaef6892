// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "run/USearchRun.h"
#include "run/VariantRun.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

// The methods compared across Eps: one variant (J, or a student's function) on one segment, run
// once for each Eps of a list, with δ = Eps/10 for each. Every run is the run that korvane-table
// makes with that Eps, so that its numbers are the single run's, to the last bit. Plain C++:
// it may run on a worker thread, and be cancelled between two runs or through a watch within one.

// 10^-1 to 10^-7, the Eps a lab assignment compares the methods over, in texts that read with
// either separator.
inline constexpr std::array<const char*, 7> kDefaultComparisonEps = {"1E-1", "1E-2", "1E-3", "1E-4",
                                                                     "1E-5", "1E-6", "1E-7"};

// The texts of a list of Eps separated by spaces (or TABs), in their order.
std::vector<std::string> SplitEpsList(const std::string& list);

struct SegmentTexts {
    std::string a;
    std::string b;
};

// The run at one Eps of the list. Its columns keep their evaluations and ends, not their steps.
struct EpsRun {
    std::string epsText; // as given
    RunResult result;
    // the minimiser the errors are measured from: for J 1 where 1 lies in the segment searched,
    // else its nearer end; a student's function's reference minimiser, where found
    std::optional<double> minimiser;

    // |u − u*| of a column, where both are known.
    std::optional<double> Error(const ColumnResult& column) const;
};

struct EpsComparison {
    // one run per Eps, in the order of the list; fewer where cancelled
    std::vector<EpsRun> runs;
    bool cancelled = false;
};

// Told after each run how many of the list's Eps are done, of how many; false cancels the rest.
using ComparisonProgress = std::function<bool(std::size_t done, std::size_t total)>;

// Runs the variant's function (and whether to run it anyway) on the segment once per Eps of the
// list, each Eps read as a run's Eps is, with the separator; the variant's own Eps and δ are
// not used. Whichever methods the run computes are compared, in the order of their cards. A run
// cancelled through the watch is left out, and the comparison ends cancelled there.
EpsComparison CompareAcrossEps(const VariantTexts& variant, const SegmentTexts& segment,
                               const std::vector<std::string>& epsTexts, char separator,
                               const ComparisonProgress& progress = {},
                               MethodSet methods = kWindowMethods, RunWatch* watch = nullptr);

} // namespace korvane
