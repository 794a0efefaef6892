// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/MethodTable.h"

#include "methods/UBrent.h"
#include "methods/UFibonacci.h"
#include "methods/UGoldenSection.h"
#include "methods/UNewtonMethod.h"
#include "methods/UParabolas.h"
#include "methods/USegmentDivision.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace korvane {

namespace {

// Holds one constant description per method and hands out views of it, so that headers, routines,
// end words and colours come from a single array. Each row names one routine four times, and the
// pointer type of the field picks the overload. The array order is the call order and the column
// order, and the views are cut from it by position, so the Fibonacci row must stay last. Words are
// written for J and renamed only when asked for another function.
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
                                    {MethodEnd::ShorterThanEps, "hi - lo < Eps"},
                                    {MethodEnd::MinimumAtSegmentEnd, "минимум на конце отрезка"},
                                    {MethodEnd::PointsUnchanged, "шаг не изменил u"},
                                    {MethodEnd::EvaluationLimit, kEvaluationLimitText}};
constexpr EndWords kFibonacciEnds[] = {{MethodEnd::LevelsDone, "пройдены все уровни до m = 2"},
                                       {MethodEnd::ShorterThanEps, "b - a < Eps"},
                                       {MethodEnd::EvaluationLimit, kEvaluationLimitText}};
constexpr EndWords kBrentEnds[] = {{MethodEnd::ShorterThanEps, "b - a < Eps"},
                                   {MethodEnd::SegmentUnchanged, "шаг не изменил отрезок"},
                                   {MethodEnd::EvaluationLimit, kEvaluationLimitText}};

// The values a method holds, in the order of the study window's columns; a role that a method
// has beyond its list gets a column after them.
constexpr ValueRole kSegmentRoles[] = {ValueRole::A,   ValueRole::B,  ValueRole::X1,
                                       ValueRole::FX1, ValueRole::X2, ValueRole::FX2};
// A parabola step compares the function at the points it started from, then moves them: the
// values come first and the points after the step last, in the order the step has them.
constexpr ValueRole kParabolaRoles[] = {ValueRole::FX1,
                                        ValueRole::FX2,
                                        ValueRole::FX3,
                                        ValueRole::D1,
                                        ValueRole::D2,
                                        ValueRole::Vertex,
                                        ValueRole::FVertex,
                                        ValueRole::FLeftNeighbour,
                                        ValueRole::FRightNeighbour,
                                        ValueRole::Golden,
                                        ValueRole::FGolden,
                                        ValueRole::FHalfEpsLeft,
                                        ValueRole::FHalfEpsRight,
                                        ValueRole::X1,
                                        ValueRole::X2,
                                        ValueRole::X3,
                                        ValueRole::SkipTo};
// The Fibonacci method's level first: the fractions of its trial points follow from it.
constexpr ValueRole kFibonacciRoles[] = {ValueRole::Level, ValueRole::A,   ValueRole::B,
                                         ValueRole::X1,    ValueRole::FX1, ValueRole::X2,
                                         ValueRole::FX2};
// On a student's function, the slopes beside uₖ of a stop test and the bracket after the step.
constexpr ValueRole kNewtonRoles[] = {
    ValueRole::A,           ValueRole::B,          ValueRole::X1,        ValueRole::FX1,
    ValueRole::X2,          ValueRole::FX2,        ValueRole::Iterate,   ValueRole::Slope,
    ValueRole::SlopeLeft,   ValueRole::SlopeRight, ValueRole::Curvature, ValueRole::BracketLow,
    ValueRole::BracketHigh, ValueRole::NextIterate};
// Brent's segment, the point the step evaluated, then the best three after the step.
constexpr ValueRole kBrentRoles[] = {ValueRole::A,       ValueRole::B,       ValueRole::BrentU,
                                     ValueRole::FBrentU, ValueRole::BrentX,  ValueRole::FBrentX,
                                     ValueRole::BrentW,  ValueRole::FBrentW, ValueRole::BrentV,
                                     ValueRole::FBrentV};

constexpr const char* kParabolaValueTip =
    "J в точке, с которой шаг начался; точки после шага — в столбцах x1, x2, x3";
constexpr const char* kParabolaPointTip = "точка после шага";
constexpr RoleWords kParabolaTips[] = {
    {ValueRole::FX1, kParabolaValueTip},
    {ValueRole::FX2, kParabolaValueTip},
    {ValueRole::FX3, kParabolaValueTip},
    {ValueRole::X1, kParabolaPointTip},
    {ValueRole::X2, kParabolaPointTip},
    {ValueRole::X3, kParabolaPointTip},
    {ValueRole::D1, "d1 = J(x1) − J(x2) последней проверки начального поиска; в основном цикле не "
                    "меняется"},
    {ValueRole::D2, "d2 = J(x3) − J(x2) последней проверки начального поиска; в основном цикле не "
                    "меняется"},
    {ValueRole::Vertex, "v — вершина параболы по x1, x2, x3 с d1, d2 начального поиска"},
    {ValueRole::SkipTo, "x2 после сдвигов без проверки"}};
