// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/USearchRun.h"

#include "function/UFunction.h"
#include "methods/USegmentDivision.h"
#include "platform/DecimalSeparator.h"
#include "platform/FloatingPoint.h"
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>

namespace korvane {

namespace {

// J'(u) = 5u^4 - 2u^2 - 3 is zero at u = 1, and J''(u) = 20u^3 - 4u is negative for 0 < u <
// sqrt(1/5), about 0.447. The tests compare this text byte for byte as the report's first line, so
// even the uneven spacing in "+6" counts.
const char* const kDescription = "Функция J(u) = u^5 - (2/3)u^3 - 3u +6 унимодальна при u > "
                                 "sqrt(1/5). Точное решение: u=1";

// The four things of a run, held in plain objects.
class SearchRunTest : public ::testing::Test {
protected:
    // These starting texts matter to the tests that call SearchRun directly and don't set the
    // fields first; Run overwrites both.
    PlainInputTexts inputs{"0", "3"};
    PlainResultTable table;
    PlainReport report;
    PlainMessageOutput messages;

    // The separator belongs to the whole process, not to the fixture, so it is set before each
    // test and put back afterwards. Otherwise a test that switches to the point would change how
    // later tests read and write numbers. The headers are filled here because some tests call
    // RunMethod without a SearchRun before it.
    void SetUp() override {
        platform::SetDecimalSeparator(',');
        FillHeaders(table);
    }
    void TearDown() override { platform::SetDecimalSeparator(','); }

    // Only the messages are cleared, so that ExpectOneMessage counts this run alone. The table and
    // the report keep what an earlier run or the test left in them, and SearchRun itself has to
    // remove it.
    RunOutcome Run(const std::string& a, const std::string& b) {
        inputs.a = a;
        inputs.b = b;
        messages.shown.clear();
        return SearchRun({inputs, table, report, messages});
    }

    // Comparing all cells with a freshly filled table catches a leftover value as well as a lost
    // header.
    void ExpectHeadersOnly() const {
        PlainResultTable headers;
        FillHeaders(headers);
        EXPECT_EQ(table.cells, headers.cells);
    }

    // The ASSERT keeps the index below from reaching into an empty list. It leaves only this
    // helper, and the calling test goes on.
    void ExpectOneMessage(const std::string& text) const {
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0], text);
    }

    // Cells are addressed column first: row 1 is u, row 2 is J(u) and row 3 the step count. A
    // failure is reported at these lines and not at the caller's, hence the column in the text.
    void ExpectColumn(int column, const char* u, const char* j, const char* steps) const {
        EXPECT_EQ(table.Cell(column, 1), u) << "column " << column;
        EXPECT_EQ(table.Cell(column, 2), j) << "column " << column;
        EXPECT_EQ(table.Cell(column, 3), steps) << "column " << column;
    }
};

TEST_F(SearchRunTest, HeadersAreTheSevenFixedTexts) {
    EXPECT_EQ(table.Cell(0, 0), "");
    EXPECT_EQ(table.Cell(0, 1), "Точка минимума (u):");
    EXPECT_EQ(table.Cell(0, 2), "Минимум (J(u)):");
    EXPECT_EQ(table.Cell(0, 3), "Число шагов:");
    EXPECT_EQ(table.Cell(1, 0), "Метод деления отрезка пополам");
    EXPECT_EQ(table.Cell(2, 0), "Метод \"золотого сечения\"");
    EXPECT_EQ(table.Cell(3, 0), "Метод парабол");
    EXPECT_EQ(table.Cell(4, 0), "Метод Ньютона");
}

