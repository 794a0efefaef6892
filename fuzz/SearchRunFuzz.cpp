// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: arbitrary pairs of texts through the whole search run.

#include "fuzz/FuzzChecks.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The reference runs are made before the first input can disturb anything.
    korvane::fuzzcheck::DefaultReference();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> problems = korvane::fuzzcheck::CheckSearchInput(data, size);
    for (const std::string& problem : problems)
        std::fprintf(stderr, "%s\n", problem.c_str());
    if (!problems.empty())
        std::abort();
    return 0;
}
