// SPDX-License-Identifier: GPL-3.0-or-later
// The study window's words: the Russian forms after a count, the numbers of its tables, its
// rules and its names of the values.

#include "words/StudyWords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace korvane {

namespace {

// One count with the three words expected for it. There are three columns because Russian declines
// the noun by its place in the phrase as well as by the count: after "после" the count 2 takes
// "сдвигов", after "ещё" it takes "сдвига".
struct Forms {
    std::int64_t n;
    const char* after; // "после N …"
    const char* more;  // "ещё N …"
    const char* times; // "N …" of «раз»
};

// The last two digits count before the last one: 11, 12, 14 and 111 take the form of 5, though 1,
// 2 and 4 standing alone do not. From 21 the last digit rules again, so 21 and 101 go with 1, 22
// with 2 and 25 with 5.
const Forms kForms[] = {
    {0, "сдвигов", "сдвигов", "раз"},   {1, "сдвига", "сдвиг", "раз"},
    {2, "сдвигов", "сдвига", "раза"},   {4, "сдвигов", "сдвига", "раза"},
    {5, "сдвигов", "сдвигов", "раз"},   {11, "сдвигов", "сдвигов", "раз"},
    {12, "сдвигов", "сдвигов", "раз"},  {14, "сдвигов", "сдвигов", "раз"},
    {21, "сдвига", "сдвиг", "раз"},     {22, "сдвигов", "сдвига", "раза"},
    {25, "сдвигов", "сдвигов", "раз"},  {101, "сдвига", "сдвиг", "раз"},
    {111, "сдвигов", "сдвигов", "раз"},
};

TEST(StudyWordsTest, AWordTakesTheFormOfItsCount) {
    for (const Forms& forms : kForms) {
        SCOPED_TRACE(forms.n);
        // The forms are passed in the order one, few, many. After "после" few and many are the
        // same word, so only counts such as 1, 21 and 101 differ here; the next two calls tell few
        // from many.
        EXPECT_EQ(CountWord(forms.n, "сдвига", "сдвигов", "сдвигов"), forms.after);
        EXPECT_EQ(CountWord(forms.n, "сдвиг", "сдвига", "сдвигов"), forms.more);
        EXPECT_EQ(CountWord(forms.n, "раз", "раза", "раз"), forms.times);
    }
}

// The progress of a run in hand: the method's name from its card, its count with the thousands
// apart, and the form of "вычисление" that the count asks for.
TEST(StudyWordsTest, ProgressNamesTheMethodAndItsCount) {
    // These pointers are used after the loop that sets them, so the elements of AllMethods() must
    // outlive that loop.
    const MethodDescription* newton = nullptr;
    const MethodDescription* halving = nullptr;
    for (const MethodDescription& method : AllMethods()) {
        if (method.id == MethodId::Newton)
            newton = &method;
        if (method.id == MethodId::Halving)
            halving = &method;
    }
    // A null method is a valid argument below, with the text "Поиск…". A card not found must
    // therefore stop the test here, or it would show up as a puzzling difference in the words.
    ASSERT_TRUE(newton && halving);
    // The counts try the grouping and the grammar together: 999 has no gap and 1001 has one, yet
    // 1001 still takes the singular, and 21022 takes "вычисления" from its final 22. Without a
    // method the count is not shown at all.
    const struct {
        const MethodDescription* method;
        std::int64_t evaluations;
        const char* text;
    } cases[] = {
        {newton, 120000, "Метод Ньютона: 120 000 вычислений…"},
        {newton, 1000000, "Метод Ньютона: 1 000 000 вычислений…"},
        {halving, 0, "Метод деления отрезка пополам: 0 вычислений…"},
        {halving, 1, "Метод деления отрезка пополам: 1 вычисление…"},
        {halving, 3, "Метод деления отрезка пополам: 3 вычисления…"},
        {halving, 12, "Метод деления отрезка пополам: 12 вычислений…"},
        {halving, 999, "Метод деления отрезка пополам: 999 вычислений…"},
        {halving, 1001, "Метод деления отрезка пополам: 1 001 вычисление…"},
        {halving, 21022, "Метод деления отрезка пополам: 21 022 вычисления…"},
        {nullptr, 0, "Поиск…"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(StudyProgressText(test.method, test.evaluations), test.text) << test.evaluations;
}

// The two start-up phases put the same noun in different cases: a test comes "после" a number of
// shifts, while a skip is the bare number, so 3 gives "3 сдвига" and not "3 сдвигов". The left-out
// row declines like the skip.
TEST(StudyWordsTest, StartUpRowsSayTheirCountInRussian) {
    EXPECT_EQ(StudyPhaseText(Phase::StartUpTest, 0), "проверка после 0 сдвигов");
    EXPECT_EQ(StudyPhaseText(Phase::StartUpTest, 1), "проверка после 1 сдвига");
    EXPECT_EQ(StudyPhaseText(Phase::StartUpTest, 21), "проверка после 21 сдвига");
    EXPECT_EQ(StudyPhaseText(Phase::StartUpTest, 111), "проверка после 111 сдвигов");
    EXPECT_EQ(StudyPhaseText(Phase::StartUpSkip, 3), "3 сдвига");
    EXPECT_EQ(StudyLeftOutText(1), "… ещё 1 сдвиг x2 на Eps …");
    EXPECT_EQ(StudyLeftOutText(22), "… ещё 22 сдвига x2 на Eps …");
    EXPECT_EQ(StudyLeftOutText(640), "… ещё 640 сдвигов x2 на Eps …");
    EXPECT_EQ(StudyPhaseText(Phase::Start, 0), "начало");
    EXPECT_EQ(StudyPhaseText(Phase::Step, 12), "шаг 12");
    EXPECT_EQ(StudyPhaseText(Phase::Reduction, 3), "сокращение 3");
    // The number passed with a stop test does not appear in its words, unlike that of a step or a
    // reduction.
    EXPECT_EQ(StudyPhaseText(Phase::StopTest, 2), "остановка");
}

// One value written with each separator. The two texts differ in nothing else, so a value without
// a fraction has the same text twice.
struct Short {
    double value;
    const char* comma;
    const char* point;
};

// Rounding to six digits comes before the choice between plain and power-of-ten form, and the rows
// on either side of the limits hold that order. 0.000099999999 rounds up to 0.0001 and stays
// plain, while 0.00009999 keeps its four digits and becomes 9.999·10⁻⁵. Likewise 999999.4 stays
// 999999, but 999999.7 rounds to a million and becomes 1·10⁶. Trailing zeros are dropped, as in
// 2.56 and 3.
const Short kShort[] = {
    {0.44, "0,44", "0.44"},
    {1.4178329888002692, "1,41783", "1.41783"},
    {4.5e-6, "4,5·10⁻⁶", "4.5·10⁻⁶"},
    {-4.5e-6, "-4,5·10⁻⁶", "-4.5·10⁻⁶"},
    {0.0001, "0,0001", "0.0001"},
    {0.000099999999, "0,0001", "0.0001"},
    {0.00009999, "9,999·10⁻⁵", "9.999·10⁻⁵"},
    {123456.7, "123457", "123457"},
    {999999.4, "999999", "999999"},
    {999999.7, "1·10⁶", "1·10⁶"},
    {1e6, "1·10⁶", "1·10⁶"},
    {144276194791376.03, "1,44276·10¹⁴", "1.44276·10¹⁴"},
    {6.2513439936175201e+70, "6,25134·10⁷⁰", "6.25134·10⁷⁰"},
    {2.5600000000000001, "2,56", "2.56"},
    {-0.38193979933110378, "-0,38194", "-0.38194"},
    {3, "3", "3"},
    {0, "0", "0"},
    {0.49999999999999994, "0,5", "0.5"},
};

TEST(StudyWordsTest, NumbersHaveSixSignificantDigitsAndTheSeparator) {
    for (const Short& number : kShort) {
        SCOPED_TRACE(number.comma);
        EXPECT_EQ(ShortNumber(number.value, ','), number.comma);
        EXPECT_EQ(ShortNumber(number.value, '.'), number.point);
    }
}

// Seventeen significant digits are enough to read the same double back, which is why 0.1 shows its
// tail 0.10000000000000001, while 0.44 has only zeros there and loses them. The exponent stays in
// the e-06 form here, not the raised digits of ShortNumber.
TEST(StudyWordsTest, FullNumbersHaveSeventeenDigits) {
    EXPECT_EQ(FullNumber(0.44, ','), "0,44");
    EXPECT_EQ(FullNumber(1.0443340223994617, ','), "1,0443340223994617");
    EXPECT_EQ(FullNumber(0.1, '.'), "0.10000000000000001");
    EXPECT_EQ(FullNumber(4.5e-6, ','), "4,5000000000000001e-06");
}

// A rule's wording for either function symbol. Rules that mention no function value, such as the
// parabola, carry the same text in both columns.
struct WindowRule {
    Rule rule;
    const char* j;
    const char* f;
};

// The rows are a selection of the rules, so a rule added to the enum is not checked until it has a
// row here. The parabola's vertex is v in these texts, which keeps it apart from the u of the
// slope and end rules.
const WindowRule kWindowRules[] = {
    {Rule::KeepLeft, "J(x1) < J(x2): b := x2", "f(x1) < f(x2): b := x2"},
    {Rule::StartUpHolds, "d1 ≥ 0, d2 ≥ 0: проверка выполнена",
     "d1 ≥ 0, d2 ≥ 0: проверка выполнена"},
    {Rule::StartUpAtBound, "x2 > x3 − Eps: начальный поиск окончен",
     "x2 > x3 − Eps: начальный поиск окончен"},
    {Rule::StartUpStalled, "x2 + Eps = x2: начальный поиск окончен",
     "x2 + Eps = x2: начальный поиск окончен"},
    {Rule::VertexLower, "v < x2, J(v) < J(x2): x2 := v, x3 := v",
     "v < x2, f(v) < f(x2): x2 := v, x3 := v"},
    {Rule::LeftNeighbourLower, "v ≥ x2, J(x2 − Eps) < J(x2): x2 := x2 − Eps",
     "v ≥ x2, f(x2 − Eps) < f(x2): x2 := x2 − Eps"},
    {Rule::SlopeSmall, "|J′(u)| ≤ Eps", "|f′(u)| ≤ Eps"},
    {Rule::NearLeftEnd, "u − a ≤ Eps", "u − a ≤ Eps"},
    {Rule::NewtonStep, "uₖ₊₁ := uₖ − J′(uₖ) / J″(uₖ)", "uₖ₊₁ := uₖ − f′(uₖ) / f″(uₖ)"},
    {Rule::BrentParabola, "парабола", "парабола"},
    {Rule::BrentGolden, "золотое сечение", "золотое сечение"},
    {Rule::StartUpShort, "x3 − x1 < Eps: u := x1 или x3, где J ниже",
     "x3 − x1 < Eps: u := x1 или x3, где f ниже"},
    {Rule::VertexLeftHigher, "v < x2, J(v) ≥ J(x2): x1 := v", "v < x2, f(v) ≥ f(x2): x1 := v"},
    {Rule::GoldenRightLower,
     "вершина непригодна: золотое сечение; w > x2, J(w) < J(x2): x1 := x2, x2 := w",
     "вершина непригодна: золотое сечение; w > x2, f(w) < f(x2): x1 := x2, x2 := w"},
    {Rule::HalfEpsLeftLower, "|v − x2| < Eps/2, J(x2 − Eps/2) < J(x2): x3 := x2, x2 := x2 − Eps/2",
     "|v − x2| < Eps/2, f(x2 − Eps/2) < f(x2): x3 := x2, x2 := x2 − Eps/2"},
};

TEST(StudyWordsTest, RulesInTheWindowsSigns) {
    for (const WindowRule& words : kWindowRules) {
        EXPECT_EQ(StudyRuleText(words.rule, FunctionSymbol::J), words.j);
        EXPECT_EQ(StudyRuleText(words.rule, FunctionSymbol::F), words.f);
    }
}

TEST(StudyWordsTest, TheVertexAndNewtonsIterateHaveNamesOfTheirOwn) {
    EXPECT_EQ(StudyRoleText(ValueRole::Vertex, FunctionSymbol::J), "v");
    EXPECT_EQ(StudyRoleText(ValueRole::FVertex, FunctionSymbol::F), "f(v)");
    EXPECT_EQ(StudyRoleText(ValueRole::Iterate, FunctionSymbol::J), "uₖ");
    EXPECT_EQ(StudyRoleText(ValueRole::NextIterate, FunctionSymbol::J), "uₖ₊₁");
    EXPECT_EQ(StudyRoleText(ValueRole::Curvature, FunctionSymbol::F), "f″(uₖ)");
    // StudyRoleField gives a plain spelling of the same roles: an ASCII apostrophe, u_k for the
    // lowered index, and no spaces around the minus in f(x2-Eps). A change to the window's signs
    // must leave these two lines as they are.
    EXPECT_EQ(StudyRoleField(ValueRole::Slope, FunctionSymbol::J), "J'(u_k)");
    EXPECT_EQ(StudyRoleField(ValueRole::FLeftNeighbour, FunctionSymbol::F), "f(x2-Eps)");
}

// Brent's u has no index, unlike Newton's uₖ, and his v is a point of his own although the
// parabola's vertex has the same letter. The letter alone therefore does not tell which role a
// value has.
TEST(StudyWordsTest, BrentsPointsAreNamedAsHisMethodNamesThem) {
    EXPECT_EQ(StudyRoleText(ValueRole::BrentU, FunctionSymbol::J), "u");
    EXPECT_EQ(StudyRoleText(ValueRole::FBrentX, FunctionSymbol::F), "f(x)");
    EXPECT_EQ(StudyRoleText(ValueRole::BrentW, FunctionSymbol::J), "w");
    EXPECT_EQ(StudyRoleField(ValueRole::FBrentV, FunctionSymbol::J), "J(v)");
    EXPECT_EQ(StudyRoleField(ValueRole::FBrentU, FunctionSymbol::F), "f(u)");
}

TEST(StudyWordsTest, TheTracesSignsBecomeTheWindows) {
    EXPECT_EQ(StudySigns("|J'(u)| <= Eps"), "|J′(u)| ≤ Eps");
    EXPECT_EQ(StudySigns("b - a < Eps"), "b − a < Eps");
    // Two apostrophes must become the one sign ″, not two signs ′, so the pair has to be matched
    // before the single one.
    EXPECT_EQ(StudySigns("сбой: деление на ноль в f''"), "сбой: деление на ноль в f″");
    // The hyphen of an exponent stays as it is, while the one between spaces in "b - a" becomes a
    // minus. Replacing every hyphen would break the numbers inside a text.
    EXPECT_EQ(StudySigns("x >= 1e-3"), "x ≥ 1e-3");
}

// What a picture that leaves points out says, and a table that leaves rows out.
TEST(StudyWordsTest, WhatALongComparisonLeavesOut) {
    // The two counts decline separate words. The shown count picks the verb: 2601 gives
    // "показана", but 10411 ends in 11 and gives "показаны". The total picks the noun after "из":
    // 26001 gives "точки", 26011 gives "точек".
    EXPECT_EQ(StudyShownPointsText(2600, 6500), "показаны 2600 из 6500 точек");
    EXPECT_EQ(StudyShownPointsText(2601, 6500), "показана 2601 из 6500 точек");
    EXPECT_EQ(StudyShownPointsText(10402, 26001), "показаны 10402 из 26001 точки");
    EXPECT_EQ(StudyShownPointsText(10411, 26011), "показаны 10411 из 26011 точек");
    // The limit in the text is twice the argument, since the first 300 and the last 300 rows
    // already cover a table of 600. With 1 the limit is 2.
    EXPECT_EQ(CompareShortenedText(300),
              "Таблица сокращена: где у метода больше 600 строк, показаны первые 300 и последние "
              "300; все строки — в таблице окна «Сравнение по Eps» и в korvane-table "
              "--compare-eps.");
    EXPECT_EQ(CompareShortenedText(1),
              "Таблица сокращена: где у метода больше 2 строк, показаны первые 1 и последние 1; "
              "все строки — в таблице окна «Сравнение по Eps» и в korvane-table --compare-eps.");
}

} // namespace

} // namespace korvane