TEST_F(SearchRunTest, ClearOutputLeavesHeadersAndAnEmptyHiddenReport) {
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

// The typed 0 is replaced by 0.44 as the left bound. That bound appears as "0.44" with a point and
// no space after the semicolon even under the comma separator, while 3 is formatted as "3,00". The
// expected minimum is J(1) = 1 - 2/3 - 3 + 6 = 3.33.
TEST_F(SearchRunTest, TheInitialTextsFillTheReportAndAllTwelveCells) {
    const RunOutcome outcome = Run("0", "3");
    EXPECT_EQ(outcome.end, RunEnd::AllMethodsDone);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(report.shown);
    EXPECT_EQ(report.lines,
              (platform::StringList{kDescription, "Промежуток унимодальности: [0.44;3,00]"}));
    // Nine steps fit the halving of a length of 2.56: eight halvings leave about 0.01, which is
    // not yet below the limit, and the ninth leaves 0.005.
    ExpectColumn(1, "1,00", "3,33", "9");
    ExpectColumn(2, "1,00", "3,33", "12");
    ExpectColumn(3, "1,00", "3,33", "7");
    ExpectColumn(4, "1,00", "3,33", "2");
}

// The separator governs reading as well as writing: with the point set, "0.01" is a number and
// "0,5" ends in the message, the reverse of what the other tests see.
TEST_F(SearchRunTest, ThePointSeparatorWhereTheRegionalSettingsSaySo) {
    platform::SetDecimalSeparator('.');
    Run("0", "3");
    EXPECT_EQ(report.lines.at(1), "Промежуток унимодальности: [0.44;3.00]");
    ExpectColumn(1, "1.00", "3.33", "9");
    Run("0", "0.01");
    EXPECT_EQ(report.lines.at(1), "На промежутке [0.00; 0.01] функция не унимодальна");
    Run("0,5", "3");
    ExpectOneMessage(kMessageBadData);
}

// The bounds are std::string and not const char* because one case is built at run time, and a
// pointer into that temporary would dangle by the time the test runs.
struct UnreadableCase {
    const char* name;
    std::string a;
    std::string b;
};

class UnreadableInputTest : public SearchRunTest,
                            public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableInputTest, EndsWithTheOneMessageBeforeAnythingIsShown) {
    // An old, visible report is planted first, so the checks below show that the output is cleared
    // even when the input can't be read.
    report.lines = {"old"};
    report.shown = true;
    const RunOutcome outcome = Run(GetParam().a, GetParam().b);
    EXPECT_EQ(outcome.end, RunEnd::InputUnreadable);
    ExpectOneMessage(kMessageBadData);
    EXPECT_FALSE(report.shown);
    EXPECT_TRUE(report.lines.empty());
    ExpectHeadersOnly();
}

