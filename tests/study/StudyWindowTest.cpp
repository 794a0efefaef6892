// SPDX-License-Identifier: GPL-3.0-or-later
// The study window with real widgets on the offscreen platform, reached from the main window as
// a user reaches it. Its steps are compared with what korvane-table --trace prints for the same
// texts.

#include "study/StudyWindow.h"
#include "study/PictureSizeDialog.h"
#include "window/UKorvane.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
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

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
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

// Answers the save dialog with the filter and the path given, and the boxes after it with the
// button given (OK where a box has only that), keeping the dialog's default suffix before and
// after the filter is chosen and what the boxes said.
class SaveDialogAnswerer {
public:
    SaveDialogAnswerer(QString filter, QString path,
                       QMessageBox::StandardButton answer = QMessageBox::Ok)
        : filter_(std::move(filter)), path_(std::move(path)), answer_(answer) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
        timer_.start(5);
    }
    QStringList suffixes;
    QStringList messages;

private:
    void Answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible()) {
            messages << box->text();
            QAbstractButton* button = box->button(answer_);
            QTest::mouseClick(button ? button : box->button(QMessageBox::Ok), Qt::LeftButton);
            return;
        }
        // a PNG's size and resolution as they are offered
        if (auto* sizes = qobject_cast<PictureSizeDialog*>(modal); sizes && sizes->isVisible()) {
            sizes->accept();
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog || !dialog->isVisible())
            return;
        suffixes << dialog->defaultSuffix();
        // chosen as a user chooses it, from the list of file types
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        for (int i = 0; types && types->currentText() != filter_ && i < types->count(); ++i)
            QTest::keyClick(types, Qt::Key_Down);
        suffixes << dialog->defaultSuffix();
        dialog->selectFile(path_);
        // the dialog's own accept, which takes the name as typed
        static_cast<QDialog*>(dialog)->accept();
    }
    QString filter_;
    QString path_;
    QMessageBox::StandardButton answer_;
    QTimer timer_;
};

// Lets a file grow to no more than the bytes given, as a disk that fills up: a write beyond them
// fails with EFBIG, which the limit binds root to as well, instead of ending the process by
// SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        set_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, signal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool Set() const { return set_; }

