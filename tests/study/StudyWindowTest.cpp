// SPDX-License-Identifier: GPL-3.0-or-later
// The study window with real widgets on the offscreen platform, reached from the main window as
// a user reaches it. Its steps are compared with what korvane-table --trace prints for the same
// texts.

#include "study/StudyWindow.h"
#include "window/UKorvane.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSvgRenderer>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <qcustomplot.h>

#include <cmath>
#include <memory>

namespace korvane {

namespace {

// Answers what pops up while a step of the test runs: the run's message boxes with OK, the
// table's menu with the action named.
class PopupAnswerer {
public:
    explicit PopupAnswerer(QString action = QString()) : action_(std::move(action)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
        timer_.start(5);
    }
    QStringList messages;
    QStringList menuActions;

private:
    void Answer() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            box && box->isVisible()) {
            messages << box->text();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            return;
        }
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            menuActions << action->text();
            if (action->text() == action_)
                chosen = action;
        }
        menu->close();
        if (chosen)
            chosen->trigger();
    }
    QString action_;
    QTimer timer_;
};

// The blocks of korvane-table --trace: per method header, its lines after the heading.
QMap<QString, QStringList> TraceBlocks(const QString& a, const QString& b) {
    QProcess table;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
    table.setProcessEnvironment(environment);
    table.start(QStringLiteral(KORVANE_TABLE), {QStringLiteral("--trace"), a, b});
    table.waitForFinished(60000);
    QMap<QString, QStringList> blocks;
    QString method;
    for (const QString& line : QString::fromUtf8(table.readAllStandardOutput()).split('\n')) {
        const qsizetype at = line.indexOf(QStringLiteral(" на ["));
        if (!line.startsWith(' ') && at > 0) {
            method = line.left(at);
            continue;
        }
        if (!method.isEmpty() && line.startsWith(QStringLiteral("  ")))
            blocks[method] << line;
        else
            method.clear();
    }
    return blocks;
}

// A row of the steps table written as a trace line: "  шаг 1: values | L=… | rule | u=… |u-1|=…".
QString RowAsTraceLine(const QAbstractItemModel& steps, int row) {
    const auto cell = [&](int column) { return steps.index(row, column).data().toString(); };
    if (cell(0).startsWith(QStringLiteral("…")))
        return QStringLiteral("  ") + cell(0);
    QString line = QStringLiteral("  ") + cell(0) + ':';
    if (!cell(1).isEmpty())
        line += ' ' + cell(1);
    line += QStringLiteral(" | L=") + cell(2);
    if (!cell(3).isEmpty())
        line += QStringLiteral(" | ") + cell(3);
    return line + QStringLiteral(" | u=") + cell(4) + QStringLiteral(" |u-1|=") + cell(5);
}

// The number after the name in a trace line.
double Field(const QString& line, const QString& name) {
    const QRegularExpression number(QRegularExpression::escape(name) +
                                    QStringLiteral("([-+0-9.e]+)"));
    const QRegularExpressionMatch match = number.match(line);
    return match.hasMatch() ? match.captured(1).toDouble() : std::nan("");
}

} // namespace

class StudyWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TMainForm> form;

    void Run(const QString& a, const QString& b) {
        form->edt_a->setText(a);
        form->edt_b->setText(b);
        const PopupAnswerer answerer;
        QTest::mouseClick(form->btnRun, Qt::LeftButton);
    }
    StudyWindow* Study() const { return form->StudyWindowShown(); }
    QWidget* Grid() const { return form->MainStringGrid->viewport(); }
    QPoint CellCentre(int column, int row) const {
        return form->MainStringGrid->visualItemRect(form->MainStringGrid->item(row, column))
            .center();
    }
    void Open(int column) {
        QTest::mouseDClick(Grid(), Qt::LeftButton, Qt::NoModifier, CellCentre(column, 0));
        QVERIFY(Study() && Study()->isVisible());
    }

