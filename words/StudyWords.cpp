// SPDX-License-Identifier: GPL-3.0-or-later
#include "words/StudyWords.h"

#include "run/MethodTable.h"
#include "words/TeachingText.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace korvane {

namespace {

// The exponent of the short form, written in superscripts: "⁻⁶".
std::string Superscript(int exponent) {
    static const char* const kDigits[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    // The sign is taken off before the digits are spelled, because the loop subtracts '0' from
    // each character and a minus would index outside the table. -12 gives the digits 1 and 2 and
    // the text ⁻¹².
    std::string digits = std::to_string(std::abs(exponent));
    std::string text = exponent < 0 ? "⁻" : "";
    for (const char digit : digits)
        text += kDigits[digit - '0'];
    return text;
}

// The digits with their trailing zeros and a bare point dropped, the point as the separator.
std::string Trimmed(std::string digits, char separator) {
    // Zeros are dropped only where there is a point: 0.440000 becomes 0,44, while 100000 has none
    // and keeps the zeros that are part of its value.
    const std::size_t point = digits.find('.');
    if (point != std::string::npos) {
        const std::size_t last = digits.find_last_not_of('0');
        // Where the last character other than a zero is the point itself, the point goes too, so
        // 1.00000 becomes 1.
        digits.erase(last == point ? point : last + 1);
        if (point < digits.size())
            digits[point] = separator;
    }
    return digits;
}

// Words a rule for the function J; StudyRuleText then puts in the symbol asked for. Where a text
// has a colon, the condition stands before it and what follows from it after. The views refer to
// string literals and stay valid after the return. JRuleText in TeachingText.cpp words the same
// rules for the trace, so a new rule needs an entry in both.
std::string_view JRuleWords(Rule rule) {
    switch (rule) {
    case Rule::HalvingKeepLeft:
        return "J(x2) > J(x1): b := x2";
    case Rule::HalvingKeepRight:
        return "J(x2) < J(x1): a := x1";
    case Rule::HalvingKeepInner:
        return "J(x2) = J(x1): a := x1, b := x2";
    // With x1 < x2 and a unimodal J, a lower value at x1 means that the minimiser cannot lie to
    // the right of x2, so b moves there. KeepRight is the mirror case.
    case Rule::KeepLeft:
        return "J(x1) < J(x2): b := x2";
    case Rule::KeepRight:
        return "J(x1) > J(x2): a := x1";
    case Rule::TieKeepInner:
        return "J(x1) = J(x2): a := x1, b := x2";
    case Rule::TieKeepLeft:
        return "J(x1) = J(x2): b := x2";
    case Rule::StartUpHolds:
        return "d1 ≥ 0, d2 ≥ 0: проверка выполнена";
    case Rule::StartUpAtBound:
        return "x2 > x3 − Eps: начальный поиск окончен";
    // This equality is one of double arithmetic: for a large x2, adding Eps rounds back to x2.
    // Near 1e17 neighbouring doubles are 16 apart, so an Eps of 0.001 is lost.
    case Rule::StartUpStalled:
        return "x2 + Eps = x2: начальный поиск окончен";
    case Rule::StartUpMove:
        return "d1 < 0 или d2 < 0: x2 := x2 + Eps";
    case Rule::StartUpSkip:
        return "J не вычисляется: ни одна проверка не может выполниться";
    case Rule::VertexLower:
        return "v < x2, J(v) < J(x2): x2 := v, x3 := v";
    case Rule::VertexHigher:
        return "v < x2, J(v) > J(x2): x1 := v";
    case Rule::VertexTieLeftHigher:
        return "v < x2, J(v) = J(x2), J(x1) > J(x2): x2 := v";
    case Rule::VertexTieRightLower:
        return "v < x2, J(v) = J(x2), J(x2) > J(x3): x1 := v";
    case Rule::VertexTieNoChange:
        return "v < x2, J(v) = J(x2): ни одна точка не меняется";
    case Rule::LeftNeighbourLower:
        return "v ≥ x2, J(x2 − Eps) < J(x2): x2 := x2 − Eps";
    case Rule::RightNeighbourLower:
        return "v ≥ x2, J(x2 + Eps) < J(x2): x2 := x2 + Eps";
    case Rule::NeighboursNotLower:
        return "v ≥ x2: ни один сосед x2 не ниже";
    case Rule::StartUpLeft:
        return "J(x1) < J(x2): x3 := x2";
    case Rule::StartUpRight:
        return "J(x2) > J(x3): x1 := x2";
    case Rule::StartUpShort:
        return "x3 − x1 < Eps: u := x1 или x3, где J ниже";
    // The assignments are read from left to right: x3 takes the old x2 before x2 becomes v. From
    // 0, 1, 2 with v = 0.5 the triple becomes 0, 0.5, 1, its lowest point still in the middle.
    case Rule::VertexLeftLower:
        return "v < x2, J(v) < J(x2): x3 := x2, x2 := v";
    case Rule::VertexLeftHigher:
        return "v < x2, J(v) ≥ J(x2): x1 := v";
    case Rule::VertexRightLower:
        return "v > x2, J(v) < J(x2): x1 := x2, x2 := v";
    case Rule::VertexRightHigher:
        return "v > x2, J(v) ≥ J(x2): x3 := v";
    case Rule::GoldenLeftLower:
        return "вершина непригодна: золотое сечение; w < x2, J(w) < J(x2): x3 := x2, x2 := w";
    case Rule::GoldenLeftHigher:
        return "вершина непригодна: золотое сечение; w < x2, J(w) ≥ J(x2): x1 := w";
    case Rule::GoldenRightLower:
        return "вершина непригодна: золотое сечение; w > x2, J(w) < J(x2): x1 := x2, x2 := w";
    case Rule::GoldenRightHigher:
        return "вершина непригодна: золотое сечение; w > x2, J(w) ≥ J(x2): x3 := w";
    case Rule::HalfEpsLeftLower:
        return "|v − x2| < Eps/2, J(x2 − Eps/2) < J(x2): x3 := x2, x2 := x2 − Eps/2";
    case Rule::HalfEpsRightLower:
        return "|v − x2| < Eps/2, J(x2 + Eps/2) < J(x2): x1 := x2, x2 := x2 + Eps/2";
    case Rule::HalfEpsNotLower:
        return "|v − x2| < Eps/2: ни один сосед x2 на Eps/2 не ниже";
    case Rule::SlopeSmall:
        return "|J′(u)| ≤ Eps";
    case Rule::NearRightEnd:
        return "b − u ≤ Eps";
    case Rule::NearLeftEnd:
        return "u − a ≤ Eps";
    case Rule::NewtonStep:
        return "uₖ₊₁ := uₖ − J′(uₖ) / J″(uₖ)";
    case Rule::BrentParabola:
        return "парабола";
    case Rule::BrentGolden:
        return "золотое сечение";
    // A small slope alone also occurs at a maximum. A slope not above zero to the left of u and
    // not below zero to its right is the sign pattern of a minimum.
    case Rule::SlopeSmallConfirmed:
        return "|J′(u)| ≤ Eps, J′(u − Eps/2) ≤ 0 ≤ J′(u + Eps/2): минимум подтверждён";
    case Rule::SlopeSmallUnconfirmed:
        return "|J′(u)| ≤ Eps, но J′(u − Eps/2) > 0 или J′(u + Eps/2) < 0: не минимум, сдвиг "
               "[lo; hi]";
    case Rule::BracketMidpoint:
        return "J″ ≤ 0 или шаг за [lo; hi]: середина";
    case Rule::BracketShort:
        return "hi − lo < Eps: u := (lo + hi)/2";
    // A positive slope at hi, with lo still at a, says that J falls towards a, so the end itself
    // is taken and not the middle of the bracket. The next case mirrors this one.
    case Rule::BracketAtLeftEnd:
        return "hi − lo < Eps, lo = a, J′(hi) > 0: u := a";
    case Rule::BracketAtRightEnd:
        return "hi − lo < Eps, hi = b, J′(lo) < 0: u := b";
    }
    return "";
}

// The names of a value in J's run: in the table, and in the CSV export.
std::pair<std::string_view, std::string_view> JRoleNames(ValueRole role) {
    // StudyRoleText takes the first half of a pair and StudyRoleField the second, which is kept in
    // ASCII. Names are not unique: Vertex and BrentV are both v, Golden and BrentW both w, so a
    // role cannot be told from its name alone.
    switch (role) {
    case ValueRole::A:
        return {"a", "a"};
    case ValueRole::B:
        return {"b", "b"};
    case ValueRole::X1:
        return {"x1", "x1"};
    case ValueRole::X2:
    case ValueRole::SkipFrom:
        return {"x2", "x2"};
    case ValueRole::X3:
        return {"x3", "x3"};
    case ValueRole::FX1:
        return {"J(x1)", "J(x1)"};
    case ValueRole::FX2:
        return {"J(x2)", "J(x2)"};
    case ValueRole::FX3:
        return {"J(x3)", "J(x3)"};
    case ValueRole::D1:
        return {"d1", "d1"};
    case ValueRole::D2:
        return {"d2", "d2"};
    case ValueRole::Vertex:
        return {"v", "v"};
    case ValueRole::FVertex:
        return {"J(v)", "J(v)"};
    case ValueRole::FLeftNeighbour:
        return {"J(x2 − Eps)", "J(x2-Eps)"};
    case ValueRole::FRightNeighbour:
        return {"J(x2 + Eps)", "J(x2+Eps)"};
    case ValueRole::Iterate:
        return {"uₖ", "u_k"};
    case ValueRole::Slope:
        return {"J′(uₖ)", "J'(u_k)"};
    case ValueRole::Curvature:
        return {"J″(uₖ)", "J''(u_k)"};
    case ValueRole::NextIterate:
        return {"uₖ₊₁", "u_k+1"};
    case ValueRole::SkipTo:
        return {"x2 после сдвигов", "x2'"};
    case ValueRole::Level:
        return {"m", "m"};
    case ValueRole::BrentU:
        return {"u", "u"};
    case ValueRole::BrentX:
        return {"x", "x"};
    case ValueRole::BrentW:
        return {"w", "w"};
    case ValueRole::BrentV:
        return {"v", "v"};
    case ValueRole::FBrentU:
        return {"J(u)", "J(u)"};
    case ValueRole::FBrentX:
        return {"J(x)", "J(x)"};
    case ValueRole::FBrentW:
        return {"J(w)", "J(w)"};
    case ValueRole::FBrentV:
        return {"J(v)", "J(v)"};
    case ValueRole::SlopeLeft:
        return {"J′(uₖ − Eps/2)", "J'(u_k-Eps/2)"};
    case ValueRole::SlopeRight:
        return {"J′(uₖ + Eps/2)", "J'(u_k+Eps/2)"};
    case ValueRole::BracketLow:
        return {"lo", "lo"};
    case ValueRole::BracketHigh:
        return {"hi", "hi"};
    case ValueRole::Golden:
        return {"w", "w"};
    case ValueRole::FGolden:
        return {"J(w)", "J(w)"};
    case ValueRole::FHalfEpsLeft:
        return {"J(x2 − Eps/2)", "J(x2-Eps/2)"};
    case ValueRole::FHalfEpsRight:
        return {"J(x2 + Eps/2)", "J(x2+Eps/2)"};
    }
    return {"", ""};
}

// "показаны 2600 из 500000 итераций": the count drawn, of total things named in the genitive.
std::string ShownText(std::size_t shown, std::size_t total, std::string_view ofOne,
                      std::string_view ofMany) {
    // The verb follows the count drawn and the noun follows the total. After "из" the noun is
    // genitive, where few and many share a form, so ofMany is passed for both: "из 21 итерации",
    // but "из 22 итераций".
    return CountWord(static_cast<std::int64_t>(shown), "показана", "показаны", "показаны") + " " +
           std::to_string(shown) + " из " + std::to_string(total) + " " +
           CountWord(static_cast<std::int64_t>(total), ofOne, ofMany, ofMany);
}

} // namespace

std::string CountWord(std::int64_t n, std::string_view one, std::string_view few,
                      std::string_view many) {
    const std::int64_t lastTwo = (n < 0 ? -n : n) % 100;
    const std::int64_t last = lastTwo % 10;
    // This has to come before the tests of the last digit: 111 ends in 1, but its last two digits
    // are 11, so it takes many, while 121 goes on and takes one.
    if (lastTwo >= 11 && lastTwo <= 14)
        return std::string(many);
    if (last == 1)
        return std::string(one);
    if (last >= 2 && last <= 4)
        return std::string(few);
    return std::string(many);
}

// Formats first in scientific form to learn the exponent, then again in fixed form where that
// exponent is from -4 to 5. NaN, the infinities and zero are answered before that. Negative zero
// compares equal to 0 and so loses its sign.
std::string ShortNumber(double value, char separator, int digits) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-∞" : "∞";
    if (value == 0)
        return "0";
    // the exponent after rounding to the digits decides the form: 999999,7 is 1·10⁶
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, value);
    const std::string scientific = buffer;
    const std::size_t e = scientific.find('e');
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    if (exponent >= -4 && exponent < 6) {
        // The count of decimals makes up for the exponent, so that the significant digits stay the
        // same. At six digits, 0.44 has exponent -1 and is printed with 6 decimals as 0.440000,
        // while 123456 has exponent 5 and gets none.
        std::snprintf(buffer, sizeof buffer, "%.*f", digits - 1 - exponent, value);
        return Trimmed(buffer, separator);
    }
    // The mantissa is trimmed like a fixed number, so 4.50000e-06 becomes 4,5·10⁻⁶ with a comma as
    // the separator. A mantissa of 1 is kept: a million reads 1·10⁶.
    return Trimmed(scientific.substr(0, e), separator) + "·10" + Superscript(exponent);
}

