// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/USearchRun.h"
#include "RunColumns.h"

#include "platform/FloatingPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <ostream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace korvane {

namespace {

// the Fibonacci method's column, beside the grid
const int kFibonacciColumn = MethodCard(MethodId::Fibonacci).column;

// The report's first line in both outcomes that show a report, unimodal or not. It is compared as
// text, so its spacing counts too, such as the one in "3u +6".
const char* const kDescription = "Функция J(u) = u^5 - (2/3)u^3 - 3u +6 унимодальна при u > "
                                 "sqrt(1/5). Точное решение: u=1";
// One text for two ends: inputs that cannot be read, and a method that fails after the search has
// begun. The tests tell them apart by RunResult::end and by whether the report is shown.
const char* const kBadData = "Ошибка! Данные некорректны. Повторите ввод.";
// Also the answer to reversed and equal ends, whose length b - a is negative or zero and so below
// Eps as well.
const char* const kShortSegment = "Длина отрезка [a, b] не должна быть меньше Eps!";

// The seven header cells, (column, row) and text; every other cell is empty after a clear.
const std::tuple<int, int, const char*> kHeaders[] = {{0, 1, "Точка минимума (u):"},
                                                      {0, 2, "Минимум (J(u)):"},
                                                      {0, 3, "Число шагов:"},
                                                      {1, 0, "Метод деления отрезка пополам"},
                                                      {2, 0, "Метод \"золотого сечения\""},
                                                      {3, 0, "Метод парабол"},
                                                      {4, 0, "Метод Ньютона"}};

// Numbers are compared by their bits where a result must be identical: == would take -0.0 for 0.0,
// and would find a NaN unequal to itself.
std::uint64_t Bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// The four things of a run, held in plain objects.
class SearchRunTest : public ::testing::Test {
protected:
    // A SearchRunIO refers to these objects rather than copying them: a test may build one, change
    // inputs.a afterwards and run it again with the new text.
    PlainInputTexts inputs{"0", "3"};
    PlainResultTable table;
    PlainReport report;
    PlainMessageOutput messages;

    // Headers are filled before each test, so that tests which call RunMethod or ExpectHeadersOnly
    // without a run before them start from the same table as a run leaves.
    void SetUp() override { FillHeaders(table); }

    // Runs the search on the fixture's own objects, with the default set of methods. Tests that
    // need other methods, or counts without steps, build a SearchRunIO themselves.
    RunResult Run(const std::string& a, const std::string& b, char separator = ',',
                  bool traced = false) {
        inputs.a = a;
        inputs.b = b;
        // Emptied here so that ExpectOneMessage counts the messages of this run alone. The table
        // and the report are left as they were: clearing them is the run's own task, and the tests
        // of stale contents depend on their still being there.
        messages.shown.clear();
        return SearchRun({inputs, table, report, messages, separator, traced});
    }

    // Whether the cell is a header's and holds its text, or is empty.
    void ExpectHeadersOnly() const {
        // The grid has 5 columns by 4 rows, 20 cells, of which 7 hold headers and 13 must be
        // empty. The Fibonacci column, number 5, lies outside this loop and is checked by its own
        // tests.
        for (int column = 0; column < 5; ++column)
            for (int row = 0; row < 4; ++row) {
                const char* expected = "";
                for (const auto& [headerColumn, headerRow, text] : kHeaders)
                    if (headerColumn == column && headerRow == row)
                        expected = text;
                EXPECT_EQ(table.Cell(column, row), expected) << column << ", " << row;
            }
    }

    void ExpectOneMessage(const std::string& text) const {
        // The assertion leaves this helper before the index below could reach into an empty list.
        // It does not end the calling test, which goes on with its next line.
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0], text);
    }

    // Rows 1 to 3 hold u, J(u) and the number of steps as text, so the decimal separator of the
    // run is part of what is expected. Row 0, the header, is not looked at.
    void ExpectColumn(int column, const char* u, const char* j, const char* steps) const {
        EXPECT_EQ(table.Cell(column, 1), u) << "column " << column;
        EXPECT_EQ(table.Cell(column, 2), j) << "column " << column;
        EXPECT_EQ(table.Cell(column, 3), steps) << "column " << column;
    }
};

TEST_F(SearchRunTest, HeadersAreTheSevenFixedTexts) {
    ExpectHeadersOnly();
    // 24 characters: 20 Cyrillic letters of two bytes each, two spaces and two quotes
    EXPECT_EQ(table.Cell(2, 0).size(), 44u);
}

TEST_F(SearchRunTest, ClearOutputLeavesHeadersAndAnEmptyHiddenReport) {
    // The first of these cells belongs to a header and the other two to results, so the clear has
    // to write the fixed texts again as well as empty the rest.
    table.SetCell(0, 1, "x");
    table.SetCell(3, 2, "y");
    table.SetCell(4, 3, "z");
    report.lines = {"a", "b"};
    report.shown = true;
    ClearOutput(table, report);
    ExpectHeadersOnly();
    EXPECT_TRUE(report.lines.empty());
    EXPECT_FALSE(report.shown);
}

TEST_F(SearchRunTest, TheInitialTextsFillTheReportAndAllTwelveCells) {
    const RunResult result = Run("0", "3");
    EXPECT_EQ(result.end, RunEnd::AllMethodsDone);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(result.message);
    EXPECT_TRUE(report.shown);
    // Zero lies left of the bound, so the left end is moved to it and the line has 0.44 with a
    // point even where the separator is a comma, and no space after the semicolon. A segment that
    // is not moved reads as [5,00; 6,00]. The 3,33 below is J(1) = 1 - 2/3 - 3 + 6.
    const platform::StringList lines{kDescription, "Промежуток унимодальности: [0.44;3,00]"};
    EXPECT_EQ(report.lines, lines);
    EXPECT_EQ(result.report, lines);
    ExpectColumn(1, "1,00", "3,33", "9");
    ExpectColumn(2, "1,00", "3,33", "12");
    ExpectColumn(3, "1,00", "3,33", "7");
    ExpectColumn(4, "1,00", "3,33", "2");
}