private slots:

    void init() {
        form = std::make_unique<TMainForm>(',');
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void cleanup() { form.reset(); }

    void menuOffersTheStudyAfterARun_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("right button") << "mouse";
        QTest::newRow("Menu key") << "menu";
        QTest::newRow("Shift+F10") << "shiftf10";
    }
    void menuOffersTheStudyAfterARun() {
        QFETCH(QString, way);
        const auto ask = [&] {
            if (way == QLatin1String("mouse")) {
                QContextMenuEvent event(QContextMenuEvent::Mouse, CellCentre(3, 1),
                                        Grid()->mapToGlobal(CellCentre(3, 1)));
                QApplication::sendEvent(Grid(), &event);
            } else {
                form->MainStringGrid->setCurrentCell(1, 3);
                form->MainStringGrid->setFocus();
                QTest::keyClick(form->MainStringGrid,
                                way == QLatin1String("menu") ? Qt::Key_Menu : Qt::Key_F10,
                                way == QLatin1String("menu") ? Qt::NoModifier : Qt::ShiftModifier);
            }
        };
        {
            const PopupAnswerer before(QStringLiteral("Ход методов…"));
            ask();
            QTest::qWait(30);
            QVERIFY(before.menuActions.isEmpty());
            QVERIFY(!Study());
        }
        Run(QStringLiteral("0"), QStringLiteral("3"));
        const PopupAnswerer after(QStringLiteral("Ход методов…"));
        ask();
        QTRY_VERIFY(Study() && Study()->isVisible());
        QCOMPARE(after.menuActions, QStringList{QStringLiteral("Ход методов…")});
        QCOMPARE(Study()->windowTitle(), QStringLiteral("Ход методов на [0,44; 3,00]"));
        QCOMPARE(Study()->MethodIndex(), 2);
        QVERIFY(!Study()->isModal());
        QVERIFY(Study()->isWindow());
        // an edit clears the table, and the menu is gone with it
        form->edt_b->setText(QStringLiteral("4"));
        const PopupAnswerer cleared(QStringLiteral("Ход методов…"));
        ask();
        QTest::qWait(30);
        QVERIFY(cleared.menuActions.isEmpty());
    }

    void doubleClickOnHeaderOpensAtItsMethod_data() {
        QTest::addColumn<int>("column");
        for (int column = 1; column <= 4; ++column)
            QTest::addRow("column %d", column) << column;
    }
    void doubleClickOnHeaderOpensAtItsMethod() {
        QFETCH(int, column);
        QVERIFY(form->MainStringGrid->item(0, column)->toolTip().contains(
            QStringLiteral("Двойной щелчок")));
        Run(QStringLiteral("2"), QStringLiteral("3"));
        Open(column);
        QCOMPARE(Study()->MethodIndex(), column - 1);
        QCOMPARE(Study()->methodBox->currentText(), form->MainStringGrid->item(0, column)->text());
        QCOMPARE(Study()->windowTitle(), QStringLiteral("Ход методов на [2,00; 3,00]"));
        // opening again shows the latest run
        Run(QStringLiteral("0"), QStringLiteral("3"));
        Open(column);
        QCOMPARE(Study()->windowTitle(), QStringLiteral("Ход методов на [0,44; 3,00]"));
    }

    void stepping() {
        Run(QStringLiteral("0"), QStringLiteral("3"));
        Open(2);
        StudyWindow& study = *Study();
        QCOMPARE(study.StepCount(), 13);
        QCOMPARE(study.currentStepLabel->text(), QStringLiteral("начало"));
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(study.forwardButton, Qt::LeftButton);
        QCOMPARE(study.Step(), 3);
        QCOMPARE(study.currentStepLabel->text(),
                 QStringLiteral("шаг 3 из 12: J(x1) > J(x2): a := x1"));
        QCOMPARE(study.stepsTable->currentIndex().row(), 3);
        QCOMPARE(study.stepSlider->value(), 3);
        QTest::mouseClick(study.backButton, Qt::LeftButton);
        QCOMPARE(study.currentStepLabel->text(),
                 QStringLiteral("шаг 2 из 12: J(x1) < J(x2): b := x2"));
        QTest::mouseClick(study.lastButton, Qt::LeftButton);
        QCOMPARE(study.currentStepLabel->text(),
                 QStringLiteral("шаг 12 из 12: J(x1) > J(x2): a := x1"));
        QVERIFY(!study.forwardButton->isEnabled());
        QTest::mouseClick(study.firstButton, Qt::LeftButton);
        QCOMPARE(study.Step(), 0);
        QVERIFY(!study.backButton->isEnabled());
        study.stepSlider->setValue(5);
        QCOMPARE(study.Step(), 5);
        QCOMPARE(study.stepsTable->currentIndex().row(), 5);
        const QRect row = study.stepsTable->visualRect(study.stepsTable->model()->index(7, 0));
        QTest::mouseClick(study.stepsTable->viewport(), Qt::LeftButton, Qt::NoModifier,
                          row.center());
        QCOMPARE(study.Step(), 7);
        QCOMPARE(study.stepSlider->value(), 7);

        study.speedBox->setCurrentIndex(study.speedBox->count() - 1);
        QTest::mouseClick(study.playButton, Qt::LeftButton);
        QCOMPARE(study.playButton->text(), QStringLiteral("Пауза"));
        QTRY_VERIFY_WITH_TIMEOUT(study.Step() >= 9, 3000);
        QTest::mouseClick(study.playButton, Qt::LeftButton);
        QCOMPARE(study.playButton->text(), QStringLiteral("Пуск"));
        const int paused = study.Step();
        QTest::qWait(450);
        QCOMPARE(study.Step(), paused);
        QTest::mouseClick(study.playButton, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(study.Step(), 12, 3000);
        QTRY_COMPARE(study.playButton->text(), QStringLiteral("Пуск"));

        study.methodBox->setCurrentIndex(3);
        QCOMPARE(study.MethodIndex(), 3);
        QCOMPARE(study.Step(), 0);
        QCOMPARE(study.StepCount(), 7);
        QTest::mouseClick(study.lastButton, Qt::LeftButton);
        QCOMPARE(study.currentStepLabel->text(), QStringLiteral("остановка: |J'(u)| <= Eps"));
    }

    void stepsAreTheTrace_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("message");
        QTest::newRow("[0, 3]") << "0"
                                << "3"
                                << "";
        QTest::newRow("[2, 3]: u outside") << "2"
                                           << "3"
                                           << "";
        QTest::newRow("[1, 2]: a fault") << "1"
                                         << "2"
                                         << "Ошибка! Данные некорректны. Повторите ввод.";
        QTest::newRow("[0, 1e6]: a long start-up") << "0"
                                                   << "1e6"
                                                   << "";
        QTest::newRow("[0,9; 1,2]: start-up tests left out") << "0,9"
                                                             << "1,2"
                                                             << "";
        QTest::newRow("the parabolas' guard") << "144276194791376,03"
                                              << "144276194791376,06"
                                              << "";
    }
    void stepsAreTheTrace() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, message);
        form->edt_a->setText(a);
        form->edt_b->setText(b);
        const PopupAnswerer answerer;
        QTest::mouseClick(form->btnRun, Qt::LeftButton);
        QCOMPARE(answerer.messages, message.isEmpty() ? QStringList() : QStringList{message});
        Open(1);
        StudyWindow& study = *Study();
        const QMap<QString, QStringList> blocks = TraceBlocks(a, b);
        QVERIFY(!blocks.isEmpty());
        for (int method = 0; method < 4; ++method) {
            const QString header = form->MainStringGrid->item(0, method + 1)->text();
            study.methodBox->setCurrentIndex(method);
            const QAbstractItemModel& steps = *study.stepsTable->model();
            const QStringList trace = blocks.value(header);
            QCOMPARE(steps.rowCount() == 0, trace.isEmpty());
            if (trace.isEmpty())
                continue;
            QCOMPARE(steps.rowCount(), trace.size() - 1);
            for (int row = 0; row < steps.rowCount(); ++row)
                QCOMPARE(RowAsTraceLine(steps, row), trace[row]);
            // the result, as the main table shows it, and the closing line
            for (int cell = 1; cell <= 3; ++cell)
                QCOMPARE(study.resultsTable->item(method, cell)->text(),
                         form->MainStringGrid->item(cell, method + 1)->text());
            QCOMPARE(QStringLiteral("  ") + study.resultsTable->item(method, 0)->toolTip(),
                     trace.last());
            QCOMPARE(study.resultsTable->item(method, 5)->text() == QStringLiteral("u вне отрезка"),
                     trace.last().endsWith(QStringLiteral("; u вне отрезка")));
        }
    }

    void faultIsMarkedWithItsStep() {
        Run(QStringLiteral("1"), QStringLiteral("2"));
        Open(1);
        StudyWindow& study = *Study();
        QCOMPARE(study.resultsTable->item(0, 5)->text(), QString());
        QCOMPARE(study.resultsTable->item(2, 5)->text(),
                 QStringLiteral("сбой на шаге 1: недопустимая операция"));
        QCOMPARE(study.resultsTable->item(3, 5)->text(), QStringLiteral("не выполнялся"));
        study.methodBox->setCurrentIndex(2);
        QTest::mouseClick(study.lastButton, Qt::LeftButton);
        QVERIFY(study.currentStepLabel->text().endsWith(
            QStringLiteral("; затем сбой на шаге 1: недопустимая операция")));
    }

    // The observed rates in the legend, against the trace's own numbers: the segment's length
    // per evaluation for halving and the golden section, the order from the last three errors
    // for parabolas and Newton.
    void ratesOnZeroThree() {
        Run(QStringLiteral("0"), QStringLiteral("3"));
        Open(1);
        const QMap<QString, QStringList> blocks =
            TraceBlocks(QStringLiteral("0"), QStringLiteral("3"));
        const auto header = [&](int column) {
            return form->MainStringGrid->item(0, column)->text();
        };
        const auto lengthRate = [&](int column, int evaluationsAtStart) {
            const QStringList& lines = blocks[header(column)];
            const QString& closing = lines.last();
            const double evaluations = Field(closing, QStringLiteral("вычислений J: "));
            return std::pow(Field(lines[lines.size() - 2], QStringLiteral("L=")) /
                                Field(lines.first(), QStringLiteral("L=")),
                            1 / (evaluations - evaluationsAtStart));
        };
        const auto order = [&](int column) {
            QList<double> errors;
            for (const QString& line : blocks[header(column)]) {
                if (line.startsWith(QStringLiteral("  итог")) ||
                    line.contains(QStringLiteral("остановка")) ||
                    line.contains(QStringLiteral("проверка")))
                    continue;
                const double error = std::fabs(Field(line, QStringLiteral(" | u=")) - 1);
                if (errors.isEmpty() || errors.last() != error)
                    errors << error;
            }
            const qsizetype n = errors.size();
            return std::log(errors[n - 1] / errors[n - 2]) /
                   std::log(errors[n - 2] / errors[n - 3]);
        };
        const auto text = [](double value, int decimals) {
            return QString::number(value, 'f', decimals).replace('.', ',');
        };
        const QStringList expected = {
            header(1) + QStringLiteral(": наблюдаемая ") + text(lengthRate(1, 0), 3) +
                QStringLiteral(" за вычисление (теория 1/√2 ≈ 0,707)"),
            header(2) + QStringLiteral(": наблюдаемая ") + text(lengthRate(2, 2), 3) +
                QStringLiteral(" за вычисление (теория 0,618)"),
            header(3) + QStringLiteral(": наблюдаемый порядок ") + text(order(3), 2) +
                QStringLiteral(" (теория ≈ 1,32)"),
            header(4) + QStringLiteral(": наблюдаемый порядок ") + text(order(4), 2) +
                QStringLiteral(" (теория 2)"),
        };
        QCustomPlot& plot = *Study()->convergencePlot;
        // the four errors, the four lengths L, and the legend's entry for the lengths
        QCOMPARE(plot.graphCount(), 9);
        QStringList legend;
        for (int i = 0; i < plot.legend->itemCount(); ++i)
            legend
                << static_cast<QCPPlottableLegendItem*>(plot.legend->item(i))->plottable()->name();
        QCOMPARE(legend.mid(0, 4), expected);
        QCOMPARE(legend.size(), 5);
        QVERIFY(legend[0].contains(QStringLiteral("0,714")));
        QVERIFY(legend[1].contains(QStringLiteral("0,618 за")));
        QVERIFY(legend[3].contains(QStringLiteral("порядок 1,90")));
        QCOMPARE(plot.yAxis->scaleType(), QCPAxis::stLogarithmic);
        // the points: |u - 1| after the evaluations so far, the golden section's first after two
        QCOMPARE(plot.graph(1)->data()->at(0)->key, 2.0);
        QCOMPARE(plot.graph(1)->data()->at(0)->value, 0.72);
        QCOMPARE(plot.graph(0)->data()->size(), 10);
    }

    void exportsAreReadable() {
        Run(QStringLiteral("0"), QStringLiteral("3"));
        Open(2);
        StudyWindow& study = *Study();
        QTest::mouseClick(study.forwardButton, Qt::LeftButton);
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("step.png"));
        const QString svg = dir.filePath(QStringLiteral("step.svg"));
        const QString convergence = dir.filePath(QStringLiteral("convergence.svg"));
        const QString csv = dir.filePath(QStringLiteral("steps.csv"));
        QCOMPARE(study.ExportPlot(png), QString());
        QCOMPARE(study.ExportPlot(svg), QString());
        QCOMPARE(study.ExportConvergence(convergence), QString());
        QCOMPARE(study.ExportSteps(csv), QString());
        QVERIFY(!study.ExportPlot(dir.filePath(QStringLiteral("step.txt"))).isEmpty());
        const QImage image(png);
        QCOMPARE(image.size(), study.plotJ->size());
        QVERIFY(QSvgRenderer(svg).isValid());
        QVERIFY(QSvgRenderer(convergence).isValid());
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        QCOMPARE(lines.size(), 13 + 2);
        QCOMPARE(lines[0], QStringLiteral("method,step,values,L,rule,u,|u-1|"));
        QCOMPARE(
            lines[2],
            QStringLiteral("\"Метод \"\"золотого сечения\"\"\",шаг 1,a=0.44 b=2.022167011199731 "
                           "x1=1.0443340223994617 J(x1)=3.3498901601583211 "
                           "x2=1.4178329888002692 J(x2)=5.5759824185362081,1.582167011199731,"
                           "J(x1) < J(x2): b := x2,1.2310835055998655,2.311e-01"));

        study.stepsTable->selectRow(1);
        study.stepsTable->selectionModel()->select(study.stepsTable->model()->index(2, 0),
                                                   QItemSelectionModel::Select |
                                                       QItemSelectionModel::Rows);
        QTest::keyClick(study.stepsTable, Qt::Key_C, Qt::ControlModifier);
        const QStringList copied = QApplication::clipboard()->text().split('\n');
        QCOMPARE(copied.size(), 3);
        QCOMPARE(copied[0].split('\t').size(), 6);
        QVERIFY(copied[0].startsWith(QStringLiteral("шаг 1\ta=0.44 b=2.022167011199731 ")));
        QVERIFY(copied[1].startsWith(QStringLiteral("шаг 2\t")));
        QVERIFY(copied[1].endsWith(QStringLiteral("\t0.92891649440013457\t7.108e-02")));
    }

    void accessibleInRussian() {
        Run(QStringLiteral("0"), QStringLiteral("3"));
        Open(2);
        StudyWindow& study = *Study();
        const QList<QPair<QWidget*, QString>> names = {
            {study.methodBox, "Метод"},
            {study.plotJ, "График J"},
            {study.firstButton, "В начало"},
            {study.backButton, "Назад"},
            {study.forwardButton, "Вперёд"},
            {study.lastButton, "В конец"},
            {study.playButton, "Пуск"},
            {study.speedBox, "Скорость"},
            {study.stepSlider, "Шаг"},
            {study.currentStepLabel, "Текущий шаг"},
            {study.stepsTable, "Шаги"},
            {study.convergencePlot, "Сходимость"},
            {study.resultsTable, "Итоги"},
            {study.fitButton, "Вписать график"},
            {study.savePlotButton, "Сохранить график…"},
            {study.saveConvergenceButton, "Сохранить сходимость…"},
            {study.saveStepsButton, "Сохранить шаги (CSV)…"},
        };
        // a combo box tells its current item as its name, and its label by the buddy relation
        for (const auto& [widget, name] : names) {
            QCOMPARE(widget->accessibleName(), name);
            if (!qobject_cast<QComboBox*>(widget))
                QCOMPARE(QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name),
                         name);
        }
        for (QWidget* control : study.findChildren<QWidget*>())
            if (control->focusPolicy() != Qt::NoFocus && control->isVisible() &&
                !qobject_cast<QAbstractScrollArea*>(control->parentWidget()))
                QVERIFY2(!control->accessibleName().isEmpty(),
                         qPrintable(control->metaObject()->className()));

        // a window to a screen reader (a frame), not the client area of a plain widget
        QCOMPARE(QAccessible::queryAccessibleInterface(&study)->role(), QAccessible::Window);

        QAccessibleInterface* label = QAccessible::queryAccessibleInterface(study.currentStepLabel);
        QCOMPARE(label->role(), QAccessible::StaticText);
        QCOMPARE(label->text(QAccessible::Value).isEmpty() ? label->text(QAccessible::Name)
                                                           : label->text(QAccessible::Value),
                 label->text(QAccessible::Value).isEmpty() ? QStringLiteral("Текущий шаг")
                                                           : QStringLiteral("начало"));
        QAccessibleTableInterface* table =
            QAccessible::queryAccessibleInterface(study.stepsTable)->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->columnCount(), 6);
        const QList<QAccessibleInterface*> headers =
            table->cellAt(0, 3)->tableCellInterface()->columnHeaderCells();
        QCOMPARE(headers.size(), 1);
        const QString headerName = headers[0]->text(QAccessible::Name);
        // the header cells come new and unregistered, for the caller to release
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(headers[0]));
        QCOMPARE(headerName, QStringLiteral("Правило"));
    }
};

} // namespace korvane

QTEST_MAIN(korvane::StudyWindowTest)
#include "StudyWindowTest.moc"