std::string FullNumber(double value, char separator) {
    std::string text = ExactText(value);
    for (char& c : text)
        if (c == '.')
            c = separator;
    return text;
}

std::string StudyPhaseText(Phase phase, std::int64_t number) {
    const std::string count = std::to_string(number);
    switch (phase) {
    case Phase::Start:
        return "начало";
    case Phase::Reduction:
        return "сокращение " + count;
    case Phase::StartUpTest:
        // After "после" the noun is genitive, where few and many share a form. StartUpSkip below
        // counts in the nominative and needs all three.
        return "проверка после " + count + " " + CountWord(number, "сдвига", "сдвигов", "сдвигов");
    case Phase::StartUpSkip:
        return count + " " + CountWord(number, "сдвиг", "сдвига", "сдвигов");
    case Phase::StartUpNarrowing:
        return "проверка тройки " + count;
    case Phase::Step:
        return "шаг " + count;
    case Phase::StopTest:
        return "остановка";
    case Phase::StopCheck:
        return "проверка остановки";
    }
    return "";
}

std::string StudyLeftOutText(std::size_t leftOut) {
    const auto n = static_cast<std::int64_t>(leftOut);
    return "… ещё " + std::to_string(leftOut) + " " + CountWord(n, "сдвиг", "сдвига", "сдвигов") +
           " x2 на Eps …";
}