// The numbers behind the cells, to the bit: u and J(u) of each column on [0.44, 3].
TEST_F(SearchRunTest, TheResultHoldsTheNumbersOfTheCells) {
    const RunResult result = Run("0", "3");
    ASSERT_TRUE(result.searched);
    EXPECT_EQ(Bits(result.searched->a), 0x3fdc28f5c28f5c29u); // 0.44
    EXPECT_EQ(Bits(result.searched->b), 0x4008000000000000u); // 3
    // The step counts follow from the length 2.56 and Eps 0.01. Halving: 2.56 / 2^8 is about 0.01,
    // not yet below Eps, so a ninth step is made. Golden section: 2.56 * 0.618^11 is about 0.0129
    // and 2.56 * 0.618^12 about 0.0080, hence 12.
    const struct {
        const char* header;
        std::uint64_t u;
        std::uint64_t j;
        std::int32_t steps;
    } expected[] = {{"Метод деления отрезка пополам", 0x3fefedd4fdf3b646u, 0x400aaabf3e3ce2fau, 9},
                    {"Метод \"золотого сечения\"", 0x3feff598be8e924du, 0x400aaab16bc678beu, 12},
                    {"Метод парабол", 0x3fefdbe27ebb34beu, 0x400aaafbc4916420u, 7},
                    {"Метод Ньютона", 0x3ff00272d38977d7u, 0x400aaaac2aa30098u, 2}};
    ASSERT_EQ(result.columns.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const ColumnResult& column = result.columns[i];
        EXPECT_EQ(column.method->header, std::string(expected[i].header));
        // Column 0 of the table holds the row labels, so the first method stands in column 1.
        EXPECT_EQ(column.method->column, static_cast<int>(i) + 1);
        // Asserted before the values are read, since dereferencing an empty optional is undefined
        // behaviour.
        ASSERT_TRUE(column.u && column.valueAtU && column.steps);
        EXPECT_EQ(Bits(*column.u), expected[i].u) << i;
        EXPECT_EQ(Bits(*column.valueAtU), expected[i].j) << i;
        EXPECT_EQ(*column.steps, expected[i].steps) << i;
        EXPECT_FALSE(column.failedAt);
        EXPECT_FALSE(column.trace) << "traces only when asked for";
    }
}

TEST_F(SearchRunTest, ATracedRunKeepsWhatEachMethodToldAndTheSameNumbers) {
    const RunResult plain = Run("0", "3");
    // A copy, since the second run writes into the same table.
    const PlainResultTable plainCells = table;
    const RunResult traced = Run("0", "3", ',', true);
    EXPECT_EQ(table.cells, plainCells.cells);
    // J, J' and J'' by method, and how each ended
    const struct {
        // The counts agree with the rules in kBounds: 9 halving steps of two values give 18, 12
        // golden steps after two inner points give 14, and Newton's 2 steps take 5 values of J, 2
        // + 1 slopes and 2 second derivatives.
        std::int64_t j, dj, d2j;
        MethodEnd end;
    } expected[] = {{18, 0, 0, MethodEnd::ShorterThanEps},
                    {14, 0, 0, MethodEnd::ShorterThanEps},
                    {31, 0, 0, MethodEnd::ShorterThanEps},
                    {5, 3, 2, MethodEnd::SlopeSmall}};
    ASSERT_EQ(traced.columns.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const ColumnResult& column = traced.columns[i];
        ASSERT_TRUE(column.trace);
        EXPECT_EQ(column.trace->evaluations.j, expected[i].j) << i;
        EXPECT_EQ(column.trace->evaluations.dj, expected[i].dj) << i;
        EXPECT_EQ(column.trace->evaluations.d2j, expected[i].d2j) << i;
        EXPECT_EQ(column.trace->end, expected[i].end) << i;
        EXPECT_EQ(column.trace->steps, *column.steps);
        EXPECT_EQ(Bits(*column.u), Bits(*plain.columns[i].u));
        EXPECT_EQ(Bits(*column.valueAtU), Bits(*plain.columns[i].valueAtU));
    }
    // The text depends on the method as well as on the end: the same ShorterThanEps is worded with
    // x3 - x1, b - a or hi - lo, and an end that the method does not have gives an empty text.
    EXPECT_EQ(std::string(
                  EndText(*ColumnOf(traced, MethodId::Parabola).method, MethodEnd::ShorterThanEps)),
              "x3 - x1 < Eps");
    EXPECT_EQ(std::string(
                  EndText(*ColumnOf(traced, MethodId::Halving).method, MethodEnd::ShorterThanEps)),
              "b - a < Eps");
    // Newton's bracket on a variant, which J's own run does not hold
    EXPECT_EQ(
        std::string(EndText(*ColumnOf(traced, MethodId::Newton).method, MethodEnd::ShorterThanEps)),
        "hi - lo < Eps");
    EXPECT_EQ(
        std::string(EndText(*ColumnOf(traced, MethodId::Newton).method, MethodEnd::LevelsDone)),
        "");
}

TEST_F(SearchRunTest, ThePointSeparatorWhereTheRegionalSettingsSaySo) {
    Run("0", "3", '.');
    EXPECT_EQ(report.lines.at(1), "Промежуток унимодальности: [0.44;3.00]");
    ExpectColumn(1, "1.00", "3.33", "9");
    // The length is exactly Eps here, which is not too short, so the run goes on to the next check
    // and finds the whole segment left of the bound.
    Run("0", "0.01", '.');
    EXPECT_EQ(report.lines.at(1), "На промежутке [0.00; 0.01] функция не унимодальна");
    // With the point as separator a comma is unreadable, the mirror of the PointWithComma case
    // below.
    Run("0,5", "3", '.');
    ExpectOneMessage(kBadData);
}

// One way in which a run ends, and everything that it leaves.
struct EndCase {
    // Used as the name of the parameterised test, so it has to be unique in its suite and made of
    // letters, digits and underscores.
    const char* name;
    std::string a;
    std::string b;
    RunEnd end;
    const char* message;    // null: no message
    const char* secondLine; // the report's outcome line; null: the report is hidden
    // Counted from column 1. A failure stops the run, so a failed column is the one after these: 2
    // complete and 3 failed means that the result has 3 columns and that Newton's method was not
    // begun.
    int completeColumns;    // the columns written whole
    int failedColumn;       // 0: none failed
};

// Shows the case in a failure message. The ends are cut to 20 characters because some are very
// long: the text of TenToThe309 has 310.
void PrintTo(const EndCase& c, std::ostream* out) {
    *out << c.name << " [" << c.a.substr(0, 20) << "; " << c.b.substr(0, 20) << "]";
}

// Takes the fixture's objects and Run from SearchRunTest and adds the case as a parameter.
class HowARunEnds : public SearchRunTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(HowARunEnds, LeavesTheMessageTheReportAndTheCellsOfItsEnd) {
    const EndCase& c = GetParam();
    // what an earlier run left
    report.lines = {"old"};
    // Stale output in a result cell and a shown report: a run that ends early must take both away,
    // although it writes nothing of its own in their place.
    report.shown = true;
    table.SetCell(4, 3, "old");
    const RunResult result = Run(c.a, c.b);
    EXPECT_EQ(result.end, c.end);
    if (c.message) {
        ExpectOneMessage(c.message);
        EXPECT_EQ(result.message, c.message);
    } else {
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_FALSE(result.message);
    }
    // The report is shown once the inputs are read and the segment is long enough, whether or not
    // the function is unimodal on it. A failure in a method leaves the report as written.
    EXPECT_EQ(report.shown, c.secondLine != nullptr);
    if (c.secondLine)
        EXPECT_EQ(report.lines, (platform::StringList{kDescription, c.secondLine}));
    else
        EXPECT_TRUE(report.lines.empty());
    EXPECT_EQ(result.report, report.lines);

