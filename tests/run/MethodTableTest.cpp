// SPDX-License-Identifier: GPL-3.0-or-later
// The method table: one card per id, in the order of the ids, and the sets of methods a run
// computes, called in the order of their cards.
#include "run/MethodTable.h"
#include "run/USearchRun.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace korvane {

namespace {

// These are the ids in the order the cards must have, written out apart from the table so that the
// tests do not take the order from what they check. An id added to the table needs its place here
// too, or the size comparison in the first test fails.
constexpr MethodId kIds[] = {MethodId::Halving, MethodId::Golden,    MethodId::Parabola,
                             MethodId::Newton,  MethodId::Fibonacci, MethodId::Brent};

// Flattens the range that RunMethods gives into a plain vector, so one comparison checks which
// methods are in it and in what order.
std::vector<MethodId> IdsOf(MethodSet set) {
    std::vector<MethodId> ids;
    for (const MethodDescription& method : RunMethods(set))
        ids.push_back(method.id);
    return ids;
}

TEST(MethodTableTest, EachIdHasItsOwnCardInTheOrderOfTheIds) {
    // An assertion that ends the test, because the loop below indexes AllMethods() by positions in
    // kIds and would run past a shorter table.
    ASSERT_EQ(AllMethods().size(), std::size(kIds));
    std::set<int> columns;
    std::set<std::string> names;
    for (std::size_t i = 0; i < std::size(kIds); ++i) {
        const MethodDescription& card = MethodCard(kIds[i]);
        EXPECT_EQ(card.id, kIds[i]) << i;
        // Compares addresses, not contents: MethodCard has to return a reference to the table's
        // own element, and an equal copy would fail here.
        EXPECT_EQ(&AllMethods()[i], &card) << i;
        // insert reports false in second for a value already present, so two cards sharing a
        // column or a short name fail at the later one.
        EXPECT_TRUE(columns.insert(card.column).second) << card.header;
        EXPECT_TRUE(names.insert(card.shortName).second) << card.header;
    }
}

// The main window's columns hold the four in their order; the others lie beside them.
TEST(MethodTableTest, TheWindowsFourFillItsColumnsAndTheOthersLieBeside) {
    struct Case {
        MethodId id;
        int column;
        const char* header;
        const char* shortName;
    };
    const Case cases[] = {
        {MethodId::Halving, 1, "Метод деления отрезка пополам", "деление-пополам"},
        {MethodId::Golden, 2, "Метод \"золотого сечения\"", "золотое-сечение"},
        {MethodId::Parabola, 3, "Метод парабол", "параболы"},
        {MethodId::Newton, 4, "Метод Ньютона", "ньютон"},
        {MethodId::Fibonacci, 5, "Метод Фибоначчи", "фибоначчи"},
        {MethodId::Brent, 6, "Метод Брента", "брент"},
    };
    for (const Case& c : cases) {
        const MethodDescription& card = MethodCard(c.id);
        EXPECT_EQ(card.column, c.column) << c.header;
        EXPECT_STREQ(card.header, c.header);
        EXPECT_STREQ(card.shortName, c.shortName);
        // Ties membership to position in both directions: a method is in the window's set exactly
        // when its column is below kGridColumns. Newton in column 4 must pass that test and
        // Fibonacci in column 5 must not.
        EXPECT_EQ(kWindowMethods.Has(c.id), card.column < kGridColumns) << c.header;
    }
    for (const MethodDescription& card : AllMethods())
        EXPECT_LE(card.column, static_cast<int>(kMethodCount)) << card.header;
}

// What every part of the program reads of a card is there on every card.
TEST(MethodTableTest, EveryCardIsWhole) {
    for (const MethodDescription& card : AllMethods()) {
        EXPECT_TRUE(card.plain && card.counted && card.observed && card.variant) << card.header;
        EXPECT_FALSE(card.stepRoles.empty()) << card.header;
        // The conversion to std::string makes this a comparison of text; between two character
        // pointers EXPECT_NE would compare addresses.
        EXPECT_NE(std::string(card.lengthHeader), "") << card.header;
        EXPECT_NE(std::string(card.lengthTip), "") << card.header;
        EXPECT_NE(std::string(card.theory), "") << card.header;
        // The two members go together: a card has both or neither, and one alone fails.
        EXPECT_EQ(card.evaluations.formula == nullptr, card.evaluations.evaluations == nullptr)
            << card.header;
        EXPECT_STREQ(EndText(card, MethodEnd::EvaluationLimit), "достигнут предел вычислений");
        const bool drawsModel = card.drawing == StepDrawing::Parabola ||
                                card.drawing == StepDrawing::Newton ||
                                card.drawing == StepDrawing::Brent;
        // Checks both directions: a card drawn with a model must name it, and a card drawn
        // otherwise must leave the name empty.
        EXPECT_EQ(std::string(card.modelName).empty(), !drawsModel) << card.header;
    }
}

// Halving is asked with both separators, so 0,707 against 0.707 shows that the argument reaches
// the number inside the text. The parabola, Newton and Fibonacci texts hold no decimal fraction.
TEST(MethodTableTest, TheTheoryIsWrittenWithTheSeparator) {
    EXPECT_EQ(MethodCard(MethodId::Halving).TheoryText(','), "1/√2 ≈ 0,707");
    EXPECT_EQ(MethodCard(MethodId::Halving).TheoryText('.'), "1/√2 ≈ 0.707");
    EXPECT_EQ(MethodCard(MethodId::Golden).TheoryText(','), "(√5 − 1)/2 ≈ 0,618");
    EXPECT_EQ(MethodCard(MethodId::Parabola).TheoryText(','), "1/2 за шаг при x2 = x3");
    EXPECT_EQ(MethodCard(MethodId::Newton).TheoryText('.'), "порядок 2 у простого минимума");
    EXPECT_EQ(MethodCard(MethodId::Fibonacci).TheoryText(','), "1/F_N за прогон (+ δ/L)");
    EXPECT_EQ(MethodCard(MethodId::Brent).TheoryText(','),
              "сверхлинейно у парабол; золотой шаг (√5 − 1)/2 ≈ 0,618");
}

TEST(MethodTableTest, ASetHoldsItsIdsAndNoOthers) {
    const MethodSet none;
    const MethodSet two{MethodId::Fibonacci, MethodId::Golden};
    for (const MethodId id : kIds) {
        EXPECT_FALSE(none.Has(id));
        EXPECT_EQ(two.Has(id), id == MethodId::Fibonacci || id == MethodId::Golden);
        // With returns the enlarged set and leaves its operand alone: none stays empty for the
        // next pass of the loop.
        EXPECT_TRUE(none.With(id).Has(id));
        EXPECT_EQ(kStudyWindowMethods.Has(id), true);
    }
    // Equality looks at membership only: two was written with Fibonacci first, this set is built
    // from Golden, and they still match.
    EXPECT_EQ(two, MethodSet{MethodId::Golden}.With(MethodId::Fibonacci));
    EXPECT_NE(two, MethodSet{MethodId::Golden});
    // Adding an id that is already there changes nothing.
    EXPECT_EQ(two.With(MethodId::Golden), two);
}

// Whatever order a set is written in, a run calls its methods in the order of their cards.
TEST(MethodTableTest, ARunCallsASetsMethodsInTheOrderOfTheirCards) {
    EXPECT_TRUE(IdsOf({}).empty());
    EXPECT_EQ(RunMethods({}).size(), 0u);
    EXPECT_EQ(IdsOf(MethodSet{MethodId::Fibonacci, MethodId::Halving}),
              (std::vector<MethodId>{MethodId::Halving, MethodId::Fibonacci}));
    EXPECT_EQ(IdsOf(kWindowMethods), (std::vector<MethodId>{MethodId::Halving, MethodId::Golden,
                                                            MethodId::Parabola, MethodId::Newton}));
    EXPECT_EQ(RunMethods(kWindowMethods).size(), 4u);
    // back() has to find the last member of the set, not the last card: Newton here, though
    // Fibonacci and Brent follow it in the table.
    EXPECT_EQ(RunMethods(kWindowMethods).back().id, MethodId::Newton);
    EXPECT_EQ(IdsOf(kStudyWindowMethods), std::vector<MethodId>(std::begin(kIds), std::end(kIds)));
    EXPECT_EQ(RunMethods(MethodSet{MethodId::Parabola}).back().id, MethodId::Parabola);
}

// A run asked for a set beyond the window's four, the four left out: its columns are those of
// the set, each into its card's column, and the methods it left out write nothing.
TEST(MethodTableTest, ARunComputesTheMethodsOfItsSetAlone) {
    const PlainInputTexts inputs("0", "3");
    PlainResultTable table;
    PlainReport report;
    PlainMessageOutput messages;
    SearchRunIO io{inputs, table, report, messages, ',', false};
    // Written with Fibonacci first on purpose of order: the results below must still come as
    // Golden, then Fibonacci.
    io.methods = MethodSet{MethodId::Fibonacci, MethodId::Golden};
    const RunResult run = SearchRun(io);
    ASSERT_EQ(run.end, RunEnd::AllMethodsDone);
    ASSERT_EQ(run.columns.size(), 2u);
    EXPECT_EQ(run.columns[0].method->id, MethodId::Golden);
    EXPECT_EQ(run.columns[1].method->id, MethodId::Fibonacci);
    // A result's index in run.columns is not its table column: Golden is at index 0 but writes to
    // column 2, and Fibonacci, at index 1, to column 5.
    EXPECT_EQ(table.Cell(2, 1), "1,00");
    EXPECT_EQ(table.Cell(5, 0), "Метод Фибоначчи");
    EXPECT_EQ(table.Cell(5, 1), "1,00");
    for (const int column : {1, 3, 4, 6})
        for (int row = 1; row < kGridRows; ++row)
            EXPECT_EQ(table.Cell(column, row), "") << column << ", " << row;

    // adding every method runs only those it lacks, after its own
    RunResult more = run;
    // Extends the result in place, hence the copy; run keeps its two columns.
    AddMethods(more, kStudyWindowMethods, ',', MethodDetail::Result);
    ASSERT_EQ(more.columns.size(), kMethodCount);
    std::vector<MethodId> ids;
    for (const ColumnResult& column : more.columns)
        ids.push_back(column.method->id);
    // Golden and Fibonacci keep their places and the four added methods follow in card order, so
    // the whole list is no longer in card order. After AddMethods a column has to be found by its
    // method, not by its index.
    EXPECT_EQ(ids, (std::vector<MethodId>{MethodId::Golden, MethodId::Fibonacci, MethodId::Halving,
                                          MethodId::Parabola, MethodId::Newton, MethodId::Brent}));
}

} // namespace

} // namespace korvane
