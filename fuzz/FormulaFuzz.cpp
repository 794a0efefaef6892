// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: formulas typed as text, read and evaluated.

#include "fuzz/FormulaChecks.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> problems = korvane::fuzzcheck::CheckFormulaInput(data, size);
    for (const std::string& problem : problems)
        std::fprintf(stderr, "%s\n", problem.c_str());
    if (!problems.empty())
        std::abort();
    return 0;
}