// "0.5" fails because the fixture sets the comma. A 1 with 309 zeros is well formed but exceeds
// the largest double, about 1.8e308, and counts as unreadable too. Two bad fields still give one
// message. The names become parts of test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Texts, UnreadableInputTest,
                         ::testing::Values(UnreadableCase{"MinusAlone", "-", "3"},
                                           UnreadableCase{"Difference", "1-2", "3"},
                                           UnreadableCase{"TwoCommas", "0", "1,2,3"},
                                           UnreadableCase{"BothBad", "x", "y"},
                                           UnreadableCase{"PointWithComma", "0.5", "3"},
                                           UnreadableCase{"Empty", "", "3"},
                                           UnreadableCase{"TenToThe309", "0",
                                                          "1" + std::string(309, '0')}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ShortCase {
    const char* name;
    const char* a;
    const char* b;
};

class ShortSegmentTest : public SearchRunTest, public ::testing::WithParamInterface<ShortCase> {};

// The length is judged before the report is written, so unlike a segment that is not unimodal, a
// short one leaves the report empty and hidden.
TEST_P(ShortSegmentTest, EndsWithTheLengthMessage) {
    const RunOutcome outcome = Run(GetParam().a, GetParam().b);
    EXPECT_EQ(outcome.end, RunEnd::SegmentTooShort);
    ExpectOneMessage(kMessageShortSegment);
    EXPECT_FALSE(report.shown);
    EXPECT_TRUE(report.lines.empty());
    ExpectHeadersOnly();
}

// In doubles 3 - 2.99 is 0.00999999999999979, just under a hundredth, so it is refused although
// the decimal difference is exactly 0.01. Reversed bounds end the same way, their length being -3.
INSTANTIATE_TEST_SUITE_P(Segments, ShortSegmentTest,
                         ::testing::Values(ShortCase{"Reversed", "3", "0"},
                                           ShortCase{"Empty", "1", "1"},
                                           ShortCase{"DecimalHundredthBelowEps", "2,99", "3"},
                                           ShortCase{"Tiny", "0", "0,001"}),
                         [](const auto& info) { return std::string(info.param.name); });

// J rises on [2; 3], so its least value there is J(2) = 26.67; the first two columns stop slightly
// to the right of 2, which still prints as 2,00. The last two methods are not held inside the
// segment: after one step they stand at 1,62 and 1,63, left of both bounds.
TEST_F(SearchRunTest, EveryColumnSearchesTheSameSegment) {
    Run("2", "3");
    ExpectColumn(1, "2,00", "26,97", "7");
    ExpectColumn(2, "2,00", "26,95", "10");
    ExpectColumn(3, "1,62", "9,41", "1");
    ExpectColumn(4, "1,63", "9,72", "1");
}

// Columns are filled from left to right and the first failure ends the run. Columns 1 and 2
// therefore stay complete, column 3 has not even a partial result, and column 4 is not started.
// The report was written before the methods ran and stays visible.
TEST_F(SearchRunTest, AZeroDivideInTheParabolaMethodKeepsTheColumnsBeforeIt) {
    for (const auto& [a, b] : {std::pair{"1", "2"}, std::pair{"0,7", "1,4"}}) {
        const RunOutcome outcome = Run(a, b);
        EXPECT_EQ(outcome.end, RunEnd::FailedInColumn);
        EXPECT_EQ(outcome.failedColumn, 3);
        ExpectOneMessage(kMessageBadData);
        EXPECT_TRUE(report.shown);
        for (int column = 1; column <= 2; ++column)
            for (int row = 1; row <= 3; ++row)
                EXPECT_FALSE(table.Cell(column, row).empty()) << column << row;
        for (int column = 3; column <= 4; ++column)
            for (int row = 1; row <= 3; ++row)
                EXPECT_TRUE(table.Cell(column, row).empty()) << column << row;
        // The run clears the fault it has reported, so the caller's later arithmetic doesn't
        // inherit it.
        EXPECT_FALSE(platform::FloatingPointFaultPending());
    }
    EXPECT_EQ(Run("0", "3").end, RunEnd::AllMethodsDone);
    ExpectColumn(3, "1,00", "3,33", "7");
}

struct EndingCase {
    const char* name;
    const char* a;
    const char* b;
};

class InputsThatOnceTookForever : public SearchRunTest,
                                  public ::testing::WithParamInterface<EndingCase> {};

// Texts that the fields accept and on which the parabola method's start-up search or main loop,
// made move by move, or the halving of a segment one unit of the last place long would run for
// minutes or for ever.
TEST_P(InputsThatOnceTookForever, EndWithEveryColumnOrTheMessage) {
    // Either ending will do here; what counts is that the call returns. A completed run must have
    // a step count in each column, and a failed one exactly one message.
    const RunOutcome outcome = Run(GetParam().a, GetParam().b);
    if (outcome.end == RunEnd::AllMethodsDone) {
        EXPECT_TRUE(messages.shown.empty());
        for (int column = 1; column <= 4; ++column)
            EXPECT_FALSE(table.Cell(column, 3).empty());
    } else {
        EXPECT_EQ(outcome.end, RunEnd::FailedInColumn);
        ExpectOneMessage(kMessageBadData);
    }
    EXPECT_FALSE(platform::FloatingPointFaultPending());
}

// (4.4e61)^5 is about 1.65e308 and still fits a double, while (5e61)^5 = 3.1e308 does not.
// 70368744177664 is 2^46, where neighbouring doubles lie 2^-6 = 0.015625 apart: that segment
// passes the length check, yet no double lies between its ends, so a computed middle rounds to one
// of them.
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
                      EndingCase{"MiddlePointWalks", "0,64968837948164126", "1,2993767589632828"}),
    [](const auto& info) { return std::string(info.param.name); });