// On a variant each step takes d1 and d2 of the points it starts from.
constexpr RoleWords kParabolaVariantTips[] = {
    {ValueRole::D1, "d1 = J(x1) − J(x2) точек, с которых шаг начался"},
    {ValueRole::D2, "d2 = J(x3) − J(x2) точек, с которых шаг начался"},
    {ValueRole::Vertex, "v — вершина параболы через x1, x2, x3"},
    {ValueRole::Golden, "w — точка золотого сечения большей из частей [x1; x2] и [x2; x3], взятая "
                        "вместо непригодной вершины"}};

constexpr RoleWords kBrentTips[] = {
    {ValueRole::A, "a — левый конец отрезка после шага: минимум лежит в [a; b]"},
    {ValueRole::B, "b — правый конец отрезка после шага"},
    {ValueRole::BrentU, "u — точка, которую шаг вычислил: вершина параболы через x, w, v (правило "
                        "«парабола») или точка золотого сечения большей части [a; b] от x"},
    {ValueRole::BrentX, "x — лучшая точка после шага, с наименьшим J; итог метода"},
    {ValueRole::BrentW, "w — вторая лучшая точка после шага"},
    {ValueRole::BrentV, "v — точка, которую w занимала до неё"}};

constexpr const char* kSegmentLength = "L = b − a";
constexpr const char* kSegmentLengthTip = "L = b − a: длина отрезка";

// two evaluations a step, each taking L − δ to its half, down to Eps − δ
double HalvingEvaluations(double length, double eps, double delta) {
    return 2 * std::max(0.0, std::log2((length - delta) / (eps - delta)));
}

// two at the start, then one a step, each taking L to L/φ
double GoldenEvaluations(double length, double eps, double) {
    return 2 + std::max(0.0, std::log(length / eps) / std::log(std::numbers::phi));
}

// one a step, N of them for the least N with F_N·(Eps − δ) ≥ L, where F_N ≈ φ^(N+1)/√5
double FibonacciEvaluations(double length, double eps, double delta) {
    return std::max(
        0.0, std::log(std::sqrt(5.0) * length / (eps - delta)) / std::log(std::numbers::phi) - 1);
}

