// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "methods/MethodObserver.h"
#include "methods/Objective.h"
#include "platform/FloatingPoint.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace korvane {

// The methods as every output shows them: the window's table, the companion's table, traces,
// CSV and plots all read this one description. The four of the window's columns, and the
// Fibonacci method, a fifth column beside them that a run computes only when asked.

// One method routine: step counter, a, b -> the point taken for the minimiser. The run calls it
// with the floating-point flags just cleared.
using MethodRoutine = double (*)(std::int32_t& steps, double a, double b, platform::FlagsCleared);

// The same routine, counting its evaluations and keeping its end as its observed form tells them.
using CountedMethodRoutine = double (*)(std::int32_t& steps, double a, double b,
                                        platform::FlagsCleared, MethodTally& tally);

// The same routine in its form that tells an observer what it does.
using ObservedMethodRoutine = double (*)(std::int32_t& steps, double a, double b,
                                         MethodObserver& observer);

// The same search on a student's function with its Eps and delta; the observer may be null.
using VariantMethodRoutine = double (*)(std::int32_t& steps, double a, double b, Objective& f,
                                        const MethodParams& params, MethodObserver* observer);

// The words for one way in which a method ends.
struct EndWords {
    MethodEnd end;
    const char* text;
};

struct PlotColour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

struct MethodDescription {
    int column;         // the result column that the method fills
    const char* header; // that column's header, the method's name
    MethodRoutine plain;
    CountedMethodRoutine counted;
    ObservedMethodRoutine observed;
    VariantMethodRoutine variant;
    std::span<const EndWords> ends; // every end the method can reach
    PlotColour colour;
};

// The window's four methods in the order in which a run calls them, the order of their columns.
std::span<const MethodDescription, 4> Methods();

// The Fibonacci method, the fifth column.
const MethodDescription& FibonacciMethod();

// The methods of a run, in the order it calls them: the four, and with fibonacci the fifth.
std::span<const MethodDescription> RunMethods(bool fibonacci);

// The words of an end of the method, as J's run says them; empty for an end it does not reach.
const char* EndText(const MethodDescription& method, MethodEnd end);

// The same words for a run on the function named by symbol.
std::string EndText(const MethodDescription& method, MethodEnd end, FunctionSymbol symbol);

// Words written for J, said of the function named by symbol: a student's function is f.
std::string WithFunctionSymbol(std::string_view text, FunctionSymbol symbol);

} // namespace korvane
