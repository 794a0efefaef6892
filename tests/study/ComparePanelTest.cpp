// SPDX-License-Identifier: GPL-3.0-or-later
// "Сравнение по Eps" with real widgets on the offscreen platform: opened from the study window
// after its search, compared on a worker thread, cancelled, and closed while it runs.

#include "StudyWait.h"

#include "study/ComparePanel.h"
#include "study/StudyWindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QThread>
#include <QtTest>
#include <qcustomplot.h>

#include <memory>

namespace korvane {

namespace {

// the default list forty times over
const QString kLongList = [] {
    QStringList list;
    for (int i = 0; i < 40; ++i)
        list << QStringLiteral("1E-1 1E-2 1E-3 1E-4 1E-5 1E-6 1E-7");
    return list.join(QLatin1Char(' '));
}();

// a student's function whose text is close to the longest a formula may have, each evaluation
// costly: with the long list, a comparison that takes long once it is let go
const QString kCostlyFunction = [] {
    QStringList terms;
    for (int i = 0; i < 75; ++i)
        terms << QStringLiteral("exp(sin(u))");
    return QStringLiteral("(u - 2)^2 + 0*(") + terms.join(QLatin1Char('+')) + QLatin1Char(')');
}();

// A cell with no item reads as an empty string, so an expected row can write "" for a cell that is
// missing or blank. The list has one entry per column, so comparing it also checks the number of
// columns.
QStringList RowTexts(const QTableWidget& table, int row) {
    QStringList texts;
    for (int column = 0; column < table.columnCount(); ++column)
        texts << (table.item(row, column) ? table.item(row, column)->text() : QString());
    return texts;
}

} // namespace

class ComparePanelTest : public QObject {
    Q_OBJECT

private:
    // Owns the window under test. The panel reference that Open returns goes stale once this is
    // reset, or replaced by another call of Open.
    std::unique_ptr<StudyWindow> study;

    // The study window after a search of J, or of the function, on the segment, with its
    // comparison's window open.
    ComparePanel& Open(const QString& a, const QString& b, const QString& function = QString()) {
        study = std::make_unique<StudyWindow>();
        study->functionEdit->setText(function);
        study->aEdit->setText(a);
        study->bEdit->setText(b);
        study->Search();
        [&] { QVERIFY(WaitUntilIdle(*study)); }();
        study->show();
        QTest::mouseClick(study->compareEpsButton, Qt::LeftButton);
        [&] { QVERIFY(study->comparePanel->isVisible()); }();
        return *study->comparePanel;
    }
    static void Compare(ComparePanel& panel, const QString& list) {
        panel.epsEdit->setText(list);
        QSignalSpy finished(&panel, &ComparePanel::Finished);
        QTest::mouseClick(panel.compareButton, Qt::LeftButton);
        QVERIFY(finished.wait(20000));
    }

private slots:

    // QtTest calls this after every test function and data row, also when a QVERIFY returned
    // early, so no window is carried into the next one.
    void cleanup() { study.reset(); }

    void defaultListOnJGivesEachMethodAtEachEps() {
        ComparePanel& panel = Open(QStringLiteral("0,44"), QStringLiteral("3"));
        QCOMPARE(panel.epsEdit->text(), QStringLiteral("1E-1 1E-2 1E-3 1E-4 1E-5 1E-6 1E-7"));
        Compare(panel, panel.epsEdit->text());
        const QTableWidget& table = *panel.table;
        QCOMPARE(table.rowCount(), 6 * 7);
        QCOMPARE(panel.statusLabel->text(), QString());
        // the row for 0,01 holds the numbers of the single run with that Eps
        const QList<QStringList> expected = {
            {"Метод деления отрезка пополам", "1E-2", "9", "18", "0", "0", "0,997782", "3,33337",
             "0,00221777", ""},
            {"Метод \"золотого сечения\"", "1E-2", "12", "14", "0", "0", "0,99873", "3,33335",
             "0,00126994", ""},
            {"Метод парабол", "1E-2", "7", "31", "0", "0", "0,995591", "3,33349", "0,0044086", ""},
            {"Метод Ньютона", "1E-2", "2", "5", "3", "2", "1,0006", "3,33334", "0,000597788", ""},
            {"Метод Фибоначчи", "1E-2", "12", "13", "0", "0", "1,00021", "3,33333", "0,000212202",
             ""},
            {"Метод Брента", "1E-2", "8", "9", "0", "0", "1,0011", "3,33334", "0,00110395", ""},
        };
        for (int method = 0; method < 6; ++method)
            QCOMPARE(RowTexts(table, 6 + method), expected[method]);
        QCOMPARE(table.horizontalHeaderItem(3)->text(), QStringLiteral("Вычислений J"));
        // the six methods' lines and the theory's of halving, the golden section and Fibonacci;
        // Brent's method has no count of its own in theory
        QCOMPARE(panel.plot->graphCount(), 9);
    }

