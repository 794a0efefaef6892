// SPDX-License-Identifier: GPL-3.0-or-later
// The study window's runs and reports on its worker thread, with real widgets on the offscreen
// platform: held at the start where the test needs to know what the worker has done, cancelled,
// searched anew while one is in hand, closed mid-run, and compared with the same run made on
// the GUI thread.

#include "StudyWait.h"

#include "run/StudyWindowRun.h"
#include "run/VariantRun.h"
#include "study/ComparePanel.h"
#include "study/StudyWindow.h"
#include "study/StudyWorker.h"
#include "view/StudyConstruction.h"
#include "view/StudyFromRun.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace korvane {

namespace {

// the texts of the results table, row by row
QStringList ResultTexts(const StudyWindow& study) {
    QStringList texts;
    const QTableWidget& table = *study.resultsTable;
    for (int row = 0; row < table.rowCount(); ++row)
        for (int column = 0; column < table.columnCount(); ++column)
            texts << (table.item(row, column) ? table.item(row, column)->text() : QString());
    return texts;
}

bool SameBits(double x, double y) {
    return std::memcmp(&x, &y, sizeof x) == 0;
}

bool SameBits(const std::optional<double>& x, const std::optional<double>& y) {
    return x.has_value() == y.has_value() && (!x || SameBits(*x, *y));
}

// a student's function close to the longest a formula may have, each evaluation costly: over a
// long list of Eps, a report that takes long
const QString kCostlyFunction = [] {
    QStringList terms;
    for (int i = 0; i < 75; ++i)
        terms << QStringLiteral("exp(sin(u))");
    return QStringLiteral("(u - 2)^2 + 0*(") + terms.join(QLatin1Char('+')) + QLatin1Char(')');
}();

const QString kLongList = [] {
    QStringList list;
    for (int i = 0; i < 40; ++i)
        list << QStringLiteral("1E-1 1E-2 1E-3 1E-4 1E-5 1E-6 1E-7");
    return list.join(QLatin1Char(' '));
}();

} // namespace

class StudyWorkerTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<StudyWindow> study;

    // A study window of its own after a search of the texts (an empty function: J).
    StudyWindow& Searched(const QString& function, const QString& a, const QString& b,
                          const QString& eps = QString()) {
        study = std::make_unique<StudyWindow>();
        study->show();
        study->functionEdit->setText(function);
        study->aEdit->setText(a);
        study->bEdit->setText(b);
        study->epsEdit->setText(eps);
        study->Search();
        [&] { QVERIFY(WaitUntilIdle(*study)); }();
        return *study;
    }
    StudyWorker& Worker() { return *study->findChild<StudyWorker*>(); }

