// SPDX-License-Identifier: GPL-3.0-or-later
// A sweep with J's own text as the student's formula beside the same sweep on J itself, on the
// same 10,000 short segments, timed in turn in one process: the formula's run parses the text,
// checks the segment by f' and evaluates the program where J's run calls J.
#include "companion/TableOutput.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kSegments = 10'000;
constexpr int kPairs = 7;

std::vector<std::string> Lines(bool asFormula) {
    std::mt19937_64 random(20261224);
    std::uniform_real_distribution<double> left(0.44, 3);
    std::uniform_real_distribution<double> length(0.01, 0.5);
    std::vector<std::string> lines;
    for (int i = 0; i < kSegments; ++i) {
        const double a = left(random);
        char line[96];
        std::snprintf(line, sizeof line, "%.6f\t%.6f%s", a, a + length(random),
                      asFormula ? "\t\tu^5 - (2/3)u^3 - 3u +6" : "");
        lines.emplace_back(line);
    }
    return lines;
}

double SweepSeconds(const std::vector<std::string>& lines) {
    std::ostringstream out;
    const auto start = std::chrono::steady_clock::now();
    int number = 0;
    for (const std::string& line : lines)
        korvane::PrintSweepLine(out, ++number, line, {}, '.');
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main() {
    const std::vector<std::string> onJ = Lines(false);
    const std::vector<std::string> asFormula = Lines(true);
    std::vector<double> ratios;
    for (int pair = 0; pair < kPairs; ++pair) {
        const double j = SweepSeconds(onJ);
        const double formula = SweepSeconds(asFormula);
        ratios.push_back(formula / j);
        std::printf("pair %d: J %.3f s, formula %.3f s, ratio %.2f\n", pair + 1, j, formula,
                    formula / j);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("median ratio of %d pairs: %.2f (goal: at most 3)\n", kPairs, ratios[kPairs / 2]);
}