std::string StudyShownText(std::size_t shown, std::size_t total) {
    return ShownText(shown, total, "итерации", "итераций");
}

std::string StudyShownPointsText(std::size_t shown, std::size_t total) {
    return ShownText(shown, total, "точки", "точек");
}

std::string CompareShortenedText(std::size_t atEnds) {
    const std::string ends = std::to_string(atEnds);
    // twice the ends, an even count, always "строк"
    return "Таблица сокращена: где у метода больше " + std::to_string(2 * atEnds) +
           " строк, показаны первые " + ends + " и последние " + ends +
           "; все строки — в таблице окна «Сравнение по Eps» и в korvane-table --compare-eps.";
}

std::string StudyProgressText(const MethodDescription* method, std::int64_t evaluations) {
    if (!method)
        return "Поиск…";
    // the thousands apart, as a long count reads best; written forward, a digit at a time, where
    // an insert into the middle makes GCC 12 warn falsely of an overlapping copy
    const std::string digits = std::to_string(evaluations);
    std::string count;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes in where the digits still to come make whole groups of three: in 120000, i
        // = 3 leaves three digits and gives 120 000. i = 0 is excluded, or the text would start
        // with a space.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            count += ' ';
        count += digits[i];
    }
    return std::string(method->header) + ": " + count + " " +
           CountWord(evaluations, "вычисление", "вычисления", "вычислений") + "…";
}

