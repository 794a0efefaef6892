// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/FormulaChecks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace korvane {

namespace {

// Every input kept in the corpus of the formula fuzz target, among them those that once went
// wrong, passes its checks.
TEST(FormulaCorpusTest, InputsPassTheChecks) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(KORVANE_FUZZ_CORPUS) / "formula")) {
        // Binary mode keeps a newline translation from altering the bytes, and the stream buffer
        // iterators read white space too, which operator>> would skip.
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> input{std::istreambuf_iterator<char>(in),
                                              std::istreambuf_iterator<char>()};
        // Comparing with an empty list, and not testing for emptiness, makes a failure print the
        // complaints themselves.
        EXPECT_EQ(fuzzcheck::CheckFormulaInput(input.data(), input.size()),
                  std::vector<std::string>{})
            << entry.path();
        ++files;
    }
    // A loop over an empty directory would pass without checking anything, so a floor on the count
    // is needed.
    EXPECT_GE(files, 12);
}

TEST(FormulaCorpusTest, TheLabFormulasReadAgainFromTheirText) {
    // Each text carries a '.' or ',' ahead of the formula; the one that writes 2,5 starts with the
    // comma.
    for (const std::string text : {".(u - 2)^2", ".3u^4 + 5u^3 - 10u^2 + 6u", ",2,5u^-u^2",
                                   ".-2^-(u)(u)/u/2sin(u)", ".e^u^e - 2e3pi"}) {
        const std::vector<std::uint8_t> input(text.begin(), text.end());
        EXPECT_EQ(fuzzcheck::CheckFormulaInput(input.data(), input.size()),
                  std::vector<std::string>{})
            << text;
    }
}

} // namespace

} // namespace korvane