// A lone comma reads as zero, so the second segment starts as [0; 10] and its left bound becomes
// 0.44. Spaces around a number, a plus sign and the exponent form are accepted.
TEST_F(SearchRunTest, ReadsSpacesSignsAndALoneComma) {
    Run(" 5 ", "+6");
    EXPECT_EQ(report.lines.at(1), "Промежуток унимодальности: [5,00; 6,00]");
    Run(",", "1e1");
    EXPECT_EQ(report.lines.at(1), "Промежуток унимодальности: [0.44;10,00]");
}

// Both right ends lie left of 0.44, so no part of the segment can be searched. This is a normal
// ending and not an error: the report explains it, no message appears and no method runs.
TEST_F(SearchRunTest, NotUnimodalShowsTheReportWithoutAMessage) {
    for (const auto& [a, b, line] :
         {std::tuple{"0", "0,01", "На промежутке [0,00; 0,01] функция не унимодальна"},
          std::tuple{"-5", "0,3", "На промежутке [-5,00; 0,30] функция не унимодальна"}}) {
        const RunOutcome outcome = Run(a, b);
        EXPECT_EQ(outcome.end, RunEnd::NotUnimodal);
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_TRUE(report.shown);
        EXPECT_EQ(report.lines, (platform::StringList{kDescription, line}));
        ExpectHeadersOnly();
    }
}

// The length check looks at the typed bounds, and 0.449 passes it. After the move only 0.009 is
// left, so the halving stops with 0 steps. The result fits the middle, 0.4445, where J is about
// 4.625; J(0.44) is about 4.640 and would print as 4,64.
TEST_F(SearchRunTest, ASegmentShorterThanEpsAfterTheMoveIsStillSearched) {
    Run("0", "0,449");
    EXPECT_EQ(report.lines.at(1), "Промежуток унимодальности: [0.44;0,45]");
    ExpectColumn(1, "0,44", "4,63", "0");
}

// 5000^5 = 3.125e18 outweighs the other terms. Only the first digits and the exponent are checked,
// because the digits between depend on exactly where the method stops. The 17 steps fit a length
// of 1000: 1000 / 2^17 = 0.0076, while 2^16 leaves 0.015.
TEST_F(SearchRunTest, FarOutSegmentWritesJInTheExponentForm) {
    Run("5000", "6000");
    EXPECT_EQ(table.Cell(1, 1), "5000,00");
    EXPECT_EQ(table.Cell(1, 2).substr(0, 5), "3,125");
    EXPECT_EQ(table.Cell(1, 2).substr(table.Cell(1, 2).size() - 3), "E18");
    EXPECT_EQ(table.Cell(1, 3), "17");
}

// (1e70)^5 is far beyond the range of doubles, so the first method already fails. The bounds
// themselves are valid numbers, which is why the report is still shown.
TEST_F(SearchRunTest, AnOverflowInAMethodEndsTheRunAndTheNextRunWorks) {
    const std::string far = "1" + std::string(70, '0');
    const std::string farther = "2" + std::string(70, '0');
    const RunOutcome outcome = Run(far, farther);
    EXPECT_EQ(outcome.end, RunEnd::FailedInColumn);
    EXPECT_EQ(outcome.failedColumn, 1);
    ExpectOneMessage(kMessageBadData);
    EXPECT_TRUE(report.shown);
    EXPECT_EQ(report.lines.at(1),
              "Промежуток унимодальности: [1,00000000000000007E70; 2,00000000000000015E70]");
    ExpectHeadersOnly();
    EXPECT_FALSE(platform::FloatingPointFaultPending());

    const RunOutcome next = Run("0", "3");
    EXPECT_EQ(next.end, RunEnd::AllMethodsDone);
    EXPECT_TRUE(messages.shown.empty());
    ExpectColumn(1, "1,00", "3,33", "9");
}

// A method that returns a point at which J is beyond the range of doubles.
double FarPointMethod(std::int32_t& steps, double, double) {
    // The count is raised before the return, so the empty steps cell in the test comes from the
    // order of writing and not from a missing count.
    steps += 3;
    // (1e62)^5 = 1e310, while the largest double is about 1.8e308.
    return 1e62;
}