private:
    rlimit old_{};
    void (*signal_)(int) = SIG_DFL;
    bool set_ = false;
};

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Every name in the directory, hidden ones too.
QStringList Entries(const QString& directory) {
    return QDir(directory).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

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
    // The golden section on [0, 3] at its third step, its window active.
    StudyWindow& GoldenAtStep3() {
        Run(QStringLiteral("0"), QStringLiteral("3"));
        Open(2);
        StudyWindow& study = *Study();
        study.GoToStep(3);
        study.activateWindow();
        [&] { QTRY_COMPARE(QApplication::activeWindow(), &study); }();
        return study;
    }
    // The study window's control named as the tests' tables name it.
    static QWidget* Control(StudyWindow& study, const QString& name) {
        const QMap<QString, QWidget*> controls = {
            {"plot", study.plotJ},
            {"convergence", study.convergencePlot},
            {"slider", study.stepSlider},
            {"forward", study.forwardButton},
            {"back", study.backButton},
            {"play", study.playButton},
            {"first", study.firstButton},
            {"steps", study.stepsTable},
            {"results", study.resultsTable},
            {"function", study.functionEdit},
            {"a", study.aEdit},
            {"delta", study.deltaEdit},
            {"method", study.methodBox},
            {"save", study.savePlotButton},
        };
        return controls.value(name);
    }
    static void Focus(QWidget* control) {
        control->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(control->hasFocus());
    }
    static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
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
        QCOMPARE(plot.graphCount(), 4);
        QStringList legend;
        for (int i = 0; i < plot.graphCount(); ++i)
            legend << plot.graph(i)->name();
        QCOMPARE(legend, expected);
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

    // A picture says what it shows in its title; a PNG takes the size and resolution asked for.
    void exportsCarryTheirTitleSizeAndResolution() {
        StudyWindow& study = GoldenAtStep3();
        QCOMPARE(study.ProposedName(study.savePlotButton),
                 QStringLiteral("золотое-сечение_0,44_3_шаг-3"));
        QCOMPARE(study.ProposedName(study.saveConvergenceButton),
                 QStringLiteral("сходимость_0,44_3"));
        QCOMPARE(study.ProposedName(study.saveStepsButton),
                 QStringLiteral("шаги_золотое-сечение_0,44_3"));
        QCOMPARE(study.PlotTitle(),
                 QStringLiteral("Метод \"золотого сечения\" на [0,44; 3], шаг 3 из 12: J(x1) > "
                                "J(x2): a := x1"));
        QCOMPARE(study.ConvergenceTitle(),
                 QStringLiteral("Сходимость методов на [0,44; 3]: |u − 1| по числу вычислений"));

        QTemporaryDir dir;
        const QString slide = dir.filePath(QStringLiteral("slide.png"));
        QCOMPARE(study.ExportPlot(slide, {QSize(1920, 1080), 144}), QString());
        const QImage image(slide);
        QCOMPARE(image.size(), QSize(1920, 1080));
        QCOMPARE(image.dotsPerMeterX(), 5669);
        QCOMPARE(image.dotsPerMeterY(), 5669);

        // as on the screen: the convergence with its legend under it
        const QString small = dir.filePath(QStringLiteral("convergence.png"));
        QCOMPARE(study.ExportConvergence(small), QString());
        QCOMPARE(QImage(small).size(),
                 QSize(study.convergencePlot->width(),
                       study.convergencePlot->height() + study.convergenceLegend->height()));

        const auto svgText = [&](const QString& name, auto exportTo) {
            const QString path = dir.filePath(name);
            [&] { QCOMPARE(exportTo(path), QString()); }();
            QFile file(path);
            [&] { QVERIFY(file.open(QIODevice::ReadOnly)); }();
            return QString::fromUtf8(file.readAll());
        };
        const QString plot = svgText(QStringLiteral("plot.svg"),
                                     [&](const QString& path) { return study.ExportPlot(path); });
        // in lines as wide as the picture
        QVERIFY(plot.contains(QStringLiteral(">Метод &quot;золотого сечения&quot; на [0,44; 3],")));
        QVERIFY(plot.contains(QStringLiteral("a := x1</text>")));
        const QString convergence =
            svgText(QStringLiteral("convergence.svg"),
                    [&](const QString& path) { return study.ExportConvergence(path); });
        QVERIFY(convergence.contains(QStringLiteral("Сходимость методов на [0,44; 3]")));
        QVERIFY(convergence.contains(QStringLiteral("наблюдаемый порядок 1,90 (теория 2)")));
        // the window's plots as they were
        QCOMPARE(study.plotJ->plotLayout()->elementCount(), 1);
        QCOMPARE(study.convergencePlot->plotLayout()->elementCount(), 1);
        QVERIFY(!study.convergencePlot->legend->visible());
        QVERIFY(study.convergenceLegend->isVisible());
        QVERIFY(!study.ExportPlot(dir.filePath(QStringLiteral("plot.txt"))).isEmpty());
    }

    // The save dialog opens in the folder saved into last with a name that says what is saved;
    // a PNG then asks for its size and resolution.
    void saveDialogsProposeAndAsk() {
        StudyWindow& study = GoldenAtStep3();
        QTemporaryDir dir;
        QStringList proposed;
        QStringList folders;
        const QString slide = dir.filePath(QStringLiteral("slide.png"));
        QTimer answerer;
        connect(&answerer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog && dialog->isVisible()) {
                proposed << QFileInfo(dialog->selectedFiles().value(0)).fileName();
                folders << dialog->directory().absolutePath();
                dialog->selectFile(proposed.size() == 1 ? slide
                                                        : dir.filePath(QStringLiteral("s.csv")));
                static_cast<QDialog*>(dialog)->accept();
            } else if (auto* sizes = qobject_cast<PictureSizeDialog*>(modal);
                       sizes && sizes->isVisible()) {
                QCOMPARE(sizes->Options().size, study.plotJ->size());
                sizes->presetBox->setCurrentIndex(
                    sizes->presetBox->findText(QStringLiteral("1920 × 1080 (слайд)")));
                sizes->resolutionBox->setCurrentIndex(2);
                sizes->accept();
            }
        });
        answerer.start(5);
        QTest::mouseClick(study.savePlotButton, Qt::LeftButton);
        QTest::mouseClick(study.saveStepsButton, Qt::LeftButton);
        answerer.stop();
        QCOMPARE(proposed, (QStringList{QStringLiteral("золотое-сечение_0,44_3_шаг-3.png"),
                                        QStringLiteral("шаги_золотое-сечение_0,44_3.csv")}));
        QCOMPARE(folders.value(1), QDir(dir.path()).absolutePath());
        const QImage image(slide);
        QCOMPARE(image.size(), QSize(1920, 1080));
        QCOMPARE(image.dotsPerMeterX(), 7559);
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("s.csv"))));
    }

    void pictureSizes() {
        PictureSizeDialog sizes(QSize(500, 300));
        QCOMPARE(sizes.Options().size, QSize(500, 300));
        QCOMPARE(sizes.Options().dotsPerInch, 96);
        sizes.presetBox->setCurrentIndex(1);
        QCOMPARE(sizes.Options().size, QSize(1920, 1080));
        sizes.widthBox->setValue(1280);
        QCOMPARE(sizes.presetBox->currentText(), QStringLiteral("свой"));
        sizes.heightBox->setValue(720);
        QCOMPARE(sizes.presetBox->currentText(), QStringLiteral("1280 × 720 (HD)"));
        sizes.resolutionBox->setCurrentIndex(3);
        QCOMPARE(sizes.Options().dotsPerInch, 300);
        for (QWidget* control :
             {static_cast<QWidget*>(sizes.presetBox), static_cast<QWidget*>(sizes.widthBox),
              static_cast<QWidget*>(sizes.heightBox), static_cast<QWidget*>(sizes.resolutionBox)})
            QVERIFY(!control->accessibleName().isEmpty());
    }

    void aFailedExportLeavesWhatWasThere_data() {
        QTest::addColumn<QString>("exported");
        QTest::addColumn<QString>("failure");
        for (const char* name : {"plot.png", "plot.svg", "convergence.svg", "steps.csv"})
            for (const char* failure :
                 {"the disk fills", "the folder is a file", "a folder", "a file not to write"})
                QTest::addRow("%s, %s", name, failure) << name << failure;
    }
    void aFailedExportLeavesWhatWasThere() {
        QFETCH(QString, exported);
        QFETCH(QString, failure);
        Run(QStringLiteral("0"), QStringLiteral("3"));
        Open(2);
        StudyWindow& study = *Study();
        QTemporaryDir dir;
        const QByteArray old = "a good file of 32 bytes, kept.\n\n";
        QString path = dir.filePath(exported);
        QString reason;
        if (failure == QLatin1String("the folder is a file")) {
            Write(dir.filePath(QStringLiteral("folder")), old);
            path = dir.filePath(QStringLiteral("folder/") + exported);
            reason = QString::fromLocal8Bit(std::strerror(ENOTDIR));
        } else if (failure == QLatin1String("a file not to write")) {
            if (geteuid() == 0)
                QSKIP("permissions do not hold root back");
            Write(path, old);
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
            reason = QString::fromLocal8Bit(std::strerror(EACCES));
        } else if (failure == QLatin1String("a folder")) {
            QVERIFY(QDir(dir.path()).mkdir(exported));
            reason = QString::fromLocal8Bit(std::strerror(EISDIR));
        } else {
            Write(path, old);
            reason = QString::fromLocal8Bit(std::strerror(EFBIG));
        }
        const QStringList before = Entries(dir.path());
        QString error;
        {
            const FileSizeLimit limit(failure == QLatin1String("the disk fills") ? 100
                                                                                 : RLIM_INFINITY);
            QVERIFY(limit.Set());
            error = exported.startsWith(QLatin1String("steps")) ? study.ExportSteps(path)
                    : exported.startsWith(QLatin1String("convergence"))
                        ? study.ExportConvergence(path)
                        : study.ExportPlot(path);
        }
        QCOMPARE(error, QStringLiteral("не записать ") + path + QStringLiteral(": ") + reason);
        QCOMPARE(Entries(dir.path()), before);
        if (failure == QLatin1String("a folder"))
            QCOMPARE(Entries(path), QStringList());
        else
            QCOMPARE(Contents(failure == QLatin1String("the folder is a file")
                                  ? dir.filePath(QStringLiteral("folder"))
                                  : path),
                     old);
    }

    void theDialogAddsTheChosenFormatsExtension_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QStringList>("suffixes");
        const QStringList csv = {QStringLiteral("csv"), QStringLiteral("csv")};
        const QStringList png = {QStringLiteral("png"), QStringLiteral("png")};
        const QStringList svg = {QStringLiteral("png"), QStringLiteral("svg")};
        QTest::newRow("steps, a number") << "steps"
                                         << "CSV (*.csv)"
                                         << "2"
                                         << "2.csv" << csv;
        QTest::newRow("steps, a number with commas")
            << "steps"
            << "CSV (*.csv)"
            << "144276194791376,060,64968837948164126"
            << "144276194791376,060,64968837948164126.csv" << csv;
        QTest::newRow("steps, a point inside") << "steps"
                                               << "CSV (*.csv)"
                                               << "a.b"
                                               << "a.b.csv" << csv;
        QTest::newRow("steps, a picture's extension") << "steps"
                                                      << "CSV (*.csv)"
                                                      << "steps.svg"
                                                      << "steps.svg.csv" << csv;
        QTest::newRow("steps, its own extension") << "steps"
                                                  << "CSV (*.csv)"
                                                  << "steps.CSV"
                                                  << "steps.CSV" << csv;
        QTest::newRow("plot, PNG") << "plot"
                                   << "PNG (*.png)"
                                   << "2,5"
                                   << "2,5.png" << png;
        QTest::newRow("plot, SVG chosen") << "plot"
                                          << "SVG (*.svg)"
                                          << "plot"
                                          << "plot.svg" << svg;
        QTest::newRow("plot, SVG by its name") << "plot"
                                               << "PNG (*.png)"
                                               << "plot.svg"
                                               << "plot.svg" << png;
        QTest::newRow("convergence, SVG chosen") << "convergence"
                                                 << "SVG (*.svg)"
                                                 << "0.5"
                                                 << "0.5.svg" << svg;
    }
    void theDialogAddsTheChosenFormatsExtension() {
        QFETCH(QString, button);
        QFETCH(QString, filter);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QStringList, suffixes);
        Run(QStringLiteral("0"), QStringLiteral("3"));
        Open(2);
        StudyWindow& study = *Study();
        QTemporaryDir dir;
        SaveDialogAnswerer answerer(filter, dir.filePath(typed));
        QTest::mouseClick(button == QLatin1String("steps")  ? study.saveStepsButton
                          : button == QLatin1String("plot") ? study.savePlotButton
                                                            : study.saveConvergenceButton,
                          Qt::LeftButton);
        QCOMPARE(answerer.messages, QStringList());
        QCOMPARE(answerer.suffixes, suffixes);
        QCOMPARE(Entries(dir.path()), QStringList{written});
        const QString path = dir.filePath(written);
        if (button == QLatin1String("steps"))
            QVERIFY(Contents(path).startsWith("method,step,values,L,rule,u,|u-1|\n"));
        else if (written.endsWith(QLatin1String(".svg")))
            QVERIFY(QSvgRenderer(path).isValid());
        else
            QVERIFY(!QImage(path, "PNG").isNull());
    }

    void replacingAFileUnderTheAddedExtensionIsAsked_data() {
        QTest::addColumn<bool>("replace");
        QTest::newRow("kept") << false;
        QTest::newRow("replaced") << true;
    }
    void replacingAFileUnderTheAddedExtensionIsAsked() {
        QFETCH(bool, replace);
        Run(QStringLiteral("0"), QStringLiteral("3"));
        Open(2);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.b.csv"));
        Write(path, "old\n");
        SaveDialogAnswerer answerer(QStringLiteral("CSV (*.csv)"),
                                    dir.filePath(QStringLiteral("a.b")),
                                    replace ? QMessageBox::Yes : QMessageBox::No);
        QTest::mouseClick(Study()->saveStepsButton, Qt::LeftButton);
        QCOMPARE(answerer.messages, QStringList{QStringLiteral("Файл ") + path +
                                                QStringLiteral(" уже есть. Заменить его?")});
        QCOMPARE(Contents(path).startsWith("method,"), replace);
        QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("a.b.csv")});
    }

    void theDialogsFailureSaysWhy() {
        Run(QStringLiteral("0"), QStringLiteral("3"));
        Open(2);
        QTemporaryDir dir;
        Write(dir.filePath(QStringLiteral("folder")), "a file\n");
        SaveDialogAnswerer answerer(QStringLiteral("CSV (*.csv)"),
                                    dir.filePath(QStringLiteral("folder/steps")));
        QTest::mouseClick(Study()->saveStepsButton, Qt::LeftButton);
        QCOMPARE(answerer.messages,
                 QStringList{QStringLiteral("не записать ") + dir.filePath("folder/steps.csv") +
                             QStringLiteral(": ") +
                             QString::fromLocal8Bit(std::strerror(ENOTDIR))});
        QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("folder")});
    }

    void pathWithExtension_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* path, const char* suffix, const char* expected) {
            QTest::addRow("%s as %s", path, suffix) << path << suffix << expected;
        };
        row("/d/2", "csv", "/d/2.csv");
        row("/d/144276194791376,060,64968837948164126", "csv",
            "/d/144276194791376,060,64968837948164126.csv");
        row("/d/1,5", "csv", "/d/1,5.csv");
        row("/d/2.5", "csv", "/d/2.5.csv");
        row("/d/a.b", "csv", "/d/a.b.csv");
        row("/d/a.", "csv", "/d/a.csv");
        row("/d.x/steps", "csv", "/d.x/steps.csv");
        row("/d/steps.csv", "csv", "/d/steps.csv");
        row("/d/Steps.CSV", "csv", "/d/Steps.CSV");
        row("/d/steps.png", "csv", "/d/steps.png.csv");
        row("/d/steps.csv.txt", "csv", "/d/steps.csv.txt.csv");
        row("/d/plot", "png", "/d/plot.png");
        row("/d/plot", "svg", "/d/plot.svg");
        row("/d/0,5", "png", "/d/0,5.png");
        row("/d/plot.png", "png", "/d/plot.png");
        row("/d/plot.svg", "png", "/d/plot.svg");
        row("/d/plot.PNG", "svg", "/d/plot.PNG");
        row("/d/plot.csv", "png", "/d/plot.csv.png");
        row("plot", "svg", "plot.svg");
    }
    void pathWithExtension() {
        QFETCH(QString, path);
        QFETCH(QString, suffix);
        QFETCH(QString, expected);
        QCOMPARE(PathWithExtension(path, suffix), expected);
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
            {study.stepsTable, "Шаги"},
            {study.convergencePlot, "Сходимость"},
            {study.resultsTable, "Итоги"},
            {study.fitButton, "Вписать график"},
            {study.savePlotButton, "Сохранить график…"},
            {study.saveConvergenceButton, "Сохранить график сходимости…"},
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
        QCOMPARE(label->text(QAccessible::Name), QStringLiteral("начало"));
        QCOMPARE(label->text(QAccessible::Description), QStringLiteral("Текущий шаг"));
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

    void tabLeavesTheSteps() {
        StudyWindow& study = GoldenAtStep3();
        Focus(study.stepsTable);
        Press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), study.convergencePlot);
        Focus(study.stepsTable);
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), study.stepSlider);
        QCOMPARE(study.Step(), 3);
    }

    // Tab from the function's field goes round every control of the window, in reading order.
    void tabReachesEveryControl() {
        StudyWindow& study = GoldenAtStep3();
        Focus(study.functionEdit);
        QList<QWidget*> reached;
        for (int i = 0; i < 40 && !reached.contains(QApplication::focusWidget()); ++i) {
            reached << QApplication::focusWidget();
            Press(Qt::Key_Tab);
        }
        const QList<QWidget*> expected = {
            study.functionEdit,   study.aEdit,          study.bEdit,
            study.epsEdit,        study.deltaEdit,      study.searchButton,
            study.methodBox,      study.fitButton,      study.plotJ,
            study.firstButton,    study.backButton,     study.forwardButton,
            study.lastButton,     study.playButton,     study.speedBox,
            study.stepSlider,     study.stepsTable,     study.convergencePlot,
            study.resultsTable,   study.savePlotButton, study.saveConvergenceButton,
            study.saveStepsButton};
        QCOMPARE(reached, expected);
    }

    void arrowsInTheSteps() {
        StudyWindow& study = GoldenAtStep3();
        Focus(study.stepsTable);
        Press(Qt::Key_Down);
        QCOMPARE(study.Step(), 4);
        QCOMPARE(study.stepsTable->currentIndex().row(), 4);
        const int column = study.stepsTable->currentIndex().column();
        Press(Qt::Key_Right);
        QCOMPARE(study.stepsTable->currentIndex().column(), column + 1);
        QCOMPARE(study.Step(), 4);
        Press(Qt::Key_Left);
        QCOMPARE(study.stepsTable->currentIndex().column(), column);
        QCOMPARE(study.Step(), 4);
        Press(Qt::Key_Up);
        Press(Qt::Key_Up);
        QCOMPARE(study.Step(), 2);
        QCOMPARE(study.stepSlider->value(), 2);
    }

    // From step 3 of 12: the step keys act where no control wants them, and fields and tables
    // take them back.
    void stepKeysByFocus_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("step");
        const QList<std::tuple<const char*, int, int>> rows = {
            {"plot", Qt::Key_Right, 4},    {"plot", Qt::Key_Left, 2},
            {"plot", Qt::Key_Home, 0},     {"plot", Qt::Key_End, 12},
            {"slider", Qt::Key_Right, 4},  {"slider", Qt::Key_Left, 2},
            {"slider", Qt::Key_End, 12},   {"forward", Qt::Key_Right, 4},
            {"forward", Qt::Key_Home, 0},  {"back", Qt::Key_Left, 2},
            {"play", Qt::Key_End, 12},     {"convergence", Qt::Key_Right, 4},
            {"save", Qt::Key_Left, 2},     {"steps", Qt::Key_Right, 3},
            {"steps", Qt::Key_Left, 3},    {"results", Qt::Key_Right, 3},
            {"function", Qt::Key_Home, 3}, {"function", Qt::Key_Left, 3},
            {"a", Qt::Key_End, 3},         {"delta", Qt::Key_Right, 3},
        };
        for (const auto& [focus, key, step] : rows)
            QTest::addRow("%s %s", focus, qPrintable(QKeySequence(key).toString()))
                << QString::fromLatin1(focus) << key << step;
    }
    void stepKeysByFocus() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, step);
        StudyWindow& study = GoldenAtStep3();
        Focus(Control(study, focus));
        Press(key);
        QCOMPARE(study.Step(), step);
        QCOMPARE(study.stepSlider->value(), step);
        QVERIFY(!study.Stale());
    }

    // + and − zoom the plot of the function where no control wants them.
    void zoomKeysByFocus_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<double>("factor");
        QTest::newRow("plot +") << "plot" << int(Qt::Key_Plus) << 0.8;
        QTest::newRow("plot =") << "plot" << int(Qt::Key_Equal) << 0.8;
        QTest::newRow("plot -") << "plot" << int(Qt::Key_Minus) << 1.25;
        QTest::newRow("slider +") << "slider" << int(Qt::Key_Plus) << 0.8;
        QTest::newRow("forward -") << "forward" << int(Qt::Key_Minus) << 1.25;
        QTest::newRow("steps +") << "steps" << int(Qt::Key_Plus) << 1.0;
        QTest::newRow("results -") << "results" << int(Qt::Key_Minus) << 1.0;
    }
    void zoomKeysByFocus() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(double, factor);
        StudyWindow& study = GoldenAtStep3();
        Focus(Control(study, focus));
        const double before = study.plotJ->xAxis->range().size();
        Press(key);
        QCOMPARE(study.plotJ->xAxis->range().size(), before * factor);
    }

    void fieldsTypeTheKeys() {
        StudyWindow& study = GoldenAtStep3();
        Focus(study.deltaEdit);
        Press(Qt::Key_Minus);
        Press(Qt::Key_Plus);
        QCOMPARE(study.deltaEdit->text(), QStringLiteral("-+"));
        QCOMPARE(study.Step(), 3);
    }

    void rightAfterAClickOnForward() {
        StudyWindow& study = GoldenAtStep3();
        QTest::mouseClick(study.forwardButton, Qt::LeftButton);
        QCOMPARE(study.Step(), 4);
        Press(Qt::Key_Right);
        QCOMPARE(study.Step(), 5);
        // on to the end: the disabled buttons leave the keys to the slider
        for (int i = 0; i < 10; ++i)
            Press(Qt::Key_Right);
        QCOMPARE(study.Step(), 12);
        QCOMPARE(QApplication::focusWidget(), study.stepSlider);
        Press(Qt::Key_Left);
        QCOMPARE(study.Step(), 11);
    }

    void spaceByFocus_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("plays");
        QTest::addColumn<int>("step");
        QTest::newRow("plot") << "plot" << true << 3;
        QTest::newRow("slider") << "slider" << true << 3;
        QTest::newRow("forward keeps Space") << "forward" << false << 4;
        QTest::newRow("back keeps Space") << "back" << false << 2;
        QTest::newRow("steps") << "steps" << false << 3;
    }
    void spaceByFocus() {
        QFETCH(QString, focus);
        QFETCH(bool, plays);
        QFETCH(int, step);
        StudyWindow& study = GoldenAtStep3();
        Focus(Control(study, focus));
        Press(Qt::Key_Space);
        QCOMPARE(study.Step(), step);
        QCOMPARE(study.playButton->text(),
                 plays ? QStringLiteral("Пауза") : QStringLiteral("Пуск"));
        if (!plays)
            return;
        Press(Qt::Key_Space);
        QCOMPARE(study.playButton->text(), QStringLiteral("Пуск"));
    }

    void closeKeys_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        for (const char* focus : {"plot", "steps", "function", "forward"}) {
            QTest::addRow("%s Ctrl+W", focus)
                << focus << int(Qt::Key_W) << int(Qt::ControlModifier);
            QTest::addRow("%s Escape", focus)
                << focus << int(Qt::Key_Escape) << int(Qt::NoModifier);
        }
    }
    void closeKeys() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        StudyWindow& study = GoldenAtStep3();
        Focus(Control(study, focus));
        Press(key, Qt::KeyboardModifiers(modifiers));
        QVERIFY(!study.isVisible());
        QVERIFY(form->isVisible());
    }

    void playDisabledAtTheEnd() {
        StudyWindow& study = GoldenAtStep3();
        QTest::mouseClick(study.lastButton, Qt::LeftButton);
        QVERIFY(!study.playButton->isEnabled());
        QTest::mouseClick(study.firstButton, Qt::LeftButton);
        QVERIFY(study.playButton->isEnabled());
        study.speedBox->setCurrentIndex(study.speedBox->count() - 1);
        QTest::mouseClick(study.playButton, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(study.Step(), 12, 5000);
        QTRY_COMPARE(study.playButton->text(), QStringLiteral("Пуск"));
        QVERIFY(!study.playButton->isEnabled());
    }

    // What a screen reader hears of the line is the line, at every position.
    void currentLineIsItsOwnName() {
        StudyWindow& study = GoldenAtStep3();
        const auto heard = [&] {
            return QAccessible::queryAccessibleInterface(study.currentStepLabel)
                ->text(QAccessible::Name);
        };
        for (const int step : {3, 0, 7, 12}) {
            study.GoToStep(step);
            QCOMPARE(heard(), study.currentStepLabel->text());
        }
        QCOMPARE(heard(), QStringLiteral("шаг 12 из 12: J(x1) > J(x2): a := x1"));
        study.methodBox->setCurrentIndex(3);
        QCOMPARE(heard(), study.currentStepLabel->text());
        QVERIFY(!heard().isEmpty());
    }

    void plotsAreDescribed() {
        StudyWindow& study = GoldenAtStep3();
        const auto described = [](QWidget* plot) {
            return QAccessible::queryAccessibleInterface(plot)->text(QAccessible::Description);
        };
        const QString atStep3 = described(study.plotJ);
        QVERIFY2(atStep3.startsWith(QStringLiteral("График J(u) на [0,44; 3], Метод \"золотого "
                                                   "сечения\", шаг 3 из 12: J(x1) > J(x2): a := "
                                                   "x1; отрезок [0,813499; 1,41783]; ")),
                 qPrintable(atStep3));
        QVERIFY(atStep3.contains(QStringLiteral("x1 = ")));
        QVERIFY(atStep3.contains(QStringLiteral("J(x2) = ")));
        QTest::mouseClick(study.forwardButton, Qt::LeftButton);
        QVERIFY(described(study.plotJ).contains(QStringLiteral("шаг 4 из 12")));
        const QString convergence = described(study.convergencePlot);
        QVERIFY2(convergence.startsWith(QStringLiteral("Сходимость: |u − 1| по числу вычислений "
                                                       "J, J′ и J″, шкала логарифмическая; ")),
                 qPrintable(convergence));
        for (int i = 0; i < study.convergencePlot->graphCount(); ++i)
            QVERIFY(convergence.contains(study.convergencePlot->graph(i)->name()));
    }

    // The legend stands under the plot, each entry wrapped to the width it has.
    void legendUnderThePlot() {
        StudyWindow& study = GoldenAtStep3();
        study.resize(study.minimumSizeHint());
        QCustomPlot& plot = *study.convergencePlot;
        const auto apart = [&] {
            return !QRect(study.convergenceLegend->mapTo(&study, QPoint(0, 0)),
                          study.convergenceLegend->size())
                        .intersects(QRect(plot.mapTo(&study, QPoint(0, 0)), plot.size()));
        };
        QTRY_VERIFY(apart());
        QVERIFY(!plot.legend->visible());
        QStringList entries;
        for (const QLabel* entry : study.convergenceLegend->findChildren<QLabel*>()) {
            if (entry->text().isEmpty())
                continue;
            entries << entry->text();
            QVERIFY(entry->isVisible());
            QVERIFY(entry->height() >= entry->heightForWidth(entry->width()));
            QVERIFY(entry->width() < entry->sizeHint().width() || entry->wordWrap());
        }
        QStringList names;
        for (int i = 0; i < plot.graphCount(); ++i)
            names << plot.graph(i)->name();
        QCOMPARE(entries, names);
    }

    // A new run of the main window reaches the open study window, which takes its texts.
    void aNewRunReachesAnOpenWindow() {
        Run(QStringLiteral("0"), QStringLiteral("3"));
        Open(3);
        StudyWindow& study = *Study();
        QTest::keyClicks(study.functionEdit, QStringLiteral("+u"));
        QTest::keyClicks(study.deltaEdit, QStringLiteral("0,001"));
        QTest::mouseClick(study.searchButton, Qt::LeftButton);
        QVERIFY(study.Model().formula);
        Run(QStringLiteral("2"), QStringLiteral("3"));
        QCOMPARE(study.windowTitle(), QStringLiteral("Ход методов на [2,00; 3,00]"));
        QVERIFY(!study.Model().formula);
        QCOMPARE(study.functionEdit->text(), QStringLiteral("u^5 - (2/3)u^3 - 3u +6"));
        QCOMPARE(study.aEdit->text(), QStringLiteral("2"));
        QCOMPARE(study.bEdit->text(), QStringLiteral("3"));
        QCOMPARE(study.epsEdit->text(), QStringLiteral("0,01"));
        QCOMPARE(study.deltaEdit->text(), QString());
        QCOMPARE(study.MethodIndex(), 2);
        QVERIFY(!study.Stale());
        for (int cell = 1; cell <= 3; ++cell)
            QCOMPARE(study.resultsTable->item(2, cell)->text(),
                     form->MainStringGrid->item(cell, 3)->text());
        // a run that ends in the message reaches it too
        Run(QStringLiteral("1"), QStringLiteral("1,001"));
        QCOMPARE(study.RunLines(),
                 QStringList{QStringLiteral("Длина отрезка [a, b] не должна быть меньше Eps!")});
        QCOMPARE(study.bEdit->text(), QStringLiteral("1,001"));
        // a closed window stays closed
        study.close();
        Run(QStringLiteral("0"), QStringLiteral("3"));
        QVERIFY(!study.isVisible());
        QCOMPARE(study.bEdit->text(), QStringLiteral("1,001"));
    }

    // An edit of the texts the shown run came from puts the line in place of its numbers, until
    // the next search.
    void staleOnAnEdit_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("search");
        for (const char* field : {"main a", "main b", "function", "a", "b", "eps", "delta"}) {
            QTest::addRow("%s, the main window's search", field) << field << "main";
            QTest::addRow("%s, the row's search", field) << field << "row";
        }
    }
    void staleOnAnEdit() {
        QFETCH(QString, field);
        QFETCH(QString, search);
        Run(QStringLiteral("0"), QStringLiteral("3"));
        Open(2);
        StudyWindow& study = *Study();
        QVERIFY(!study.Stale());
        QVERIFY(!study.staleLabel->isVisible());
        const QMap<QString, QLineEdit*> fields = {
            {"main a", form->edt_a},   {"main b", form->edt_b}, {"function", study.functionEdit},
            {"a", study.aEdit},        {"b", study.bEdit},      {"eps", study.epsEdit},
            {"delta", study.deltaEdit}};
        QTest::keyClick(fields[field], Qt::Key_1);
        QVERIFY(study.Stale());
        QVERIFY(study.staleLabel->isVisible());
        QCOMPARE(study.staleLabel->text(), QStringLiteral("Прогон устарел: нажмите «Поиск»"));
        QCOMPARE(QAccessible::queryAccessibleInterface(study.staleLabel)->text(QAccessible::Name),
                 study.staleLabel->text());
        for (QWidget* numbers :
             {static_cast<QWidget*>(study.resultsTable), static_cast<QWidget*>(study.stepsTable),
              static_cast<QWidget*>(study.plotJ), static_cast<QWidget*>(study.convergencePlot),
              static_cast<QWidget*>(study.currentStepLabel)})
            QVERIFY(!numbers->isVisible());
        QVERIFY(!study.savePlotButton->isEnabled());
        // the keys of the steps do nothing with nothing shown
        Focus(study.searchButton);
        Press(Qt::Key_End);
        QCOMPARE(study.Step(), 0);
        if (search == QLatin1String("main")) {
            QTest::keyClick(form->edt_a, Qt::Key_Backspace);
            Run(QStringLiteral("0"), QStringLiteral("3"));
        } else {
            const PopupAnswerer answerer;
            QTest::mouseClick(study.searchButton, Qt::LeftButton);
        }
        QVERIFY(!study.Stale());
        QVERIFY(study.resultsTable->isVisible());
        QVERIFY(study.savePlotButton->isEnabled());
    }

    // The row's own run does not come from the main window's fields: an edit there leaves it.
    void aRunOfTheRowOutlivesEditsInTheMainWindow() {
        Run(QStringLiteral("0"), QStringLiteral("3"));
        Open(2);
        StudyWindow& study = *Study();
        QTest::mouseClick(study.searchButton, Qt::LeftButton);
        QTest::keyClick(form->edt_b, Qt::Key_1);
        QVERIFY(!study.Stale());
        QVERIFY(study.resultsTable->isVisible());
    }

    // When the first method faults, the table shows no column, and the window still opens, with
    // the fault.
    void opensAfterAFirstMethodFault_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("double-click") << "header";
        QTest::newRow("menu") << "menu";
    }
    void opensAfterAFirstMethodFault() {
        QFETCH(QString, way);
        {
            const PopupAnswerer answerer;
            Run(QStringLiteral("0"), QStringLiteral("1e70"));
        }
        QCOMPARE(form->MainStringGrid->item(1, 1)->text(), QString());
        if (way == QLatin1String("header")) {
            Open(1);
            if (QTest::currentTestFailed())
                return;
        } else {
            const PopupAnswerer answerer(QStringLiteral("Ход методов…"));
            QContextMenuEvent event(QContextMenuEvent::Mouse, CellCentre(1, 1),
                                    Grid()->mapToGlobal(CellCentre(1, 1)));
            QApplication::sendEvent(Grid(), &event);
            QTRY_VERIFY(Study() && Study()->isVisible());
        }
        StudyWindow& study = *Study();
        QVERIFY2(study.resultsTable->item(0, 5)->text().startsWith(QStringLiteral("сбой")),
                 qPrintable(study.resultsTable->item(0, 5)->text()));
        QCOMPARE(study.resultsTable->item(1, 5)->text(), QStringLiteral("не выполнялся"));
        QCOMPARE(study.RunLines(),
                 QStringList{QStringLiteral("Ошибка! Данные некорректны. Повторите ввод.")});
    }
};

} // namespace korvane

QTEST_MAIN(korvane::StudyWindowTest)
#include "StudyWindowTest.moc"