    void badEpsGivesItsMessageRow_data() {
        QTest::addColumn<QString>("eps");
        QTest::addColumn<QString>("message");
        QTest::newRow("unreadable") << "abc"
                                    << "Ошибка! Данные некорректны. Повторите ввод.";
        QTest::newRow("too small") << "0"
                                   << "Eps должно быть не меньше 1E-12";
    }
    void badEpsGivesItsMessageRow() {
        QFETCH(QString, eps);
        QFETCH(QString, message);
        ComparePanel& panel = Open(QStringLiteral("0,44"), QStringLiteral("3"));
        Compare(panel, QStringLiteral("1E-1 ") + eps);
        QCOMPARE(panel.table->rowCount(), 6 + 1);
        QStringList row(10);
        row[1] = eps;
        row[9] = message;
        QCOMPARE(RowTexts(*panel.table, 6), row);
    }

    void cancelStopsTheComparison() {
        ComparePanel& panel = Open(QStringLiteral("-2"), QStringLiteral("20"), kCostlyFunction);
        panel.epsEdit->setText(kLongList);
        WorkerGate gate(panel, panel);
        QSignalSpy finished(&panel, &ComparePanel::Finished);
        QTest::mouseClick(panel.compareButton, Qt::LeftButton);
        QVERIFY(panel.Running());
        QVERIFY(!panel.compareButton->isEnabled());
        QVERIFY(panel.cancelButton->isEnabled());
        QTRY_VERIFY(gate.Reached());
        // a comparison that has not ended shows its progress: at the first Eps, held there
        QTRY_COMPARE(panel.statusLabel->text(), QStringLiteral("Eps 1 из 280…"));
        QTest::mouseClick(panel.cancelButton, Qt::LeftButton);
        QCOMPARE(panel.statusLabel->text(), QStringLiteral("Отмена…"));
        QVERIFY(panel.Running());
        gate.Open();
        // the Eps in hand ends at its next evaluation and is left out, as is every one after it
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.size(), 1);
        QVERIFY(!panel.Running());
        QVERIFY(panel.Comparison().cancelled);
        QCOMPARE(panel.Comparison().runs.size(), std::size_t{0});
        QCOMPARE(panel.statusLabel->text(), QStringLiteral("Сравнение отменено: Eps 0 из 280"));
        QCOMPARE(panel.table->rowCount(), 0);
        QVERIFY(panel.compareButton->isEnabled());
        QVERIFY(!panel.cancelButton->isEnabled());
    }

    // The gate is let go only as the close begins: the worker is then at its first Eps of 280,
    // which it leaves at its next evaluation.
    void closingThePanelWhileItRunsJoinsTheWorker() {
        ComparePanel& panel = Open(QStringLiteral("-2"), QStringLiteral("20"), kCostlyFunction);
        panel.epsEdit->setText(kLongList);
        WorkerGate gate(panel, panel);
        QTest::mouseClick(panel.compareButton, Qt::LeftButton);
        QVERIFY(panel.Running());
        QTRY_VERIFY(gate.Reached());
        panel.close();
        QVERIFY(!panel.Running());
        QVERIFY(panel.Comparison().cancelled);
        // the Eps in hand when the close came is left out
        QVERIFY(panel.Comparison().runs.size() < 280);
        QCOMPARE(panel.statusLabel->text(), QStringLiteral("Сравнение отменено: Eps %1 из 280")
                                                .arg(panel.Comparison().runs.size()));
        QCOMPARE(panel.table->rowCount(), 6 * static_cast<int>(panel.Comparison().runs.size()));
        // the worker's end, on its way when the close joined it, changes nothing
        const QString status = panel.statusLabel->text();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(panel.statusLabel->text(), status);
    }

    void closingTheStudyWindowClosesItsComparison() {
        ComparePanel& panel = Open(QStringLiteral("-2"), QStringLiteral("20"), kCostlyFunction);
        panel.epsEdit->setText(kLongList);
        WorkerGate gate(panel, panel);
        QTest::mouseClick(panel.compareButton, Qt::LeftButton);
        QVERIFY(panel.Running());
        QTRY_VERIFY(gate.Reached());
        study->close();
        QVERIFY(!panel.isVisible());
        QVERIFY(!panel.Running());
        QVERIFY(panel.Comparison().cancelled);
        QVERIFY(panel.Comparison().runs.size() < 280);
    }

    void closingTheStudyWindowWhileItRunsDoesNotCrash() {
        QPointer<ComparePanel> panel =
            &Open(QStringLiteral("-2"), QStringLiteral("20"), kCostlyFunction);
        panel->epsEdit->setText(kLongList);
        WorkerGate gate(*panel, *panel);
        QTest::mouseClick(panel->compareButton, Qt::LeftButton);
        QVERIFY(panel->Running());
        QTRY_VERIFY(gate.Reached());
        study->close();
        study.reset();
        QVERIFY(panel.isNull());
        // whatever the worker had posted goes nowhere
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
};

} // namespace korvane

// The widgets need the QApplication that this macro's main creates. The moc file is included below
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(korvane::ComparePanelTest)
#include "ComparePanelTest.moc"
