// SPDX-License-Identifier: GPL-3.0-or-later
// The study window's variant row with real widgets on the offscreen platform: opened from the
// main window after its run, then searched anew with a student's own function, Eps and δ.

#include "BoxAnswerer.h"
#include "StudyWait.h"

#include "study/StudyWindow.h"
#include "view/StudyFromRun.h"
#include "window/UKorvane.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <qcustomplot.h>

#include <memory>

namespace korvane {

namespace {

// The column of the steps table with the header, or -1.
int ColumnOf(const QAbstractItemModel& steps, const QString& header) {
    // The headers change with the function studied, so tests look a column up by its text and not
    // by a fixed number. The first match wins. A caller that checks for > 0 rules out both a
    // missing column and column 0.
    for (int column = 0; column < steps.columnCount(); ++column)
        if (steps.headerData(column, Qt::Horizontal).toString() == header)
            return column;
    return -1;
}

// The texts of the plot's notes and marks.
QStringList ItemTexts(QCustomPlot& plot) {
    QStringList texts;
    // Lines, brackets and other kinds of items fail the cast and are passed over, so the list can
    // be shorter than the plot's item count.
    for (int i = 0; i < plot.itemCount(); ++i)
        if (auto* text = qobject_cast<QCPItemText*>(plot.item(i)))
            texts << text->text();
    return texts;
}

} // namespace

// A test makes the main window with MakeForm(), runs it with Run() and opens the study window with
// Open(), in that order, as each needs what the one before left. It then types a variant with
// Search() and reads the outcome from the run lines, the results table, the steps and the plots.
// Search() returns once the window is idle, so the reading can follow at once.
class StudyVariantTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TMainForm> form;

    // Called by each test and not from init(), because the decimal separator is fixed when the
    // window is made and one test needs both kinds.
    void MakeForm(char separator) {
        form = std::make_unique<TMainForm>(separator);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void Run(const QString& a, const QString& b) {
        form->edt_a->setText(a);
        form->edt_b->setText(b);
        // Lives until the function returns, so it covers a box that the click brings up and is
        // gone before the study window opens.
        const BoxAnswerer answerer;
        QTest::mouseClick(form->btnRun, Qt::LeftButton);
    }
    // The column picks the method: 1 is the first, so column 2 stands for method 1 of the results
    // table. A second call in the same test opens the study window again from the main window's
    // texts.
    StudyWindow& Open(int column) {
        const QTableWidget& grid = *form->MainStringGrid;
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier,
                           grid.visualItemRect(grid.item(0, column)).center());
        // The lambda is there for QVERIFY, whose plain return does not fit a function that returns
        // a reference.
        [&] { QVERIFY(form->StudyWindowShown() && form->StudyWindowShown()->isVisible()); }();
        return *form->StudyWindowShown();
    }
    // Types the variant into the row as a student does, and presses "Поиск".
    static void Search(StudyWindow& study, const QString& function, const QString& a,
                       const QString& b, const QString& eps) {
        // The fields hold the texts of the last run. Without this clearing, the keys typed below
        // would be added to them. The field for δ is not touched, so a δ typed earlier stays in
        // force.
        for (QLineEdit* field : {study.functionEdit, study.aEdit, study.bEdit, study.epsEdit}) {
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Delete);
        }
        QTest::keyClicks(study.functionEdit, function);
        QTest::keyClicks(study.aEdit, a);
        QTest::keyClicks(study.bEdit, b);
        QTest::keyClicks(study.epsEdit, eps);
        QTest::mouseClick(study.searchButton, Qt::LeftButton);
        // Results are filled in after the click has returned, so nothing may be read before the
        // window is idle.
        QVERIFY(WaitUntilIdle(study));
    }
    static QString Result(StudyWindow& study, int method, int column) {
        // The row is the method, counted from 0. Column 1 holds the minimum's u, column 2 the
        // function there and column 4 the reason the method ended.
        return study.resultsTable->item(method, column)->text();
    }