// The theories as the program runs the methods. Halving makes two evaluations a step and takes
// L to (L + δ)/2; the golden section one evaluation a step, L to βL; the parabola method, once
// x2 = x3, halves x3 - x1 every step and has no order of its error; Newton's method has order 2
// near a simple minimum; the Fibonacci method's N steps take L to L/F_N. Brent's golden steps
// alone shrink L as the golden section does, by β an evaluation; its parabolic steps converge
// superlinearly near a smooth minimum, with no factor of their own. Its count has no bound of
// the golden section's kind: a step of Eps/4 beside x may shrink L by little.
const std::array<MethodDescription, kMethodCount>& Cards() {
    static const std::array<MethodDescription, kMethodCount> kCards = {{
        {MethodId::Halving,
         1,
         "Метод деления отрезка пополам",
         "деление-пополам",
         SegmentDivision,
         SegmentDivision,
         SegmentDivision,
         SegmentDivision,
         kHalvingEnds,
         {31, 119, 180},
         kSegmentRoles,
         {},
         {},
         kSegmentLength,
         kSegmentLengthTip,
         RateMeasure::LengthPerEvaluation,
         "1/√2 ≈ ",
         1 / std::sqrt(2.0),
         false,
         {"2·log₂((L − δ)/(Eps − δ))", HalvingEvaluations},
         StepDrawing::OwnTrialPoints,
         "",
         false,
         std::nullopt,
         nullptr},
        {MethodId::Golden,
         2,
         "Метод \"золотого сечения\"",
         "золотое-сечение",
         GoldenSection,
         GoldenSection,
         GoldenSection,
         GoldenSection,
         kGoldenEnds,
         {255, 127, 14},
         kSegmentRoles,
         {},
         {},
         kSegmentLength,
         kSegmentLengthTip,
         RateMeasure::LengthPerEvaluation,
         "(√5 − 1)/2 ≈ ",
         (std::sqrt(5.0) - 1) / 2,
         false,
         {"2 + log_φ(L/Eps)", GoldenEvaluations},
         StepDrawing::ComparedPoints,
         "",
         false,
         std::nullopt,
         nullptr},
        {MethodId::Parabola,
         3,
         "Метод парабол",
         "параболы",
         Parabolas,
         Parabolas,
         Parabolas,
         Parabolas,
         kParabolaEnds,
         {44, 160, 44},
         kParabolaRoles,
         kParabolaTips,
         kParabolaVariantTips,
         "L = x3 − x1",
         "L = x3 − x1 после шага",
         RateMeasure::LengthPerStepAtX2EqX3,
         "1/2 за шаг при x2 = x3",
         0,
         false,
         {nullptr, nullptr},
         StepDrawing::Parabola,
         // the parabola method keeps the differences of its start-up through its main loop
         "парабола по d1, d2 начального поиска",
         false,
         // on a variant, successive parabolas through the current points: superlinear
         RateMeasure::ErrorOrderOverRun,
         "порядок ≈ 1,32 у простого минимума",
         // on a variant each step takes the parabola through the points it starts from
         "парабола через x1, x2, x3"},
        {MethodId::Newton,
         4,
         "Метод Ньютона",
         "ньютон",
         NewtonMethod,
         NewtonMethod,
         NewtonMethod,
         NewtonMethod,
         kNewtonEnds,
         {214, 39, 40},
         kNewtonRoles,
         {},
         {},
         kSegmentLength,
         "L = b − a: длина отрезка после сокращений",
         RateMeasure::ErrorOrder,
         "порядок 2 у простого минимума",
         0,
         false,
         {nullptr, nullptr},
         StepDrawing::Newton,
         "модель Ньютона",
         // Newton's iteration keeps no segment of its own: the reduced one only bounds it
         true,
         std::nullopt,
         nullptr,
         nullptr,
         // on a variant its iterates are held in a bracket
         "L = hi − lo",
         "L = hi − lo: длина отрезка [lo; hi] после шага"},
        {MethodId::Fibonacci,
         5,
         "Метод Фибоначчи",
         "фибоначчи",
         FibonacciSearch,
         FibonacciSearch,
         FibonacciSearch,
         FibonacciSearch,
         kFibonacciEnds,
         {148, 103, 189},
         kFibonacciRoles,
         {},
         {},
         kSegmentLength,
         kSegmentLengthTip,
         RateMeasure::LengthOverRun,
         "1/F_N за прогон (+ δ/L)",
         0,
         true,
         {"log_φ(√5·L/(Eps − δ)) − 1", FibonacciEvaluations},
         StepDrawing::KeptOrPlacedPoints,
         "",
         false,
         std::nullopt,
         nullptr},
        {MethodId::Brent,
         6,
         "Метод Брента",
         "брент",
         BrentSearch,
         BrentSearch,
         BrentSearch,
         BrentSearch,
         kBrentEnds,
         {140, 86, 75},
         kBrentRoles,
         kBrentTips,
         {},
         kSegmentLength,
         kSegmentLengthTip,
         RateMeasure::LengthPerEvaluation,
         "сверхлинейно у парабол; золотой шаг (√5 − 1)/2 ≈ ",
         (std::sqrt(5.0) - 1) / 2,
         false,
         {nullptr, nullptr},
         StepDrawing::Brent,
         "парабола через x, w, v",
         false},
    }};
    return kCards;
}

} // namespace

std::string MethodDescription::TheoryText(char separator) const {
    std::string text = theory;
    if (theoryFactor != 0) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.3f", theoryFactor);
        for (char* c = buffer; *c != 0; ++c)
            text += *c == '.' ? separator : *c;
    }
    return text;
}

std::span<const MethodDescription, kMethodCount> AllMethods() {
    return Cards();
}

const MethodDescription& MethodCard(MethodId id) {
    return Cards()[static_cast<std::size_t>(id)];
}

MethodRange::Iterator MethodRange::begin() const {
    const auto& cards = Cards();
    return {cards.data(), cards.data() + cards.size(), set_};
}

MethodRange::Iterator MethodRange::end() const {
    const auto& cards = Cards();
    return {cards.data() + cards.size(), cards.data() + cards.size(), set_};
}

std::size_t MethodRange::size() const {
    return static_cast<std::size_t>(std::distance(begin(), end()));
}

const MethodDescription& MethodRange::back() const {
    const MethodDescription* last = nullptr;
    for (const MethodDescription& method : *this)
        last = &method;
    return *last;
}

MethodRange RunMethods(MethodSet methods) {
    return MethodRange(methods);
}

const char* EndText(const MethodDescription& method, MethodEnd end) {
    for (const EndWords& words : method.ends)
        if (words.end == end)
            return words.text;
    // Empty rather than null, because the overload below builds a string from it.
    return "";
}

std::string EndText(const MethodDescription& method, MethodEnd end, FunctionSymbol symbol) {
    return WithFunctionSymbol(EndText(method, end), symbol);
}

// For f, "|J'(u)| <= Eps" becomes "|f'(u)| <= Eps"; one byte replaces one byte, so the length
// stays. For J the text comes back unchanged.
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