double ThrowingMethod(std::int32_t&, double, double) {
    throw std::runtime_error("any failure");
}

// RunMethod writes u before it works out J(u), and the steps last. An overflow in J therefore
// leaves u in the table and the two cells below it empty. When the method itself throws, not even
// u is written, and the exception reaches the caller unchanged.
TEST_F(SearchRunTest, AnOverflowOfJAtTheResultLeavesOnlyTheCellOfU) {
    table.SetCell(2, 1, "");
    EXPECT_THROW(RunMethod(table, NumberCellText, 2, FarPointMethod, 0.44, 3),
                 platform::FloatingPointFault);
    EXPECT_EQ(table.Cell(2, 1), "1,00000000000000004E62");
    EXPECT_EQ(table.Cell(2, 2), "");
    EXPECT_EQ(table.Cell(2, 3), "");
    // No SearchRun is around these calls to clear the fault, so the test does it before the next
    // method and before the tests that follow.
    platform::ResetFloatingPoint();
    EXPECT_THROW(RunMethod(table, NumberCellText, 3, ThrowingMethod, 0.44, 3), std::runtime_error);
    EXPECT_EQ(table.Cell(3, 1), "");
}

// This overload takes no method and chooses it by the column number. Seven steps fit a length of
// 1, as 1 / 2^7 = 0.0078.
TEST_F(SearchRunTest, RunMethodWritesTheMethodsOwnResult) {
    RunMethod(table, NumberCellText, 1, 1, 2);
    ExpectColumn(1, "1,00", "3,33", "7");
}

TEST_F(SearchRunTest, AFaultPendingFromElsewhereDoesNotEndTheRun) {
    // Without volatile the compiler could work out the quotient itself, and no division would
    // raise the fault at run time.
    volatile double zero = 0.0;
    volatile double quotient = 1.0 / zero;
    static_cast<void>(quotient);
    // If no fault were pending here, the rest of the test would prove nothing.
    ASSERT_TRUE(platform::FloatingPointFaultPending());
    EXPECT_EQ(Run("0", "3").end, RunEnd::AllMethodsDone);
    EXPECT_FALSE(platform::FloatingPointFaultPending());
}

TEST_F(SearchRunTest, RunningTwiceGivesTheSameAndClearsFirst) {
    Run("0", "3");
    // These are copies, since the second run writes into the same table and report.
    const auto firstCells = table.cells;
    const auto firstLines = report.lines;
    table.SetCell(4, 3, "stale");
    Run("0", "3");
    EXPECT_EQ(table.cells, firstCells);
    EXPECT_EQ(report.lines, firstLines);
}

// The optional fifth member replaces the way u and J(u) are written. The step count and the
// report's bounds don't go through it. The expected u comes from a direct call with 0.44, the left
// bound that the run uses in place of the typed 0.
TEST_F(SearchRunTest, TheCellWriterCanShowTheExactDouble) {
    SearchRun(
        {inputs, table, report, messages, [](double value) { return std::to_string(value); }});
    EXPECT_EQ(table.Cell(1, 3), "9");
    std::int32_t steps = 0;
    EXPECT_EQ(table.Cell(1, 1), std::to_string(SegmentDivision(steps, 0.44, 3)));
    EXPECT_EQ(report.lines.at(1), "Промежуток унимодальности: [0.44;3,00]");
}

// A message output that fails: the run still shows no second message.
struct FailingMessageOutput : MessageOutput {
    int calls = 0;
    // The call is counted before the throw, so a failed attempt counts too.
    void ShowMessage(const std::string&) override {
        ++calls;
        throw std::runtime_error("no box");
    }
};

// The output's exception must leave SearchRun as it is. If the run treated it like a failed method
// and showed kMessageBadData, the count would be 2.
TEST_F(SearchRunTest, ShowsAtMostOneMessage) {
    FailingMessageOutput failing;
    inputs.a = "3";
    inputs.b = "0";
    EXPECT_THROW(SearchRun({inputs, table, report, failing}), std::runtime_error);
    EXPECT_EQ(failing.calls, 1);
}

} // namespace

} // namespace korvane