std::string StudyRuleText(Rule rule, FunctionSymbol symbol) {
    return WithFunctionSymbol(JRuleWords(rule), symbol);
}

std::string StudyRoleText(ValueRole role, FunctionSymbol symbol) {
    return WithFunctionSymbol(JRoleNames(role).first, symbol);
}

std::string StudyRoleField(ValueRole role, FunctionSymbol symbol) {
    return WithFunctionSymbol(JRoleNames(role).second, symbol);
}

std::string StudySigns(std::string_view text) {
    // The first sign that fits is taken, so J'' has to stand before J', or a second derivative
    // would come out as J′ and a stray apostrophe. The minus is matched only between two spaces,
    // which leaves negative numbers and exponents such as 1e-05 as they are.
    static const std::pair<std::string_view, std::string_view> kSigns[] = {
        {"J''", "J″"}, {"f''", "f″"}, {"J'", "J′"},  {"f'", "f′"},
        {">=", "≥"},   {"<=", "≤"},   {" - ", " − "}};
    std::string said;
    // The signs looked for are ASCII, whose bytes never occur inside a longer UTF-8 character, so
    // Cyrillic text copied byte by byte stays whole.
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [from, to] : kSigns)
            if (text.substr(i).starts_with(from)) {
                said += to;
                i += from.size();
                replaced = true;
                break;
            }
        if (!replaced)
            said += text[i++];
    }
    return said;
}

} // namespace korvane