    for (int column = 1; column <= 4; ++column)
        for (int row = 1; row <= 3; ++row) {
            // The failed column must be empty too: in these cases the fault comes within the
            // method, before its u is known. A fault at J(u) would leave the cell of u filled, as
            // a later test shows.
            const bool written = column <= c.completeColumns;
            EXPECT_EQ(table.Cell(column, row).empty(), !written) << column << ", " << row;
        }
    // With no column complete the labels and method names are compared as well. The loop above
    // looks at the result cells alone.
    if (c.completeColumns == 0)
        ExpectHeadersOnly();

    // A failure in the first column, with no column complete, still counts as a search begun, so
    // the segment must be in the result. Ends before the methods leave it absent.
    const bool methodsRan = c.completeColumns > 0 || c.failedColumn > 0;
    EXPECT_EQ(result.searched.has_value(), methodsRan);
    EXPECT_EQ(result.FailedColumn(), c.failedColumn);
    ASSERT_EQ(result.columns.size(),
              static_cast<std::size_t>(c.failedColumn ? c.failedColumn : c.completeColumns));
    // Exactly one column carries failedAt when the run failed, and none when failedColumn is 0,
    // since the methods' columns begin at 1.
    for (const ColumnResult& column : result.columns)
        EXPECT_EQ(column.failedAt.has_value(), column.method->column == c.failedColumn);
    // A fault that ended a method must not stay pending in the floating-point state, where it
    // could be taken for the caller's own.
    EXPECT_FALSE(platform::FloatingPointFaultPending());
}

// 1e70 is well within the doubles, so the text is read, but its fifth power, 1e350, is far beyond
// their largest value of about 1.8e308. J overflows at the first evaluation.
const std::string kFar = "1" + std::string(70, '0');
const std::string kFarther = "2" + std::string(70, '0');

