// SPDX-License-Identifier: GPL-3.0-or-later
// The methods compared across the seven Eps 10^-1 … 10^-7: the runs, then the CSV rows and the
// plot's data made of them, as korvane-table and the study window make them. The goal on J on
// [0,44; 3] is at most 50 ms for the whole comparison.
#include "run/CompareEps.h"
#include "view/CompareFromRun.h"
#include "words/CompareText.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace korvane {

namespace {

const std::vector<std::string> kSevenEps(kDefaultComparisonEps.begin(),
                                         kDefaultComparisonEps.end());

void BM_CompareAcrossEps(benchmark::State& state, const VariantTexts& variant, SegmentTexts segment,
                         MethodSet methods = kWindowMethods) {
    std::size_t rows = 0;
    for (auto _ : state) {
        const EpsComparison comparison =
            CompareAcrossEps(variant, segment, kSevenEps, ',', {}, methods);
        const platform::StringList csv = CompareCsvRows(comparison);
        const CompareModel model = CompareFromRun(comparison, ',');
        rows = csv.size();
        benchmark::DoNotOptimize(model.lines.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
}

BENCHMARK_CAPTURE(BM_CompareAcrossEps, J_0_44_3, VariantTexts{}, SegmentTexts{"0,44", "3"})
    ->Unit(benchmark::kMillisecond);
// the study window's five methods
BENCHMARK_CAPTURE(BM_CompareAcrossEps, FiveMethods_J_0_44_3, VariantTexts{},
                  SegmentTexts{"0,44", "3"}, kStudyWindowMethods)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CompareAcrossEps, J_0_44_1e6, VariantTexts{}, SegmentTexts{"0,44", "1E6"})
    ->Unit(benchmark::kMillisecond);
// J typed as a student's formula: its program in place of J, and its minimiser found once
BENCHMARK_CAPTURE(BM_CompareAcrossEps, JAsAFormula_0_44_3,
                  VariantTexts{"u^5 - (2/3)u^3 - 3u + 6", "", "", false}, SegmentTexts{"0,44", "3"})
    ->Unit(benchmark::kMillisecond);

} // namespace

} // namespace korvane