private slots:

    void cleanup() { study.reset(); }

    // Each way of cancelling a search in hand: the search ends as "Прогон отменён", and the
    // window shows the run it showed before, with no row of the cancelled one.
    void aCancelledSearchLeavesTheRunShown_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Отмена") << "button";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("Поиск again") << "search";
        QTest::newRow("Enter again") << "enter";
    }
    void aCancelledSearchLeavesTheRunShown() {
        QFETCH(QString, how);
        StudyWindow& window =
            Searched(QStringLiteral("(u - 2)^2"), QStringLiteral("-2"), QStringLiteral("20"));
        const QStringList results = ResultTexts(window);
        const int steps = window.StepCount();
        const QStringList lines = window.RunLines();
        QVERIFY(steps > 0);
        QVERIFY(!window.cancelButton->isEnabled());
        QCOMPARE(window.progressLabel->text(), QString());

        // the second run, of other texts, is held before its first evaluation
        window.bEdit->setText(QStringLiteral("30"));
        window.epsEdit->setText(QStringLiteral("0,001"));
        WorkerGate gate(Worker(), window);
        QSignalSpy ended(&window, &StudyWindow::RunEnded);
        QTest::mouseClick(window.searchButton, Qt::LeftButton);
        QTRY_VERIFY(gate.Reached());
        QVERIFY(window.Running());
        QVERIFY(window.cancelButton->isEnabled());
        QCOMPARE(window.progressLabel->text(), QStringLiteral("Поиск…"));
        // what would start another job waits; the steps of the run shown still move
        QVERIFY(!window.reportButton->isEnabled());
        QVERIFY(!window.compareEpsButton->isEnabled());
        QVERIFY(!window.saveStepsButton->isEnabled());
        window.GoToStep(1);
        QCOMPARE(window.Step(), 1);

        if (how == QLatin1String("button"))
            QTest::mouseClick(window.cancelButton, Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(window.bEdit, Qt::Key_Escape);
        else if (how == QLatin1String("search"))
            QTest::mouseClick(window.searchButton, Qt::LeftButton);
        else
            QTest::keyClick(window.bEdit, Qt::Key_Return);
        // cancelled, not closed, and nothing queued behind it
        QVERIFY(window.isVisible());
        QVERIFY(window.Running());
        gate.Open();
        QVERIFY(ended.wait(kStudyJobTimeoutMs));
        QVERIFY(!window.Running());
        QCOMPARE(ended.size(), 1);
        QCOMPARE(window.progressLabel->text(), QStringLiteral("Прогон отменён"));
        QCOMPARE(ResultTexts(window), results);
        QCOMPARE(window.StepCount(), steps);
        QCOMPARE(window.RunLines(), lines);
        QCOMPARE(window.Model().b, 20.0);
        QVERIFY(!window.cancelButton->isEnabled());
        QVERIFY(window.compareEpsButton->isEnabled());
        // no second run follows the cancelled one
        QCoreApplication::processEvents();
        QVERIFY(!window.Running());
        QCOMPARE(ended.size(), 1);

        // searched again, the run ends whole, and the line of the cancel goes
        QTest::mouseClick(window.searchButton, Qt::LeftButton);
        QVERIFY(WaitUntilIdle(window));
        QCOMPARE(window.Model().b, 30.0);
        QCOMPARE(window.progressLabel->text(), QString());
        QVERIFY(window.reportButton->isEnabled());
    }

    // A field edited while the search of the row goes on: the run shows once it has ended, and
    // is stale at once, since the row is no longer its.
    void anEditDuringTheSearchMakesItsRunStale() {
        StudyWindow& window =
            Searched(QStringLiteral("(u - 2)^2"), QStringLiteral("-2"), QStringLiteral("20"));
        window.bEdit->setText(QStringLiteral("30"));
        QVERIFY(window.Stale());
        {
            WorkerGate gate(Worker(), window);
            QTest::mouseClick(window.searchButton, Qt::LeftButton);
            QTRY_VERIFY(gate.Reached());
            QTest::keyClick(window.bEdit, Qt::Key_5);
            gate.Open();
            QVERIFY(WaitUntilIdle(window));
        }
        QCOMPARE(window.Model().b, 30.0);
        QVERIFY(window.Stale());
        QVERIFY(!window.reportButton->isEnabled());
        QVERIFY(!window.saveStepsButton->isEnabled());
        // searched again untouched, it is the row's
        QTest::mouseClick(window.searchButton, Qt::LeftButton);
        QVERIFY(WaitUntilIdle(window));
        QCOMPARE(window.Model().b, 305.0);
        QVERIFY(!window.Stale());
        QVERIFY(window.reportButton->isEnabled());
    }

    // Closed while a search is held in hand: the window cancels it and joins its worker at the
    // close, and its end, on the way, changes nothing.
    void closingTheWindowMidRunEndsItsWorker() {
        StudyWindow& window =
            Searched(QStringLiteral("(u - 2)^2"), QStringLiteral("-2"), QStringLiteral("20"));
        WorkerGate gate(Worker(), window);
        QTest::mouseClick(window.searchButton, Qt::LeftButton);
        QTRY_VERIFY(gate.Reached());
        QVERIFY(window.Running());
        window.close();
        QVERIFY(!window.Running());
        QCOMPARE(window.progressLabel->text(), QStringLiteral("Прогон отменён"));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(!window.Running());
        QCOMPARE(window.progressLabel->text(), QStringLiteral("Прогон отменён"));
    }

    // Destroyed while a report's worker evaluates: no thread outlives the window.
    void destroyingTheWindowMidRunJoinsItsWorker() {
        Searched(kCostlyFunction, QStringLiteral("-2"), QStringLiteral("20"));
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        study->comparePanel->epsEdit->setText(kLongList);
        QCOMPARE(study->ExportReport(directory.filePath(QStringLiteral("r.html"))), QString());
        QVERIFY(study->Running());
        QPointer<StudyWorker> worker = &Worker();
        study.reset();
        QVERIFY(worker.isNull());
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(!QFile::exists(directory.filePath(QStringLiteral("r.html"))));
    }

    // A report over a long list of Eps shows the method in hand and its evaluations; cancelled,
    // it leaves the file that was there as it was.
    void aCancelledReportLeavesTheOldFile() {
        StudyWindow& window = Searched(kCostlyFunction, QStringLiteral("-2"), QStringLiteral("20"));
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        const QString path = directory.filePath(QStringLiteral("r.html"));
        const QByteArray old = "<p>the report handed in last week</p>\n";
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(old), old.size());
        }
        window.comparePanel->epsEdit->setText(kLongList);
        QSignalSpy ended(&window, &StudyWindow::ExportEnded);
        QCOMPARE(window.ExportReport(path), QString());
        QVERIFY(window.Running());
        // a second report waits for the first
        QVERIFY(!window.ExportReport(path).isEmpty());
        const QRegularExpression progress(
            QStringLiteral("^Метод [^:]+: [1-9][0-9]{0,2}( [0-9]{3})* вычислени(е|я|й)…$"));
        QTRY_VERIFY_WITH_TIMEOUT(progress.match(window.progressLabel->text()).hasMatch(),
                                 kStudyJobTimeoutMs);
        window.Cancel();
        QVERIFY(ended.wait(kStudyJobTimeoutMs));
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.first().at(0).toString(), path);
        QCOMPARE(ended.first().at(1).toString(), QString());
        QVERIFY(ended.first().at(2).toBool());
        QCOMPARE(window.progressLabel->text(), QStringLiteral("Отчёт отменён: файл не изменён"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), old);
        QCOMPARE(QDir(directory.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("r.html")});
    }

    // The steps' export held before it begins and cancelled: the file that was there stays, and
    // no other is left beside it; let go, the next one writes it.
    void aCancelledExportOfTheStepsLeavesTheOldFile() {
        StudyWindow& window =
            Searched(QStringLiteral("(u - 2)^2"), QStringLiteral("-2"), QStringLiteral("20"));
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        const QString path = directory.filePath(QStringLiteral("steps.csv"));
        const QByteArray old = "step,u\n1,2\n";
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(old), old.size());
        }
        QSignalSpy ended(&window, &StudyWindow::ExportEnded);
        {
            WorkerGate gate(Worker(), window);
            QCOMPARE(window.ExportSteps(path), QString());
            QTRY_VERIFY(gate.Reached());
            QVERIFY(window.Running());
            // a search while the export is in hand cancels it, and starts none
            QTest::mouseClick(window.searchButton, Qt::LeftButton);
            gate.Open();
            QVERIFY(ended.wait(kStudyJobTimeoutMs));
        }
        QVERIFY(!window.Running());
        QCOMPARE(ended.size(), 1);
        QVERIFY(ended.first().at(2).toBool());
        QCOMPARE(window.progressLabel->text(), QStringLiteral("Запись отменена: файл не изменён"));
        const auto contents = [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        QCOMPARE(contents(), old);
        QCOMPARE(QDir(directory.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("steps.csv")});
        QCOMPARE(StepsAndWait(window, path), QString());
        QVERIFY(contents().startsWith("method,step,rule,"));
        QCOMPARE(window.progressLabel->text(), QString());
    }

    // J's run, J with an Eps of its own and a student's function, searched through the worker,
    // give the model that the same run gives on the GUI thread, to the last bit.
    void theWorkersRunIsTheGuiThreadsBitForBit_data() {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("eps");
        QTest::newRow("J on [0; 3]") << ""
                                     << "0"
                                     << "3"
                                     << "";
        QTest::newRow("J, a fault in column 3") << ""
                                                << "1"
                                                << "2"
                                                << "";
        QTest::newRow("J with Eps 1E-7") << ""
                                         << "0,44"
                                         << "3"
                                         << "1E-7";
        QTest::newRow("a student's function") << "exp(u) - 3*u + sin(u)^2"
                                              << "-1"
                                              << "2,5"
                                              << "1E-6";
        QTest::newRow("abs(u)^1.5") << "abs(u)^1,5"
                                    << "-1"
                                    << "1,5"
                                    << "";
    }
    void theWorkersRunIsTheGuiThreadsBitForBit() {
        QFETCH(QString, function);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, eps);
        const StudyWindow& window = Searched(function, a, b, eps);

        VariantTexts texts;
        if (!function.isEmpty())
            texts.function = function.toStdString();
        texts.eps = eps.toStdString();
        const RunResult run = StudyWindowRun(a.toStdString(), b.toStdString(), texts);
        StudyModel here = StudyFromRun(run, ',', ValuesOf(texts.function, ','));
        SetTypedSegment(here, a.toStdString(), b.toStdString());

        const StudyModel& there = window.Model();
        QVERIFY(SameBits(there.a, here.a));
        QVERIFY(SameBits(there.b, here.b));
        QVERIFY(SameBits(there.minimiser, here.minimiser));
        QCOMPARE(there.title, here.title);
        for (int method = 0; method < kStudyMethods; ++method) {
            const StudyMethod& got = there.methods[static_cast<std::size_t>(method)];
            const StudyMethod& made = here.methods[static_cast<std::size_t>(method)];
            QCOMPARE(got.ran, made.ran);
            // the steps in round-trip form, every number of every row
            QCOMPARE(StepsCsv(there, method), StepsCsv(here, method));
            QCOMPARE(got.resultCells, made.resultCells);
            QCOMPARE(got.endText, made.endText);
            QVERIFY(SameBits(got.observedRate, made.observedRate));
            QCOMPARE(got.convergence.size(), made.convergence.size());
            for (std::size_t i = 0; i < got.convergence.size(); ++i) {
                QVERIFY(SameBits(got.convergence[i].evaluations, made.convergence[i].evaluations));
                QVERIFY(SameBits(got.convergence[i].error, made.convergence[i].error));
            }
            QCOMPARE(got.lengths.size(), made.lengths.size());
            for (std::size_t i = 0; i < got.lengths.size(); ++i)
                QVERIFY(SameBits(got.lengths[i].length, made.lengths[i].length));
        }
    }
};

} // namespace korvane

QTEST_MAIN(korvane::StudyWorkerTest)
#include "StudyWorkerTest.moc"
