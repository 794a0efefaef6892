// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/MethodTable.h"

#include "methods/UFibonacci.h"
#include "methods/UGoldenSection.h"
#include "methods/UNewtonMethod.h"
#include "methods/UParabolas.h"
#include "methods/USegmentDivision.h"

#include <array>

namespace korvane {

namespace {

constexpr const char* kEvaluationLimitText = "достигнут предел вычислений";

constexpr EndWords kHalvingEnds[] = {
    {MethodEnd::ShorterThanEps, "b - a < Eps"},
    {MethodEnd::SegmentUnchanged, "шаг не изменил отрезок"},
    {MethodEnd::TrialPointsCoincide, "δ меньше шага чисел double у середины отрезка"},
    {MethodEnd::EvaluationLimit, kEvaluationLimitText}};
constexpr EndWords kGoldenEnds[] = {{MethodEnd::ShorterThanEps, "b - a < Eps"},
                                    {MethodEnd::SegmentUnchanged, "шаг не изменил отрезок"},
                                    {MethodEnd::EvaluationLimit, kEvaluationLimitText}};
constexpr EndWords kParabolaEnds[] = {{MethodEnd::ShorterThanEps, "x3 - x1 < Eps"},
                                      {MethodEnd::NeighboursNotLower, "ни один сосед x2 не ниже"},
                                      {MethodEnd::PointsUnchanged, "шаг не сдвинул ни одной точки"},
                                      {MethodEnd::StepLimit, "предел шагов"},
                                      {MethodEnd::EvaluationLimit, kEvaluationLimitText},
                                      {MethodEnd::MinimumAtSegmentEnd, "минимум на конце отрезка"}};
constexpr EndWords kNewtonEnds[] = {{MethodEnd::SlopeSmall, "|J'(u)| <= Eps"},
                                    {MethodEnd::NearRightEnd, "b - u <= Eps"},
                                    {MethodEnd::NearLeftEnd, "u - a <= Eps"},
                                    {MethodEnd::EvaluationLimit, kEvaluationLimitText}};
constexpr EndWords kFibonacciEnds[] = {{MethodEnd::LevelsDone, "пройдены все уровни до m = 2"},
                                       {MethodEnd::ShorterThanEps, "b - a < Eps"},
                                       {MethodEnd::EvaluationLimit, kEvaluationLimitText}};

// the window's four, then the fifth
const std::array<MethodDescription, 5> kMethods = {{
    {1,
     "Метод деления отрезка пополам",
     SegmentDivision,
     SegmentDivision,
     SegmentDivision,
     SegmentDivision,
     kHalvingEnds,
     {31, 119, 180}},
    {2,
     "Метод \"золотого сечения\"",
     GoldenSection,
     GoldenSection,
     GoldenSection,
     GoldenSection,
     kGoldenEnds,
     {255, 127, 14}},
    {3, "Метод парабол", Parabolas, Parabolas, Parabolas, Parabolas, kParabolaEnds, {44, 160, 44}},
    {4,
     "Метод Ньютона",
     NewtonMethod,
     NewtonMethod,
     NewtonMethod,
     NewtonMethod,
     kNewtonEnds,
     {214, 39, 40}},
    {5,
     "Метод Фибоначчи",
     FibonacciSearch,
     FibonacciSearch,
     FibonacciSearch,
     FibonacciSearch,
     kFibonacciEnds,
     {148, 103, 189}},
}};

} // namespace

std::span<const MethodDescription, 4> Methods() {
    return std::span(kMethods).first<4>();
}

const MethodDescription& FibonacciMethod() {
    return kMethods[4];
}

std::span<const MethodDescription> RunMethods(bool fibonacci) {
    return std::span(kMethods).first(fibonacci ? 5 : 4);
}

const char* EndText(const MethodDescription& method, MethodEnd end) {
    for (const EndWords& words : method.ends)
        if (words.end == end)
            return words.text;
    return "";
}

std::string EndText(const MethodDescription& method, MethodEnd end, FunctionSymbol symbol) {
    return WithFunctionSymbol(EndText(method, end), symbol);
}

std::string WithFunctionSymbol(std::string_view text, FunctionSymbol symbol) {
    std::string said(text);
    // the words are Russian and the formulas Latin: the only J in them is the function's name
    if (symbol == FunctionSymbol::F)
        for (char& c : said)
            if (c == 'J')
                c = 'f';
    return said;
}

} // namespace korvane