private slots:

    // Runs after a failed test too, so the next one never meets an old window.
    void cleanup() { form.reset(); }

    void rowOpensWithJAndTheMainWindowsTexts_data() {
        // The same texts are checked with both separators, since the main window's choice must
        // reach the fields and the list of speeds alike.
        QTest::addColumn<char>("separator");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("eps");
        QTest::addColumn<QString>("speed");
        QTest::newRow("comma") << ',' << "0,5"
                               << "0,01"
                               << "0,5 шага в секунду";
        QTest::newRow("point") << '.' << "0.5"
                               << "0.01"
                               << "0.5 шага в секунду";
    }
    void rowOpensWithJAndTheMainWindowsTexts() {
        QFETCH(char, separator);
        QFETCH(QString, a);
        QFETCH(QString, eps);
        QFETCH(QString, speed);
        MakeForm(separator);
        Run(a, QStringLiteral("3"));
        StudyWindow& study = Open(2);
        QCOMPARE(study.functionEdit->text(), QStringLiteral("u^5 - (2/3)u^3 - 3u +6"));
        QCOMPARE(study.aEdit->text(), a);
        QCOMPARE(study.bEdit->text(), QStringLiteral("3"));
        QCOMPARE(study.epsEdit->text(), eps);
        // δ opens empty, and a search with it empty is valid, as the tests below rely on.
        QCOMPARE(study.deltaEdit->text(), QString());
        QCOMPARE(study.speedBox->itemText(0), speed);
        QVERIFY(!study.anywayButton->isVisible());
        // Activation arrives through the event loop some time after the window is shown, so it is
        // waited for and not checked once.
        QTRY_COMPARE(QApplication::activeWindow(), &study);
        const QList<QPair<QWidget*, QString>> names = {
            {study.functionEdit, "f(u)"}, {study.aEdit, "a"},     {study.bEdit, "b"},
            {study.epsEdit, "Eps"},       {study.deltaEdit, "δ"}, {study.searchButton, "Поиск"},
        };
        for (const auto& [widget, name] : names) {
            QCOMPARE(widget->accessibleName(), name);
            // The property alone is not enough: this is the name a screen reader is given, through
            // the accessibility interface.
            QCOMPARE(QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name), name);
        }
    }

    void searchOnJsOpeningTextsIsTheMainWindowsRun() {
        MakeForm(',');
        Run(QStringLiteral("0"), QStringLiteral("3"));
        StudyWindow& study = Open(1);
        // Focus without typing must not count as an edit. The text stays J, so the search repeats
        // the main window's run and does not read the text as a formula.
        study.functionEdit->setFocus();
        QTest::mouseClick(study.searchButton, Qt::LeftButton);
        QVERIFY(WaitUntilIdle(study));
        QCOMPARE(study.windowTitle(), QStringLiteral("Ход методов на [0,44; 3,00]"));
        // J adds no lines about a formula, unlike a typed function, which adds f, f′ and f″.
        QCOMPARE(study.RunLines(), QStringList());
        // The two tables are turned against each other: a method is a row here and a column in the
        // main grid, where column 0 is skipped. Result(study, 1, 3) is therefore compared with the
        // grid's row 3, column 2.
        for (int method = 0; method < 4; ++method)
            for (int cell = 1; cell <= 3; ++cell)
                QCOMPARE(Result(study, method, cell),
                         form->MainStringGrid->item(cell, method + 1)->text());
        QCOMPARE(Result(study, 1, 3), QStringLiteral("12"));
        QVERIFY(ColumnOf(*study.stepsTable->model(), QStringLiteral("|u − 1|")) > 0);
        QVERIFY(ItemTexts(*study.plotJ).contains(QStringLiteral("√(1/5)")));

        // a formula of the student's leaves the main window as it was; opening again resets
        const QString mainU = form->MainStringGrid->item(1, 1)->text();
        Search(study, QStringLiteral("(u - 2)^2"), QStringLiteral("-2"), QStringLiteral("20"),
               QStringLiteral("0,001"));
        QCOMPARE(form->MainStringGrid->item(1, 1)->text(), mainU);
        QCOMPARE(form->edt_a->text(), QStringLiteral("0"));
        // The same reference is read after this call, because opening again refills the window
        // already there and does not make another.
        Open(1);
        QCOMPARE(study.functionEdit->text(), QStringLiteral("u^5 - (2/3)u^3 - 3u +6"));
        QCOMPARE(study.epsEdit->text(), QStringLiteral("0,01"));
        QCOMPARE(study.windowTitle(), QStringLiteral("Ход методов на [0,44; 3,00]"));
        QCOMPARE(Result(study, 0, 1), mainU);
    }

    // J's own text typed anew is a formula: f's words, and J's own numbers at u = 1.
    void jsTextTypedAnewIsAFormula() {
        MakeForm(',');
        Run(QStringLiteral("0"), QStringLiteral("3"));
        StudyWindow& study = Open(1);
        Search(study, QStringLiteral("u^5 - (2/3)u^3 - 3u +6"), QStringLiteral("0"),
               QStringLiteral("3"), QStringLiteral("0,01"));
        // The formula is shown as it was read, with the products left out in the typing written
        // in: (2/3)u^3 becomes (2/3)*u^3. value(0) gives an empty text when there are no lines, so
        // a failure is reported and not a crash.
        QCOMPARE(study.RunLines().value(0), QStringLiteral("f(u) = u^5 - (2/3)*u^3 - 3*u + 6"));
        // A formula is searched on the segment as typed, from 0,00. J from the main window, given
        // the same ends, starts at 0,44.
        QCOMPARE(study.windowTitle(), QStringLiteral("Ход методов на [0,00; 3,00]"));
        QCOMPARE(study.resultsTable->horizontalHeaderItem(2)->text(),
                 QStringLiteral("Минимум (f(u))"));
        QVERIFY(!ItemTexts(*study.plotJ).contains(QStringLiteral("u = 1")));
    }

    void labVariantShowsFInEveryPart() {
        MakeForm(',');
        Run(QStringLiteral("0"), QStringLiteral("3"));
        StudyWindow& study = Open(2);
        const BoxAnswerer answerer;
        Search(study, QStringLiteral("(u - 2)^2"), QStringLiteral("-2"), QStringLiteral("20"),
               QStringLiteral("0,001"));
        QCOMPARE(answerer.messages, QStringList());
        QCOMPARE(study.windowTitle(), QStringLiteral("Ход методов на [-2,00; 20,00]"));
        // the formula as read, and its derivatives written out
        QCOMPARE(study.RunLines(),
                 (QStringList{QStringLiteral("f(u) = (u - 2)^2"),
                              QStringLiteral("f′(u) = 2*(u - 2)"), QStringLiteral("f″(u) = 2")}));
        // All the methods must agree here: (u - 2)^2 has its only minimum at u = 2, where it is 0,
        // and 2 lies inside [-2; 20].
        for (int method = 0; method < kStudyMethods; ++method) {
            QCOMPARE(Result(study, method, 1), QStringLiteral("2,00"));
            QCOMPARE(Result(study, method, 2), QStringLiteral("0,00"));
        }
        QCOMPARE(study.resultsTable->horizontalHeaderItem(2)->text(),
                 QStringLiteral("Минимум (f(u))"));
        // the plot: f, without J's marks
        QCustomPlot& plot = *study.plotJ;
        QCOMPARE(plot.yAxis->label(), QStringLiteral("f(u)"));
        QCOMPARE(plot.graph(0)->name(), QStringLiteral("f(u) = (u - 2)^2"));
        const QStringList marks = ItemTexts(plot);
        QVERIFY(!marks.contains(QStringLiteral("√(1/5)")));
        QVERIFY(!marks.contains(QStringLiteral("u = 1")));
        // f at u = 20, the right end of the curve: (20 - 2)^2
        double right = 0;
        // The points are sorted by u, so the last one kept is the nearest at or before 20. With no
        // points the value stays 0 and the check below fails.
        for (auto point = plot.graph(0)->data()->constBegin();
             point != plot.graph(0)->data()->constEnd(); ++point)
            if (point->key <= 20)
                right = point->value;
        // A sample need not fall exactly on 20. The slope there is 2 * (20 - 2) = 36, so a margin
        // of 5 allows for a last point about 0,14 short of the end.
        QVERIFY(std::abs(right - 324) < 5);
        // the steps in f's words, the error from u* = 2
        const QAbstractItemModel& steps = *study.stepsTable->model();
        const int error = ColumnOf(steps, QStringLiteral("|u − u*|"));
        QVERIFY(error > 0);
        QVERIFY(ColumnOf(steps, QStringLiteral("f(x1)")) > 0);
        // The cell explains the step in words, so it too has to say f and not J.
        QVERIFY(steps.index(1, 1).data().toString().startsWith(QStringLiteral("f(x1)")));
        QCOMPARE(steps.index(0, ColumnOf(steps, QStringLiteral("u"))).data().toString(),
                 QStringLiteral("9"));
        // The first u is the middle of the segment, (-2 + 20) / 2 = 9, and its distance from u* =
        // 2 is 7.
        QCOMPARE(steps.index(0, error).data().toString(), QStringLiteral("7"));
        QCOMPARE(steps.headerData(error, Qt::Horizontal, Qt::ToolTipRole).toString(),
                 QStringLiteral("u* = 2: точка минимума f на отрезке"));
        // the convergence from u* = 2: the golden section's first point |9 - 2| after its two
        // evaluations
        QCustomPlot& convergence = *study.convergencePlot;
        QCOMPARE(convergence.yAxis->label(), QStringLiteral("|u − u*|"));
        QCOMPARE(convergence.xAxis->label(), QStringLiteral("вычисления f, f′, f″"));
        // the six errors, the six lengths L and the lengths' entry in the legend
        QCOMPARE(convergence.graphCount(), 13);
        QCOMPARE(convergence.graph(1)->data()->at(0)->key, 2.0);
        QCOMPARE(convergence.graph(1)->data()->at(0)->value, 7.0);
        // The first step cuts the right end to -2 + 22 * 0,618 = 11,597, since f is lower at the
        // left of its two points. The middle of [-2; 11,597] is 4,798, and the error is that less
        // 2.
        QCOMPARE(convergence.graph(1)->data()->at(1)->value, 4.7983738762488439 - 2);
        // the golden section's L: b - a of [-2, 20] after its first two evaluations
        QCOMPARE(convergence.graph(7)->data()->at(0)->key, 2.0);
        // The length is that of the segment before any cut, 20 - (-2) = 22.
        QCOMPARE(convergence.graph(7)->data()->at(0)->value, 22.0);
    }

    void badFormulaSaysWhereAndLeavesTheWindowUsable() {
        MakeForm(',');
        Run(QStringLiteral("0"), QStringLiteral("3"));
        StudyWindow& study = Open(1);
        const BoxAnswerer answerer;
        Search(study, QStringLiteral("2*"), QStringLiteral("0"), QStringLiteral("3"),
               QStringLiteral("0,01"));
        // Positions are counted from 1. The text "2*" has two characters, so position 3 is just
        // past its end, where the second factor was expected.
        const QString message =
            QStringLiteral("Ошибка в формуле, позиция 3: ожидалось число, u или «(»");
        QCOMPARE(study.RunLines(), QStringList{message});
        QCOMPARE(answerer.messages, QStringList());
        // The message must be in a visible label and be that label's accessible name as well, or a
        // screen reader would miss what the window shows.
        bool heard = false;
        for (QLabel* label : study.findChildren<QLabel*>())
            if (label->isVisible() && label->text() == message)
                heard = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name) ==
                        message;
        QVERIFY(heard);
        QCOMPARE(study.windowTitle(), QStringLiteral("Ход методов"));
        // Nothing of the earlier run on J may stay beside the message: steps, results and curves
        // are all emptied.
        QCOMPARE(study.stepsTable->model()->rowCount(), 0);
        QCOMPARE(study.StepCount(), 0);
        QCOMPARE(Result(study, 0, 1), QString());
        QCOMPARE(study.plotJ->graphCount(), 0);
        QTest::mouseClick(study.forwardButton, Qt::LeftButton);
        // With no steps there is nowhere to go, so the button must leave the step at 0.
        QCOMPARE(study.Step(), 0);

        // The same window takes a good formula after the bad one and fills in everything again.
        Search(study, QStringLiteral("2*u^2"), QStringLiteral("-1"), QStringLiteral("1"),
               QStringLiteral("0,01"));
        QCOMPARE(study.RunLines(),
                 (QStringList{QStringLiteral("f(u) = 2*u^2"), QStringLiteral("f′(u) = 4*u"),
                              QStringLiteral("f″(u) = 4")}));
        QCOMPARE(study.windowTitle(), QStringLiteral("Ход методов на [-1,00; 1,00]"));
        QVERIFY(study.StepCount() > 0);
    }

    void messagesOfEpsAndTheSegmentAreLines_data() {
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("eps");
        QTest::addColumn<QString>("message");
        // 1e-13 is below the smallest Eps accepted, 1E-12, which the message names.
        QTest::newRow("Eps too small") << "1"
                                       << "1e-13"
                                       << "Eps должно быть не меньше 1E-12";
        QTest::newRow("a bad b") << "1x"
                                 << "0,01"
                                 << "Ошибка! Данные некорректны. Повторите ввод.";
        // The segment [0; 0,005] is 0,005 long, half of the Eps of 0,01.
        QTest::newRow("too short") << "0,005"
                                   << "0,01"
                                   << "Длина отрезка [a, b] не должна быть меньше Eps!";
    }
    void messagesOfEpsAndTheSegmentAreLines() {
        QFETCH(QString, b);
        QFETCH(QString, eps);
        QFETCH(QString, message);
        MakeForm(',');
        Run(QStringLiteral("0"), QStringLiteral("3"));
        StudyWindow& study = Open(1);
        const BoxAnswerer answerer;
        Search(study, QStringLiteral("u^2"), QStringLiteral("0"), b, eps);
        QCOMPARE(answerer.messages, QStringList());
        // The formula is read before Eps and the segment are checked, so the three lines about f
        // are there and the message follows them. It is a line in the window and not a box, as the
        // empty list of messages shows.
        QCOMPARE(study.RunLines(),
                 (QStringList{QStringLiteral("f(u) = u^2"), QStringLiteral("f′(u) = 2*u"),
                              QStringLiteral("f″(u) = 2"), message}));
        QCOMPARE(study.StepCount(), 0);
    }

    void notUnimodalOffersToSearchAnyway() {
        MakeForm(',');
        Run(QStringLiteral("0"), QStringLiteral("3"));
        StudyWindow& study = Open(1);
        // f′ = 3*u^2 - 1 is zero at u = ±1/√3, about ±0,577. Both lie within [-2; 2], so f′ goes
        // from plus to minus and back: two changes of sign.
        Search(study, QStringLiteral("u^3 - u"), QStringLiteral("-2"), QStringLiteral("2"),
               QStringLiteral("0,01"));
        QCOMPARE(study.RunLines(),
                 (QStringList{QStringLiteral("f(u) = u^3 - u"), QStringLiteral("f′(u) = 3*u^2 - 1"),
                              QStringLiteral("f″(u) = 6*u"),
                              QStringLiteral("На промежутке [-2,00; 2,00] функция, по-видимому, не "
                                             "унимодальна: f′ меняет знак 2 раза (около u ≈ "
                                             "-0,57, 0,57)")}));
        QVERIFY(study.anywayButton->isVisible());
        QCOMPARE(study.anywayButton->accessibleName(), QStringLiteral("Всё равно искать"));
        // The check stops the run before the methods, so there are no steps and the table is empty
        // until the button is pressed.
        QCOMPARE(study.StepCount(), 0);
        QCOMPARE(Result(study, 0, 1), QString());

        // Runs the methods on the same fields without typing them again. The offer is withdrawn
        // once it is taken.
        QTest::mouseClick(study.anywayButton, Qt::LeftButton);
        QVERIFY(WaitUntilIdle(study));
        QVERIFY(!study.anywayButton->isVisible());
        QCOMPARE(study.windowTitle(), QStringLiteral("Ход методов на [-2,00; 2,00]"));
        QVERIFY(study.StepCount() > 0);
        // Each method must give a reason for ending, but not a particular one, as on such a
        // function the methods need not agree.
        for (int method = 0; method < kStudyMethods; ++method)
            QVERIFY(!Result(study, method, 4).isEmpty());
        // the check's line stays, saying the methods ran where f′ changes sign
        QCOMPARE(study.RunLines().size(), 4);
    }

    void aMonotoneFunctionSaysWhereItsMinimumIs() {
        MakeForm(',');
        Run(QStringLiteral("0"), QStringLiteral("3"));
        StudyWindow& study = Open(1);
        // The derivative -exp(-u) is below zero everywhere, so f only falls and its minimum is at
        // the right end, u = 2. A monotone function counts as unimodal, so the methods run without
        // asking.
        Search(study, QStringLiteral("exp(-u)"), QStringLiteral("-1"), QStringLiteral("2"),
               QStringLiteral("0,01"));
        QCOMPARE(study.RunLines().last(),
                 QStringLiteral("Промежуток унимодальности: [-1,00; 2,00]; f монотонна: минимум "
                                "на конце b"));
        QVERIFY(!study.anywayButton->isVisible());
        QVERIFY(study.StepCount() > 0);
    }

    void aPoleStopsTheRunAndOffersToSearchAnyway() {
        MakeForm(',');
        Run(QStringLiteral("0"), QStringLiteral("3"));
        StudyWindow& study = Open(1);
        Search(study, QStringLiteral("tg(u)"), QStringLiteral("0"), QStringLiteral("3"),
               QStringLiteral("0,01"));
        // tg has its pole at π/2, about 1,57, which lies inside [0; 3].
        QCOMPARE(study.RunLines().last(),
                 QStringLiteral("На промежутке [0,00; 3,00] функция, по-видимому, разрывна около "
                                "u ≈ 1,57"));
        QVERIFY(study.anywayButton->isVisible());
        QCOMPARE(study.StepCount(), 0);
        QTest::mouseClick(study.anywayButton, Qt::LeftButton);
        QVERIFY(WaitUntilIdle(study));
        QVERIFY(!study.anywayButton->isVisible());
        // The pole does not prevent a run on request: the methods still record their steps.
        QVERIFY(study.StepCount() > 0);
    }

    void enterInAFieldSearches_data() {
        QTest::addColumn<int>("field");
        // In the order of the array of fields in the test below, which picks the field by the
        // row's number.
        const char* const names[] = {"f(u)", "a", "b", "Eps", "δ"};
        for (int field = 0; field < 5; ++field)
            QTest::newRow(names[field]) << field;
    }
    void enterInAFieldSearches() {
        QFETCH(int, field);
        MakeForm(',');
        Run(QStringLiteral("0"), QStringLiteral("3"));
        StudyWindow& study = Open(1);
        study.functionEdit->setText(QStringLiteral("(u - 2)^2"));
        study.aEdit->setText(QStringLiteral("-2"));
        study.bEdit->setText(QStringLiteral("20"));
        study.epsEdit->setText(QStringLiteral("0,001"));
        QLineEdit* const fields[] = {study.functionEdit, study.aEdit, study.bEdit, study.epsEdit,
                                     study.deltaEdit};
        // Still the old segment: filling the fields has not started a search, so the change of
        // title further down is due to the Enter key alone.
        QCOMPARE(study.windowTitle(), QStringLiteral("Ход методов на [0,44; 3,00]"));
        QTest::keyClick(fields[field], Qt::Key_Return);
        QVERIFY(WaitUntilIdle(study));
        QCOMPARE(study.windowTitle(), QStringLiteral("Ход методов на [-2,00; 20,00]"));
        // One method's answer is enough to show that the new function was searched and not J.
        QCOMPARE(Result(study, 3, 1), QStringLiteral("2,00"));
    }

    void typedDeltaAndSmallEpsRun() {
        MakeForm(',');
        Run(QStringLiteral("0"), QStringLiteral("3"));
        StudyWindow& study = Open(1);
        // With δ empty even so small an Eps is accepted, so the window has to find a δ that fits
        // it.
        Search(study, QStringLiteral("(u - 2)^2"), QStringLiteral("0"), QStringLiteral("3"),
               QStringLiteral("1e-7"));
        QTest::keyClicks(study.deltaEdit, QStringLiteral("0,5"));
        QTest::keyClick(study.deltaEdit, Qt::Key_Return);
        QVERIFY(WaitUntilIdle(study));
        // δ must be less than Eps, and 0,5 is far above 1e-7. The message is the fourth line,
        // after the three about f.
        QCOMPARE(
            study.RunLines(),
            (QStringList{QStringLiteral("f(u) = (u - 2)^2"), QStringLiteral("f′(u) = 2*(u - 2)"),
                         QStringLiteral("f″(u) = 2"), QStringLiteral("δ должно быть меньше Eps")}));
        study.deltaEdit->clear();
        QTest::keyClick(study.deltaEdit, Qt::Key_Return);
        QVERIFY(WaitUntilIdle(study));
        // Clearing δ is enough to recover: the message is gone and only the lines about f are
        // left.
        QCOMPARE(study.RunLines().size(), 3);
        // Eps keeps the form it was typed in and is not rewritten with a decimal comma.
        QCOMPARE(study.epsEdit->text(), QStringLiteral("1e-7"));
    }

    void faultingMethodsShowTheirEnds() {
        MakeForm(',');
        Run(QStringLiteral("0"), QStringLiteral("3"));
        StudyWindow& study = Open(1);
        Search(study, QStringLiteral("sqrt(u)"), QStringLiteral("-1"), QStringLiteral("1"),
               QStringLiteral("0,01"));
        // f is not defined left of 0: the methods run on request, as where it is not unimodal
        QCOMPARE(study.RunLines().last(),
                 QStringLiteral("На промежутке [-1,00; 1,00] функция не определена: не "
                                "вычисляется в 100 точках (около u ≈ -1,00 … -0,01); f′ не "
                                "вычисляется в 1 точке"));
        QVERIFY(study.anywayButton->isVisible());
        QCOMPARE(study.StepCount(), 0);
        QTest::mouseClick(study.anywayButton, Qt::LeftButton);
        QVERIFY(WaitUntilIdle(study));
        QVERIFY(!study.anywayButton->isVisible());
        QCOMPARE(study.windowTitle(), QStringLiteral("Ход методов на [-1,00; 1,00]"));
        // Each method fails at the first point it takes left of 0. The first starts next to the
        // middle of [-1; 1], which is 0. The second and the fourth start from the golden section's
        // left point, 1 - 0,618034 * 2 = -0,236068. The third meets the end -1 itself.
        const QStringList ends = {
            QStringLiteral("сбой: недопустимая операция при u = -0.00050000000000000001"),
            QStringLiteral("сбой: недопустимая операция при u = -0.23606797749978969"),
            QStringLiteral("сбой: недопустимая операция при u = -1"),
            QStringLiteral("сбой: недопустимая операция при u = -0.23606797749978969"),
        };
        for (int method = 0; method < 4; ++method) {
            QCOMPARE(Result(study, method, 4), ends[method]);
            // A method that failed shows no u, so that its last point is not taken for a minimum.
            QCOMPARE(Result(study, method, 1), QString());
        }
        // u* is unknown here: the convergence says so instead of drawing
        QVERIFY(ItemTexts(*study.convergencePlot)
                    .contains(QStringLiteral("u* не найдена: сходимость не показана")));
        const QAbstractItemModel& steps = *study.stepsTable->model();
        // The error needs u*, so the steps taken before the failure are listed with a dash in its
        // place.
        QCOMPARE(steps.index(0, ColumnOf(steps, QStringLiteral("|u − u*|"))).data().toString(),
                 QStringLiteral("—"));
        QCOMPARE(Result(study, 3, 5), QStringLiteral("—: сбой в начале: недопустимая операция"));

        // on [0; 1] every method ends by its tests; the parabolas close in on the end 0, where
        // √u is lowest, without evaluating left of it
        Search(study, QStringLiteral("sqrt(u)"), QStringLiteral("0"), QStringLiteral("1"),
               QStringLiteral("0,01"));
        const QStringList normal = {
            QStringLiteral("b − a < Eps"),
            QStringLiteral("b − a < Eps"),
            QStringLiteral("минимум на конце отрезка"),
            QStringLiteral("минимум на конце отрезка"),
        };
        // The loop stays with the four methods whose endings are listed above. The first two end
        // by the length of their segment, the other two by finding the minimum at its end, and
        // each has a u to show.
        for (int method = 0; method < 4; ++method) {
            QCOMPARE(Result(study, method, 4), normal[method]);
            QVERIFY(!Result(study, method, 1).isEmpty());
        }
    }
};

} // namespace korvane

// Supplies main() with a QApplication. The moc output is included after it because the test class
// is declared in this .cpp file and not in a header.
QTEST_MAIN(korvane::StudyVariantTest)
#include "StudyVariantTest.moc"