// The cases show the order of the checks. The segment from 0 to 0,001 is both too short and left
// of the bound, and the length is what is reported. The segment from 2,99 to 3 is too short
// because the difference of the two doubles is slightly below 0.01. 1 with 309 zeros is beyond the
// doubles as a number, so it is unreadable, whereas 1e70 is read and fails later in J.
INSTANTIATE_TEST_SUITE_P(
    Ends, HowARunEnds,
    ::testing::Values(
        EndCase{"MinusAlone", "-", "3", RunEnd::InputUnreadable, kBadData, nullptr, 0, 0},
        EndCase{"Difference", "1-2", "3", RunEnd::InputUnreadable, kBadData, nullptr, 0, 0},
        EndCase{"TwoCommas", "0", "1,2,3", RunEnd::InputUnreadable, kBadData, nullptr, 0, 0},
        EndCase{"BothBad", "x", "y", RunEnd::InputUnreadable, kBadData, nullptr, 0, 0},
        EndCase{"PointWithComma", "0.5", "3", RunEnd::InputUnreadable, kBadData, nullptr, 0, 0},
        EndCase{"Empty", "", "3", RunEnd::InputUnreadable, kBadData, nullptr, 0, 0},
        EndCase{"TenToThe309", "0", "1" + std::string(309, '0'), RunEnd::InputUnreadable, kBadData,
                nullptr, 0, 0},
        EndCase{"Reversed", "3", "0", RunEnd::SegmentTooShort, kShortSegment, nullptr, 0, 0},
        EndCase{"EqualEnds", "1", "1", RunEnd::SegmentTooShort, kShortSegment, nullptr, 0, 0},
        EndCase{"DecimalHundredthBelowEps", "2,99", "3", RunEnd::SegmentTooShort, kShortSegment,
                nullptr, 0, 0},
        EndCase{"Tiny", "0", "0,001", RunEnd::SegmentTooShort, kShortSegment, nullptr, 0, 0},
        EndCase{"NotUnimodalShort", "0", "0,01", RunEnd::NotUnimodal, nullptr,
                "На промежутке [0,00; 0,01] функция не унимодальна", 0, 0},
        EndCase{"NotUnimodalLeftOfTheBound", "-5", "0,3", RunEnd::NotUnimodal, nullptr,
                "На промежутке [-5,00; 0,30] функция не унимодальна", 0, 0},
        EndCase{"AllMethodsDone", "0", "3", RunEnd::AllMethodsDone, nullptr,
                "Промежуток унимодальности: [0.44;3,00]", 4, 0},
        EndCase{"ZeroDivideInTheParabolaMethod", "1", "2", RunEnd::FailedInColumn, kBadData,
                "Промежуток унимодальности: [1,00; 2,00]", 2, 3},
        EndCase{"ZeroDivideAgain", "0,7", "1,4", RunEnd::FailedInColumn, kBadData,
                "Промежуток унимодальности: [0,70; 1,40]", 2, 3},
        EndCase{"OverflowInTheFirstMethod", kFar, kFarther, RunEnd::FailedInColumn, kBadData,
                "Промежуток унимодальности: [1,00000000000000007E70; 2,00000000000000015E70]", 0,
                1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchRunTest, AfterAFailureTheNextRunWorks) {
    // One failure in the third column by a zero divide, and one in the first by an overflow:
    // neither the exception nor its floating-point state may reach the run that follows.
    for (const auto& [a, b] :
         {std::pair{std::string("1"), std::string("2")}, std::pair{kFar, kFarther}}) {
        EXPECT_EQ(Run(a, b).end, RunEnd::FailedInColumn);
        const RunResult next = Run("0", "3");
        EXPECT_EQ(next.end, RunEnd::AllMethodsDone);
        EXPECT_TRUE(messages.shown.empty());
        ExpectColumn(1, "1,00", "3,33", "9");
        ExpectColumn(3, "1,00", "3,33", "7");
    }
}

TEST_F(SearchRunTest, AFailureInAMethodLeavesItsNumbersAbsent) {
    const RunResult result = Run("1", "2", ',', true);
    ASSERT_EQ(result.columns.size(), 3u);
    const ColumnResult& parabolas = ColumnOf(result, MethodId::Parabola);
    // The method itself failed, so there is no u at which J could have been computed, and u, J(u)
    // and the steps are all absent rather than zero.
    EXPECT_EQ(parabolas.failedAt, FailedAt::Method);
    EXPECT_FALSE(parabolas.u);
    EXPECT_FALSE(parabolas.valueAtU);
    EXPECT_FALSE(parabolas.steps);
    ASSERT_TRUE(parabolas.trace);
    // The trace has no end because the method did not come to one. What it evaluated before the
    // fault is kept: three values of J.
    EXPECT_FALSE(parabolas.trace->end);
    EXPECT_EQ(parabolas.trace->evaluations.j, 3);
}

TEST_F(SearchRunTest, EveryColumnSearchesTheSameSegment) {
    // The minimiser 1 lies outside, so J is least at the left end, with J(2) = 26.67. The cells
    // show 2,00 and 26,97 together because J' is 69 there: being about 0.0044 right of 2 adds
    // 0.30. The parabola method and Newton's do not keep to the segment and leave it on the left,
    // at 1,62 and 1,63.
    Run("2", "3");
    ExpectColumn(1, "2,00", "26,97", "7");
    ExpectColumn(2, "2,00", "26,95", "10");
    ExpectColumn(3, "1,62", "9,41", "1");
    ExpectColumn(4, "1,63", "9,72", "1");
}

struct EndingCase {
    const char* name;
    const char* a;
    const char* b;
};

void PrintTo(const EndingCase& c, std::ostream* out) {
    *out << c.name << " [" << c.a << "; " << c.b << "]";
}

class InputsThatOnceTookForever : public SearchRunTest,
                                  public ::testing::WithParamInterface<EndingCase> {};

// Texts that the fields accept and on which the parabola method's start-up search or main loop,
// made move by move, or the halving of a segment one unit of the last place long would run for
// minutes or for ever.
TEST_P(InputsThatOnceTookForever, EndWithEveryColumnOrTheMessage) {
    // Either end is accepted, since the property under test is that the run returns at all, and
    // leaves a consistent result when it does.
    const RunResult result = Run(GetParam().a, GetParam().b);
    if (result.end == RunEnd::AllMethodsDone) {
        EXPECT_TRUE(messages.shown.empty());
        // The cell of the steps is written last, after u and J(u), so its text shows that the
        // column is whole.
        for (int column = 1; column <= 4; ++column)
            EXPECT_FALSE(table.Cell(column, 3).empty());
    } else {
        EXPECT_EQ(result.end, RunEnd::FailedInColumn);
        ExpectOneMessage(kBadData);
    }
    EXPECT_FALSE(platform::FloatingPointFaultPending());
}

// J overflows a little above 4.4e61: 4.4^5 * 1e305 is about 1.65e308, still a double, while 5^5 *
// 1e305 is 3.1e308 and is not. 70368744177664 is 2^46, where neighbouring doubles are 2^-6 =
// 0.015625 apart, so that segment is longer than Eps with no double inside it. Near
// 144276194791376 the spacing is 0.03125, and the two texts are read as neighbours.
INSTANTIATE_TEST_SUITE_P(
    Texts, InputsThatOnceTookForever,
    ::testing::Values(EndingCase{"Million", "0", "1000000"},
                      EndingCase{"TenToTheTwelve", "0", "1000000000000"},
                      EndingCase{"TenToTheFifteen", "0", "1000000000000000"},
                      EndingCase{"TenToTheTwenty", "0", "1e20"},
                      EndingCase{"NearTheOverflowOfJ", "0", "4,4e61"},
                      EndingCase{"AboveTheOverflowOfJ", "0", "5e61"},
                      EndingCase{"NoPointMoves", "0,85386650438310707", "1,7077330087662144"},
                      EndingCase{"NoPointMovesAgain", "1,0013438101826475", "2,0026876203652964"},
                      EndingCase{"HalvingStandsStill", "70368744177664", "70368744177664,015625"},
                      EndingCase{"MiddlePointWalks", "0,64968837948164126", "1,2993767589632828"},
                      EndingCase{"ParabolaStepLimit", "144276194791376,03", "144276194791376,06"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchRunTest, ReadsSpacesSignsAndALoneComma) {
    Run(" 5 ", "+6");
    EXPECT_EQ(report.lines.at(1), "Промежуток унимодальности: [5,00; 6,00]");
    // The lone comma is accepted as a number below the bound, so the left end is moved to 0.44.
    // The other text shows that an exponent is read.
    Run(",", "1e1");
    EXPECT_EQ(report.lines.at(1), "Промежуток унимодальности: [0.44;10,00]");
}

TEST_F(SearchRunTest, ASegmentShorterThanEpsAfterTheMoveIsStillSearched) {
    // The length is checked on the ends as given, 0.449, and passes. After the move to 0.44 only
    // 0.009 is left, below Eps, so halving makes no step and gives about the middle, 0.4445, where
    // J is 4.625. At the left end it would be 4,64.
    Run("0", "0,449");
    EXPECT_EQ(report.lines.at(1), "Промежуток унимодальности: [0.44;0,45]");
    ExpectColumn(1, "0,44", "4,63", "0");
}

TEST_F(SearchRunTest, FarOutSegmentWritesJInTheExponentForm) {
    Run("5000", "6000");
    EXPECT_EQ(table.Cell(1, 1), "5000,00");
    // J(5000) is about 5^5 * 1e15 = 3.125e18. The leading digits and the exponent are compared,
    // and those between are left open, since u is a little off the end.
    EXPECT_EQ(table.Cell(1, 2).substr(0, 5), "3,125");
    EXPECT_EQ(table.Cell(1, 2).substr(table.Cell(1, 2).size() - 3), "E18");
    // 1000 / 2^16 is 0.0153 and 1000 / 2^17 is 0.0076, the first length below Eps.
    EXPECT_EQ(table.Cell(1, 3), "17");
}

// A method that returns a point at which J is beyond the range of doubles.
double FarPointMethod(std::int32_t& steps, double, double, platform::FlagsCleared) {
    // Added to the caller's counter, not assigned. The test finds 3 in the result, so the count
    // starts from zero.
    steps += 3;
    // J(1e62) is about 1e310, so the method itself succeeds and the overflow comes when J is
    // computed at its result.
    return 1e62;
}

// Stands for a failure that is not a floating-point fault: it must be recorded as the method's all
// the same.
double ThrowingMethod(std::int32_t&, double, double, platform::FlagsCleared) {
    throw std::runtime_error("any failure");
}

// A card of the window's with a routine of its own in its plain form, into the column.
MethodDescription CardWith(MethodId id, const char* header, MethodRoutine plain) {
    // A copy, so the table of methods is not changed. The id and the column stay those of the
    // card, and the plain routine alone is replaced, which is the one that MethodDetail::Result
    // runs.
    MethodDescription card = MethodCard(id);
    card.header = header;
    card.plain = plain;
    return card;
}

TEST_F(SearchRunTest, AnOverflowOfJAtTheResultLeavesOnlyTheCellOfU) {
    const MethodDescription far = CardWith(MethodId::Golden, "far", FarPointMethod);
    const ColumnResult atU = RunMethod(table, far, {0.44, 3}, ',', MethodDetail::Result);
    // The cell of u is filled before J is computed there, so it keeps its text when J overflows,
    // and the cells after it stay empty. The result still knows the 3 steps, although their cell
    // was not written.
    EXPECT_EQ(table.Cell(2, 1), "1,00000000000000004E62");
    EXPECT_EQ(table.Cell(2, 2), "");
    EXPECT_EQ(table.Cell(2, 3), "");
    EXPECT_EQ(atU.failedAt, FailedAt::ValueAtU);
    ASSERT_TRUE(atU.u);
    EXPECT_EQ(Bits(*atU.u), 0x4ccf1d75a5709c1bu);
    EXPECT_FALSE(atU.valueAtU);
    EXPECT_EQ(atU.steps, 3);
    // RunMethod leaves the fault pending, unlike a whole run. Whoever calls it directly has to
    // reset the state before the next computation, as the line below does.
    EXPECT_TRUE(platform::FloatingPointFaultPending());
    platform::ResetFloatingPoint();

    const MethodDescription throwing = CardWith(MethodId::Parabola, "throwing", ThrowingMethod);
    const ColumnResult inMethod = RunMethod(table, throwing, {0.44, 3}, ',', MethodDetail::Result);
    EXPECT_EQ(table.Cell(3, 1), "");
    EXPECT_EQ(inMethod.failedAt, FailedAt::Method);
    EXPECT_FALSE(inMethod.u);
    EXPECT_FALSE(inMethod.steps);
}

TEST_F(SearchRunTest, RunMethodWritesTheMethodsOwnResult) {
    const ColumnResult result =
        RunMethod(table, MethodCard(MethodId::Halving), {1, 2}, ',', MethodDetail::Result);
    // Called without SearchRun, on the segment exactly as given. A length of 1 takes 7 halvings: 1
    // / 2^6 is 0.0156 and 1 / 2^7 is 0.0078.
    ExpectColumn(1, "1,00", "3,33", "7");
    EXPECT_EQ(result.steps, 7);
    EXPECT_FALSE(result.failedAt);
}

// Asked for the Fibonacci method, the run computes it after the four, into its column beside the
// grid: 13 evaluations on [0.44, 3], one fewer than the golden section's 14. The four columns are
// those of the run without it, which leaves that column as it found it.
TEST_F(SearchRunTest, TheFibonacciMethodIsAFifthColumnOnlyWhenAsked) {
    const RunResult four = Run("0", "3", ',', true);
    // Kept aside because the run with five methods writes into the same table.
    const PlainResultTable fourCells = table;
    ASSERT_EQ(four.columns.size(), 4u);
    for (int row = 0; row < kGridRows; ++row)
        EXPECT_EQ(table.Cell(kFibonacciColumn, row), "") << row;
    SearchRunIO io{inputs, table, report, messages, ',', true};
    io.methods = kWindowMethods.With(MethodId::Fibonacci);
    const RunResult five = SearchRun(io);
    EXPECT_EQ(five.end, RunEnd::AllMethodsDone);
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_EQ(five.columns.size(), 5u);
    for (int column = 0; column < kGridColumns; ++column)
        for (int row = 0; row < kGridRows; ++row)
            EXPECT_EQ(table.Cell(column, row), fourCells.Cell(column, row)) << column << row;
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Bits(*five.columns[i].u), Bits(*four.columns[i].u)) << i;
        EXPECT_EQ(five.columns[i].trace->evaluations.j, four.columns[i].trace->evaluations.j);
    }
    EXPECT_EQ(table.Cell(kFibonacciColumn, 0), "Метод Фибоначчи");
    ExpectColumn(kFibonacciColumn, "1,00", "3,33", "12");
    const ColumnResult& fibonacci = ColumnOf(five, MethodId::Fibonacci);
    EXPECT_EQ(fibonacci.method->column, 5);
    EXPECT_EQ(Bits(*fibonacci.u), Bits(1.0002122015915118));
    EXPECT_EQ(fibonacci.trace->evaluations.j, 13);
    EXPECT_EQ(fibonacci.trace->end, MethodEnd::LevelsDone);
    EXPECT_EQ(std::string(EndText(*fibonacci.method, MethodEnd::LevelsDone)),
              "пройдены все уровни до m = 2");
    // a run that ends before the methods keeps the column's header
    inputs.a = "x";
    EXPECT_EQ(SearchRun(io).end, RunEnd::InputUnreadable);
    EXPECT_EQ(table.Cell(kFibonacciColumn, 0), "Метод Фибоначчи");
    for (int row = 1; row < kGridRows; ++row)
        EXPECT_EQ(table.Cell(kFibonacciColumn, row), "") << row;
}

// The study window adds the Fibonacci method to the main window's run: the same column as a run
// asked for it, and nothing where the run did not get through the four.
TEST_F(SearchRunTest, AddingTheFibonacciMethodGivesTheColumnOfARunAskedForIt) {
    for (const auto& [a, b] : {std::pair{"0", "3"}, std::pair{"0", "1000000"}}) {
        RunResult added = Run(a, b, ',', true);
        // Works on a finished result and takes no table, so the cells of the fixture are not
        // touched. The four methods are in the set as well, but are already in the result and are
        // not computed again.
        AddMethods(added, kWindowMethods.With(MethodId::Fibonacci), ',', MethodDetail::Steps);
        SearchRunIO io{inputs, table, report, messages, ',', true};
        io.methods = kWindowMethods.With(MethodId::Fibonacci);
        const RunResult asked = SearchRun(io);
        ASSERT_EQ(added.columns.size(), 5u);
        ASSERT_EQ(asked.columns.size(), 5u);
        EXPECT_EQ(added.end, RunEnd::AllMethodsDone);
        const ColumnResult& one = ColumnOf(added, MethodId::Fibonacci);
        const ColumnResult& other = ColumnOf(asked, MethodId::Fibonacci);
        EXPECT_EQ(Bits(*one.u), Bits(*other.u)) << b;
        EXPECT_EQ(*one.steps, *other.steps) << b;
        EXPECT_EQ(one.trace->records.size(), other.trace->records.size()) << b;
        EXPECT_EQ(one.trace->evaluations.j, other.trace->evaluations.j) << b;
        // once
        AddMethods(added, kWindowMethods.With(MethodId::Fibonacci), ',', MethodDetail::Steps);
        // The second call finds the Fibonacci column present and adds nothing, so calling it twice
        // does no harm.
        EXPECT_EQ(added.columns.size(), 5u);
    }
    EXPECT_EQ(Run("0", "1000000", ',', true).columns.size(), 4u);
    // not unimodal, and the first column's overflow: no column added, and the end as it was
    for (const auto& [a, b, end] :
         {std::tuple{std::string("0"), std::string("0,4"), RunEnd::NotUnimodal},
          std::tuple{kFar, kFarther, RunEnd::FailedInColumn}}) {
        RunResult run = Run(a, b, ',', true);
        // 0 columns for the segment that is not unimodal and 1, the failed one, for the overflow.
        // The number must not change, and the end is checked too.
        const std::size_t columns = run.columns.size();
        AddMethods(run, kWindowMethods.With(MethodId::Fibonacci), ',', MethodDetail::Steps);
        EXPECT_EQ(run.end, end);
        EXPECT_EQ(run.columns.size(), columns);
    }
}

// Asked for Brent's method, the run computes it after the others, into its column: on J at
// Eps 0,01 on [0,44; 3] no more evaluations than GSL's brent with its bracket search (12,
// counting both end values), and u within Eps of the minimiser 1. The others are as without it.
TEST_F(SearchRunTest, BrentsMethodIsItsOwnColumnOnlyWhenAsked) {
    const RunResult four = Run("0", "3", ',', true);
    const PlainResultTable fourCells = table;
    const int column = MethodCard(MethodId::Brent).column;
    for (int row = 0; row < kGridRows; ++row)
        EXPECT_EQ(table.Cell(column, row), "") << row;
    SearchRunIO io{inputs, table, report, messages, ',', true};
    // Both extra methods are asked for, which puts Brent's sixth, at index 5, behind the Fibonacci
    // method.
    io.methods = kWindowMethods.With(MethodId::Fibonacci).With(MethodId::Brent);
    const RunResult six = SearchRun(io);
    EXPECT_EQ(six.end, RunEnd::AllMethodsDone);
    ASSERT_EQ(six.columns.size(), 6u);
    for (int grid = 0; grid < kGridColumns; ++grid)
        for (int row = 0; row < kGridRows; ++row)
            EXPECT_EQ(table.Cell(grid, row), fourCells.Cell(grid, row)) << grid << row;
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(Bits(*six.columns[i].u), Bits(*four.columns[i].u)) << i;
    EXPECT_EQ(six.columns[5].method->id, MethodId::Brent);
    EXPECT_EQ(table.Cell(column, 0), "Метод Брента");
    EXPECT_EQ(table.Cell(kFibonacciColumn, 0), "Метод Фибоначчи");
    const ColumnResult& brent = ColumnOf(six, MethodId::Brent);
    ASSERT_TRUE(brent.u);
    EXPECT_LE(std::fabs(*brent.u - 1), 0.01);
    EXPECT_LE(brent.trace->evaluations.j, 12);
    EXPECT_EQ(brent.trace->evaluations.dj, 0);
    EXPECT_EQ(brent.trace->evaluations.d2j, 0);
    EXPECT_EQ(brent.trace->end, MethodEnd::ShorterThanEps);
    EXPECT_EQ(table.Cell(column, 1), "1,00");
    EXPECT_EQ(table.Cell(column, 2), "3,33");
    // every rule of its steps is one of its two
    for (const RecordedStep& record : brent.trace->records)
        if (record.phase == Phase::Step) {
            // A step without a rule ends the test here, before the optional is read.
            ASSERT_TRUE(record.rule);
            EXPECT_TRUE(*record.rule == Rule::BrentParabola || *record.rule == Rule::BrentGolden);
        }
}

// The Fibonacci method's own fault is its column's, as any other's: J beyond the doubles.
TEST_F(SearchRunTest, AFaultInTheFibonacciMethodIsOfItsColumn) {
    const ColumnResult result =
        RunMethod(table, MethodCard(MethodId::Fibonacci), {1e62, 2e62}, ',', MethodDetail::Counts);
    // J is beyond the doubles on the whole segment, since even the left end gives 1e310. The
    // failure is recorded in the result together with its kind, and no message is shown by
    // RunMethod, which is given no message output.
    EXPECT_EQ(result.failedAt, FailedAt::Method);
    EXPECT_EQ(result.fault, platform::FaultKind::Overflow);
    EXPECT_FALSE(result.u);
    for (int row = 1; row < kGridRows; ++row)
        EXPECT_EQ(table.Cell(kFibonacciColumn, row), "") << row;
    // J's run of that segment ends in its first column, before the fifth
    SearchRunIO io{inputs, table, report, messages, ',', false};
    io.methods = kWindowMethods.With(MethodId::Fibonacci);
    inputs.a = kFar;
    inputs.b = kFarther;
    const RunResult run = SearchRun(io);
    EXPECT_EQ(run.FailedColumn(), 1);
    EXPECT_EQ(run.columns.size(), 1u);
    // The single message comes from the whole run. The direct call before it added none.
    ExpectOneMessage(kBadData);
}

TEST_F(SearchRunTest, AFaultPendingFromElsewhereDoesNotEndTheRun) {
    // Volatile keeps the compiler from working out the division beforehand: it has to happen while
    // the test runs, so that the zero divide is raised and pending when the run starts.
    volatile double zero = 0.0;
    volatile double quotient = 1.0 / zero;
    static_cast<void>(quotient);
    ASSERT_TRUE(platform::FloatingPointFaultPending());
    EXPECT_EQ(Run("0", "3").end, RunEnd::AllMethodsDone);
    // The run discards the earlier fault instead of taking it for one of its own, and does not put
    // it back afterwards.
    EXPECT_FALSE(platform::FloatingPointFaultPending());
}

TEST_F(SearchRunTest, RunningTwiceGivesTheSameAndClearsFirst) {
    Run("0", "3");
    const auto firstCells = table.cells;
    const auto firstLines = report.lines;
    table.SetCell(4, 3, "stale");
    Run("0", "3");
    EXPECT_EQ(table.cells, firstCells);
    EXPECT_EQ(report.lines, firstLines);
}

// A message output that fails: the run still shows no second message.
struct FailingMessageOutput : MessageOutput {
    int calls = 0;
    void ShowMessage(const std::string&) override {
        ++calls;
        // Thrown after the call is counted. If the run caught this like a failed method and
        // reported it, the count would reach 2.
        throw std::runtime_error("no box");
    }
};

TEST_F(SearchRunTest, ShowsAtMostOneMessage) {
    FailingMessageOutput failing;
    inputs.a = "3";
    inputs.b = "0";
    // The ends are reversed, so the run has its message for a short segment to show. The exception
    // from the output passes through to the caller.
    EXPECT_THROW(SearchRun({inputs, table, report, failing, ','}), std::runtime_error);
    EXPECT_EQ(failing.calls, 1);
}

// Segments of one kind, for the properties that every method's result has.
struct SegmentFamily {
    const char* name;
    std::vector<Segment> segments;
};

// Without this a failure would print the family as raw bytes.
void PrintTo(const SegmentFamily& family, std::ostream* out) {
    *out << family.name << " (" << family.segments.size() << " segments)";
}

// Segments from a fixed seed: a from [low, high), then b = a + length with length drawn
// logarithmically from [shortest, longest).
std::vector<Segment> Drawn(unsigned seed, double low, double high, double shortest, double longest,
                           int count = 40) {
    std::mt19937_64 random(seed);
    // The engine gives the same sequence everywhere for a seed, but the standard leaves the
    // distributions' algorithm open, so another standard library may draw other segments. The
    // checks therefore hold for any segment and name no particular numbers.
    std::uniform_real_distribution<double> left(low, high);
    // Uniform in the logarithm, so each power of ten between the limits is equally likely. From 10
    // to 1e15, drawing the length itself would give almost nothing below 1e13.
    std::uniform_real_distribution<double> exponent(std::log(shortest), std::log(longest));
    std::vector<Segment> segments;
    for (int i = 0; i < count; ++i) {
        const double a = left(random);
        const double b = a + std::exp(exponent(random));
        // Far out a short length is lost in the sum: near 1e62 neighbouring doubles are about 1e46
        // apart, and adding 1 gives a again. The next double then takes its place, so that a < b
        // holds for every segment.
        segments.push_back({a, b > a ? b : std::nextafter(a, INFINITY)});
    }
    return segments;
}

// Narrow segments a few units of the last place wide, a between 2^44 and 2^48.
std::vector<Segment> NearTwoToThe47(unsigned seed) {
    std::mt19937_64 random(seed);
    std::vector<Segment> segments;
    for (int i = 0; i < 40; ++i) {
        // A factor from 1.000 to 1.999 and an exponent from 44 to 47. Neighbouring doubles there
        // are between 2^-8, about 0.0039, and 2^-5, about 0.031, apart, so their spacing lies on
        // both sides of Eps.
        const double a = std::ldexp(1.0 + static_cast<double>(random() % 1000) / 1000,
                                    44 + static_cast<int>(random() % 4));
        double b = a;
        // The limit is at least 1, so the first pass is made and b is above a, by at most 8 units.
        // The condition draws a number on each pass: moving the draw out of the loop would change
        // this segment and those after it.
        for (std::uint64_t k = 0; k < 1 + random() % 8; ++k)
            b = std::nextafter(b, INFINITY);
        segments.push_back({a, b});
    }
    return segments;
}

// What a method may evaluate in a run of steps counted steps and startUpTests tests of the
// parabola method's start-up search, and whether its result stays in [a, b].
struct Bound {
    // The key by which MethodBound finds the entry. It has to be the header of the method's card,
    // letter for letter.
    const char* header;
    bool insideSegment;
    // A plain function pointer, so the conditions below may not capture anything. The counts they
    // need come in as arguments.
    bool (*holds)(const Evaluations& e, std::int64_t steps, std::int64_t startUpTests);
};

const Bound kBounds[] = {
    // two trial points a step
    {"Метод деления отрезка пополам", true,
     [](const Evaluations& e, std::int64_t steps, std::int64_t) {
         return e.j == 2 * steps && e.dj == 0 && e.d2j == 0;
     }},
    // two inner points, then one a step, or two after a tie
    {"Метод \"золотого сечения\"", true,
     [](const Evaluations& e, std::int64_t steps, std::int64_t) {
         // The lower limit is reached when no tie occurs: 12 steps on [0.44, 3] took 14 values.
         return e.j >= 2 + steps && e.j <= 2 + 2 * steps && e.dj == 0 && e.d2j == 0;
     }},
    // three a start-up test, at most five a step, and at most 10 000 steps
    {"Метод парабол", false,
     [](const Evaluations& e, std::int64_t steps, std::int64_t startUpTests) {
         return e.j <= 3 * startUpTests + 5 * steps && steps <= 10000 && e.dj == 0 && e.d2j == 0;
     }},
    // two points and three reductions; J' before every step and at the end, J'' in every step
    {"Метод Ньютона", false, [](const Evaluations& e, std::int64_t steps, std::int64_t) {
         return e.j == 5 && e.dj == steps + 1 && e.d2j == steps;
     }}};

const Bound& MethodBound(const std::string& header) {
    for (const Bound& bound : kBounds)
        if (header == bound.header)
            return bound;
    // A method added to the window's set without an entry here fails the test instead of passing
    // unchecked.
    throw std::logic_error("a method without its bound: " + header);
}

class MethodInvariants : public ::testing::TestWithParam<SegmentFamily> {};

// For every method and segment: the plain and the observed form give the same bits, steps and
// fault; where nothing failed, the numbers are finite, the steps are the step records, the
// segment methods stay in [a, b], and the evaluations stay within the method's bound.
TEST_P(MethodInvariants, HoldForEveryMethod) {
    for (const Segment segment : GetParam().segments) {
        for (const MethodDescription& method : RunMethods(kWindowMethods)) {
            PlainResultTable table;
            // RunMethod may leave a fault pending, as on {1e70, 2e70}, so the state is reset
            // around each call. Otherwise one method's overflow could be taken for the next one's.
            platform::ResetFloatingPoint();
            const ColumnResult plain = RunMethod(table, method, segment, ',', MethodDetail::Result);
            platform::ResetFloatingPoint();
            const ColumnResult observed =
                RunMethod(table, method, segment, ',', MethodDetail::Steps);
            platform::ResetFloatingPoint();
            std::ostringstream where;
            where << method.header << " on [" << std::setprecision(17) << segment.a << ", "
                  << segment.b << "]";
            // Compared first, since what follows relies on it: whether values are present, and
            // whether the remaining checks apply to both forms.
            ASSERT_EQ(plain.failedAt, observed.failedAt) << where.str();
            ASSERT_EQ(plain.u.has_value(), observed.u.has_value()) << where.str();
            // u may be present although the method's column failed, when the fault came at J(u),
            // so its bits are compared before the failed columns are passed over.
            if (plain.u) {
                EXPECT_EQ(Bits(*plain.u), Bits(*observed.u)) << where.str();
            }
            EXPECT_EQ(plain.steps, observed.steps) << where.str();
            // Past this point u, J(u) and the steps are present and may be dereferenced. A failed
            // column has been compared between the two forms and owes nothing more.
            if (plain.failedAt)
                continue;
            EXPECT_TRUE(std::isfinite(*plain.u) && std::isfinite(*plain.valueAtU)) << where.str();
            EXPECT_EQ(Bits(*plain.valueAtU), Bits(*observed.valueAtU)) << where.str();

            const MethodTrace& trace = *observed.trace;
            const auto count = [&trace](Phase phase) {
                return std::count_if(trace.records.begin(), trace.records.end(),
                                     [phase](const RecordedStep& r) { return r.phase == phase; });
            };
            const std::int64_t steps = *plain.steps;
            // Records of other phases, such as the start-up tests of the parabola method, are in
            // the trace too and are not steps.
            EXPECT_EQ(count(Phase::Step), steps) << where.str();
            EXPECT_TRUE(trace.end) << where.str();
            EXPECT_TRUE(MethodBound(method.header)
                            .holds(trace.evaluations, steps, count(Phase::StartUpTest)))
                << where.str();
            if (MethodBound(method.header).insideSegment) {
                // Both ends are allowed: on a segment of two neighbouring doubles there is nothing
                // else to return.
                EXPECT_TRUE(segment.a <= *plain.u && *plain.u <= segment.b) << where.str();
            }
        }
    }
}

// RunMethod does not go through the checks of the inputs, so segments shorter than Eps are
// searched as well. NearEps lies on both sides of 0.01, where one rounding decides whether a step
// is made. FarOut reaches beyond 4.4e61, so it includes segments on which J overflows and the two
// forms must fail alike.
INSTANTIATE_TEST_SUITE_P(
    Segments, MethodInvariants,
    ::testing::Values(SegmentFamily{"Literal",
                                    {{0.44, 3},
                                     {2, 3},
                                     {0.6, 0.7},
                                     {0.44, 0.449},
                                     {0.9, 1.1},
                                     {0.44, 1.14},
                                     {0.44, 10},
                                     {1, 2},
                                     {0.7, 1.4},
                                     {5000, 6000},
                                     {1e70, 2e70}}},
                      SegmentFamily{"Short", Drawn(1, 0.44, 10, 1e-6, 0.05)},
                      SegmentFamily{"NearEps", Drawn(2, 0.44, 5, 0.0099, 0.0101)},
                      SegmentFamily{"Ordinary", Drawn(3, 0.44, 3, 0.05, 10)},
                      SegmentFamily{"Long", Drawn(4, 0.44, 2, 10, 1e15)},
                      SegmentFamily{"FarOut", Drawn(5, 1e15, 1e62, 1, 1e62, 30)},
                      SegmentFamily{"NearTwoToThe47", NearTwoToThe47(6)}),
    [](const auto& info) { return std::string(info.param.name); });

// A counted run keeps of each method what its CSV row prints, its evaluations by kind and its
// end, exactly as a traced run tells them, and not one step; its numbers are the traced run's.
TEST_F(SearchRunTest, ACountedRunKeepsTheEvaluationsAndEndsOfATracedOneWithoutItsSteps) {
    // Whole runs, a zero divide in the third column, segments that are hard for the parabola
    // method, and ends around the overflow of J: with 4,6e61 only the right part of the segment is
    // beyond the doubles, with 1e62 all of it is.
    for (const auto& [a, b] : {std::pair{"0", "3"},
                               {"1", "2"},
                               {"0", "1000000"},
                               {"0,64968837948164126", "1,2993767589632828"},
                               {"144276194791376,03", "144276194791376,06"},
                               {"-6e61", "4e61"},
                               {"0", "4,6e61"},
                               {"1e62", "2e62"}}) {
        const RunResult traced = Run(a, b, ',', true);
        inputs.a = a;
        inputs.b = b;
        SearchRunIO io{inputs, table, report, messages, ','};
        // Asks for the counts while traced stays off, so each column has a trace whose records are
        // empty.
        io.counted = true;
        const RunResult counted = SearchRun(io);
        EXPECT_EQ(counted.end, traced.end) << a << " " << b;
        ASSERT_EQ(counted.columns.size(), traced.columns.size()) << a << " " << b;
        for (std::size_t i = 0; i < counted.columns.size(); ++i) {
            const ColumnResult& mine = counted.columns[i];
            const ColumnResult& theirs = traced.columns[i];
            const std::string where = std::string(mine.method->header) + " on " + a + " " + b;
            ASSERT_TRUE(mine.trace) << where;
            EXPECT_TRUE(mine.trace->records.empty()) << where;
            EXPECT_EQ(mine.trace->evaluations.j, theirs.trace->evaluations.j) << where;
            EXPECT_EQ(mine.trace->evaluations.dj, theirs.trace->evaluations.dj) << where;
            EXPECT_EQ(mine.trace->evaluations.d2j, theirs.trace->evaluations.d2j) << where;
            EXPECT_EQ(mine.trace->end, theirs.trace->end) << where;
            // The trace has its own count of steps, which is compared for failed columns as well,
            // where the column's steps may be absent.
            EXPECT_EQ(mine.trace->steps, theirs.trace->steps) << where;
            EXPECT_EQ(mine.failedAt, theirs.failedAt) << where;
            EXPECT_EQ(mine.fault, theirs.fault) << where;
            EXPECT_EQ(mine.steps, theirs.steps) << where;
            EXPECT_EQ(mine.u.has_value(), theirs.u.has_value()) << where;
            if (mine.u && theirs.u) {
                EXPECT_EQ(Bits(*mine.u), Bits(*theirs.u)) << where;
            }
        }
    }
}

TEST_F(SearchRunTest, ACountedRunOfAFaultKeepsTheEvaluationsUpToIt) {
    inputs.a = "1";
    inputs.b = "2";
    SearchRunIO io{inputs, table, report, messages, ','};
    io.counted = true;
    const RunResult run = SearchRun(io);
    ASSERT_EQ(run.columns.size(), 3u);
    const ColumnResult& parabolas = ColumnOf(run, MethodId::Parabola);
    EXPECT_EQ(parabolas.failedAt, FailedAt::Method);
    ASSERT_TRUE(parabolas.trace);
    EXPECT_EQ(parabolas.trace->evaluations.j, 3);
    EXPECT_FALSE(parabolas.trace->end);
    // Two inner points and 10 steps: 0.618^9 is 0.0132 and 0.618^10 is 0.0081, the first below
    // Eps. The columns before the failed one keep their counts and ends.
    EXPECT_EQ(ColumnOf(run, MethodId::Golden).trace->evaluations.j, 12);
    EXPECT_EQ(ColumnOf(run, MethodId::Golden).trace->end, MethodEnd::ShorterThanEps);
}

} // namespace

} // namespace korvane
