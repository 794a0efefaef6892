// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formula/DerivativeCheck.h"
#include "run/USearchRun.h"

#include <optional>
#include <string>

namespace korvane {

// A student's variant of the search: their own function, Eps and δ on the segment they typed.
// Without a function it is J's own run, exactly as the button makes it, with Eps and δ as given.

inline constexpr const char* kMessageEpsTooSmall = "Eps должно быть не меньше 1E-12";
inline constexpr const char* kMessageDeltaNotBelowEps = "δ должно быть меньше Eps";
inline constexpr const char* kMessageDeltaNotPositive = "δ должно быть больше нуля";

// The smallest Eps a variant takes: the extended value nearest 10^-12.
inline constexpr long double kSmallestEps = 1e-12L;

struct VariantTexts {
    // the formula as typed; none for J's own run, J's text included
    std::optional<std::string> function{};
    // blank: 0.01, read as J's Eps
    std::string eps{};
    // blank: Eps/10, or 0.001 with J's Eps
    std::string delta{};
    // run the methods where the function does not look unimodal, continuous or defined
    bool anyway = false;
};

// Eps and δ from their texts, read with the syntax and separator of the segment's ends: Eps kept
// as the extended value nearest its text, δ rounded to double. The message where one is
// unusable.
struct ReadParams {
    std::optional<MethodParams> params;
    std::optional<std::string> message;
};
ReadParams ReadMethodParams(const std::string& eps, const std::string& delta, char separator);

// Eps or δ as a report line writes it: the shortest text that reads back as its double.
std::string ParameterText(long double value, char separator);

// The report's lines of a formula's check by its samples of f and f′.
platform::StringList FormulaReport(const std::string& formulaText, Segment segment,
                                   const DerivativeCheck& check, const MethodParams& params,
                                   char separator);

// "Eps = 0,001, δ = 0,0001"
std::string ParametersLine(const MethodParams& params, char separator);

// The run on the four things of SearchRunIO. A formula's run checks the segment by f′, runs the
// methods even where that check fails if asked to, and lets each method fail on its own.
RunResult VariantRun(const SearchRunIO& io, const VariantTexts& variant);

} // namespace korvane
