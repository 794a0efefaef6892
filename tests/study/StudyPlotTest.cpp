// SPDX-License-Identifier: GPL-3.0-or-later
// The study window's plots on the offscreen platform: the view follows the step, the values a
// step compared can be told apart, labels never meet nor leave the axes, the axes read at every
// scale, the part the check cut off is shown, and the convergence draws L and stays at counts.

#include "StudyWait.h"

#include "plot/StudyPlot.h"
#include "run/USearchRun.h"
#include "run/VariantRun.h"
#include "study/StudyWindow.h"
#include "view/StudyConstruction.h"
#include "view/StudyFromRun.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWheelEvent>
#include <QtTest>
#include <qcustomplot.h>

#include <cmath>
#include <memory>

namespace korvane {

namespace {

const QString kGuardA = QStringLiteral("144276194791376,03");
const QString kGuardB = QStringLiteral("144276194791376,06");

RunResult TracesOf(const QString& a, const QString& b, char separator) {
    const PlainInputTexts inputs(a.toStdString(), b.toStdString());
    PlainResultTable table;
    PlainReport report;
    PlainMessageOutput messages;
    return SearchRun({inputs, table, report, messages, separator, true});
}

// The window on J's run of the texts, at the method, as the main window opens it.
std::unique_ptr<StudyWindow> Opened(const QString& a, const QString& b, int method,
                                    char separator = ',') {
    auto window = std::make_unique<StudyWindow>();
    window->OpenRun(TracesOf(a, b, separator), a, b, separator, method);
    window->show();
    QApplication::processEvents();
    return window;
}

// The window with a student's variant searched in it.
std::unique_ptr<StudyWindow> Variant(const QString& function, const QString& a, const QString& b,
                                     const QString& eps, int method) {
    auto window = Opened(a, b, method);
    window->functionEdit->setText(function);
    window->epsEdit->setText(eps);
    window->Search();
    [&] { QVERIFY(WaitUntilIdle(*window)); }();
    window->SelectMethod(method);
    QApplication::processEvents();
    return window;
}

// The rects of every text shown on the plot, in pixels.
QList<QRectF> TextRects(QCustomPlot& plot) {
    QList<QRectF> rects;
    for (int i = 0; i < plot.itemCount(); ++i)
        if (auto* text = qobject_cast<QCPItemText*>(plot.item(i)); text && text->visible())
            rects << QRectF(text->topLeft->pixelPosition(), text->bottomRight->pixelPosition());
    return rects;
}

QStringList ShownTexts(QCustomPlot& plot) {
    QStringList texts;
    for (int i = 0; i < plot.itemCount(); ++i)
        if (auto* text = qobject_cast<QCPItemText*>(plot.item(i)); text && text->visible())
            texts << text->text();
    return texts;
}

// No two texts meet, and each lies inside the axes.
void CheckLabels(QCustomPlot& plot, const QString& where) {
    const QList<QRectF> rects = TextRects(plot);
    const QRectF axes = plot.axisRect()->rect();
    for (qsizetype i = 0; i < rects.size(); ++i) {
        QVERIFY2(axes.contains(rects[i]), qPrintable(where + QStringLiteral(": outside")));
        for (qsizetype j = i + 1; j < rects.size(); ++j)
            QVERIFY2(!rects[i].intersects(rects[j]),
                     qPrintable(where + QStringLiteral(": labels meet")));
    }
}

QCPAxisRect* Inset(QCustomPlot& plot) {
    QCPLayoutInset* insets = plot.axisRect()->insetLayout();
    for (int i = 0; i < insets->elementCount(); ++i)
        if (auto* inset = qobject_cast<QCPAxisRect*>(insets->elementAt(i)))
            return inset;
    return nullptr;
}

// The steps a check walks: all of a short run, of a long one its first and last ones and every
// so many between.
QList<int> StepsOf(int count) {
    QList<int> steps;
    for (int step = 0; step < count; ++step)
        if (count <= 200 || step < 40 || step >= count - 40 || step % 97 == 0)
            steps << step;
    return steps;
}

void Wheel(QWidget* widget, QPointF at, Qt::KeyboardModifiers modifiers) {
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

} // namespace

class StudyPlotTest : public QObject {
    Q_OBJECT

private slots:

    // What the method holds and every point the step uses are in view, and the view is not ten
    // times wider than they are.
    void viewFollowsTheStep_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("function");
        QTest::addColumn<int>("method");
        for (int method = 0; method < kStudyMethods; ++method) {
            QTest::addRow("[0; 3], method %d", method) << "0"
                                                       << "3"
                                                       << "" << method;
            QTest::addRow("[0; 10^6], method %d", method) << "0"
                                                          << "1e6"
                                                          << "" << method;
        }
        const int parabola = static_cast<int>(StudyIndex(MethodId::Parabola));
        QTest::newRow("the guard") << kGuardA << kGuardB << "" << parabola;
        QTest::newRow("sin(u) on [2; 6]") << "2"
                                          << "6"
                                          << "sin(u)" << parabola;
    }
    void viewFollowsTheStep() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, function);
        QFETCH(int, method);
        const auto window = function.isEmpty()
                                ? Opened(a, b, method)
                                : Variant(function, a, b, QStringLiteral("0,001"), method);
        QVERIFY(window->followBox->isChecked());
        const StudyMethod& shown = window->Model().methods[static_cast<std::size_t>(method)];
        for (const int step : StepsOf(window->StepCount())) {
            window->GoToStep(step);
            const QCPRange view = window->plotJ->xAxis->range();
            const StudyStep& at = shown.steps[static_cast<std::size_t>(step)];
            double low = HUGE_VAL;
            double high = -HUGE_VAL;
            // after its start and three reductions Newton's method holds its iterate; the
            // reduced segment only bounds it
            const bool iterating =
                method == static_cast<int>(StudyIndex(MethodId::Newton)) && step > 3;
            if (at.kept && !iterating) {
                low = (*at.kept)[0];
                high = (*at.kept)[1];
            }
            for (const ConstructionPoint& point : at.construction.points) {
                low = std::min(low, point.x);
                high = std::max(high, point.x);
            }
            const QString where = QStringLiteral("step %1").arg(step);
            QVERIFY2(view.lower <= low && high <= view.upper, qPrintable(where));
            if (high > low && step > 0)
                QVERIFY2(view.size() < 10 * (high - low), qPrintable(where));
        }
    }

    void viewOfAHalvingStepIsItsSegment() {
        const auto window = Opened(QStringLiteral("0"), QStringLiteral("3"), 0);
        // шаг 5: [0,91981…; 1,08075] before it, [0,91981…; 1,00078] after
        window->GoToStep(5);
        const QCPRange view = window->plotJ->xAxis->range();
        QVERIFY(view.lower <= 0.91981249999999992 && view.upper >= 1.0807499999999999);
        QVERIFY(view.size() < 10 * (1.00078125 - 0.91981249999999992));
        // J(x1) and J(x2) differ by 4,5·10⁻⁶: in the magnified view they stand apart
        QCPAxisRect* inset = Inset(*window->plotJ);
        QVERIFY(inset);
        QCPAxis* values = inset->axis(QCPAxis::atLeft);
        QVERIFY(std::fabs(values->coordToPixel(3.333333716048148) -
                          values->coordToPixel(3.3333382205981765)) >= 12);
        QVERIFY(ShownTexts(*window->plotJ).contains(QStringLiteral("J(x2) − J(x1) = 4,5·10⁻⁶")));
    }

    // The values that a step compared stand at least 12 pixels apart, in the axes or in the
    // magnified view.
    void comparedValuesCanBeToldApart_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("method");
        for (int method = 0; method < kStudyMethods; ++method)
            QTest::addRow("[0; 3], method %d", method) << "0"
                                                       << "3" << method;
        QTest::newRow("the guard") << kGuardA << kGuardB << 2;
        QTest::newRow("[0; 10^6], halving") << "0"
                                            << "1e6" << 0;
    }
    void comparedValuesCanBeToldApart() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, method);
        const auto window = Opened(a, b, method);
        const StudyMethod& shown = window->Model().methods[static_cast<std::size_t>(method)];
        for (const int step : StepsOf(window->StepCount())) {
            window->GoToStep(step);
            QCPAxis* main = window->plotJ->yAxis;
            QCPAxisRect* inset = Inset(*window->plotJ);
            std::vector<double> compared;
            for (const ConstructionPoint& point :
                 shown.steps[static_cast<std::size_t>(step)].construction.points)
                if (point.compared && point.value)
                    compared.push_back(*point.value);
            for (std::size_t i = 0; i < compared.size(); ++i)
                for (std::size_t j = i + 1; j < compared.size(); ++j) {
                    const auto apart = [&](QCPAxis* axis) {
                        return std::fabs(axis->coordToPixel(compared[i]) -
                                         axis->coordToPixel(compared[j]));
                    };
                    if (compared[i] == compared[j])
                        continue;
                    QVERIFY2(apart(main) >= 12 ||
                                 (inset && apart(inset->axis(QCPAxis::atLeft)) >= 12),
                             qPrintable(QStringLiteral("step %1").arg(step)));
                }
        }
    }

    void labelsNeverMeetNorLeaveThePlot_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("method");
        QTest::newRow("the guard") << kGuardA << kGuardB << 2;
        for (int method = 0; method < kStudyMethods; ++method)
            QTest::addRow("[0; 10^6], method %d", method) << "0"
                                                          << "1e6" << method;
        QTest::newRow("[-2; 3]") << "-2"
                                 << "3" << 2;
    }
    void labelsNeverMeetNorLeaveThePlot() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, method);
        const auto window = Opened(a, b, method);
        // the window's own plot, and a picture at the companion's size
        QCustomPlot picture;
        picture.resize(960, 640);
        for (const StepView view : {StepView::Follow, StepView::Whole})
            for (const int step : StepsOf(window->StepCount())) {
                const QString where =
                    QStringLiteral("step %1%2")
                        .arg(step)
                        .arg(view == StepView::Whole ? QStringLiteral(", whole") : QString());
                if (view == StepView::Whole && step > 0 && step % 11 != 0 &&
                    step != window->StepCount() - 1)
                    continue;
                window->GoToStep(step);
                if (view == StepView::Whole)
                    window->fitButton->click();
                CheckLabels(*window->plotJ, where);
                if (QTest::currentTestFailed())
                    return;
                DrawMethodAtStep(picture, window->Model(), ValuesOf(std::nullopt, ','), method,
                                 static_cast<std::size_t>(step), view);
                picture.replot();
                CheckLabels(picture, where + QStringLiteral(", 960 × 640"));
                if (QTest::currentTestFailed())
                    return;
                window->followBox->setChecked(true);
            }
    }

    // "√(1/5)" and "u = 1" mark J alone, and both show where they fall on one pixel.
    void marksOfJApart() {
        const auto window = Opened(QStringLiteral("0"), QStringLiteral("1e6"), 1);
        window->fitButton->click();
        const QStringList texts = ShownTexts(*window->plotJ);
        QVERIFY(texts.contains(QStringLiteral("√(1/5)")));
        QVERIFY(texts.contains(QStringLiteral("u = 1")));
        CheckLabels(*window->plotJ, QStringLiteral("whole"));
        const auto variant = Variant(QStringLiteral("(u - 2)^2"), QStringLiteral("-2"),
                                     QStringLiteral("20"), QStringLiteral("0,001"), 1);
        variant->fitButton->click();
        for (const QString& text : ShownTexts(*variant->plotJ))
            QVERIFY(text != QStringLiteral("√(1/5)") && text != QStringLiteral("u = 1"));
    }

    // On [−2; 3] the whole view shows J(−2) below the minimum found, and the part [−2; 0,44]
    // that the check cut off.
    void thePartTheCheckCutOff() {
        const auto window = Opened(QStringLiteral("-2"), QStringLiteral("3"), 2);
        QCustomPlot& plot = *window->plotJ;
        // the start shows the segment as typed
        QVERIFY(plot.xAxis->range().lower <= -2 && plot.xAxis->range().upper >= 3);
        window->GoToStep(5);
        QVERIFY(plot.xAxis->range().lower > 0);
        window->fitButton->click();
        QVERIFY(!window->followBox->isChecked());
        QVERIFY(plot.xAxis->range().lower <= -2 && plot.xAxis->range().upper >= 3);
        QVERIFY(plot.yAxis->range().contains(-14.666666666666666));
        const QStringList texts = ShownTexts(plot);
        QVERIFY(texts.contains(QStringLiteral("J(−2) = −14,67")));
        QVERIFY(texts.contains(QStringLiteral("итог: u = 1,00, J(u) = 3,33")));
        QVERIFY(
            texts.contains(QStringLiteral("отсечено проверкой:\nJ унимодальна при u > √(1/5)")));
        bool hatched = false;
        for (int i = 0; i < plot.itemCount(); ++i)
            if (auto* band = qobject_cast<QCPItemRect*>(plot.item(i)))
                hatched |=
                    band->topLeft->coords().x() == -2 && band->bottomRight->coords().x() == 0.44;
        QVERIFY(hatched);
        // a step later the view stays where the user put it, until following is asked for
        const QCPRange whole = plot.xAxis->range();
        window->GoToStep(6);
        QCOMPARE(plot.xAxis->range(), whole);
        window->followBox->setChecked(true);
        QVERIFY(plot.xAxis->range().lower > 0);
    }

    // Offsets and common factors keep the ticks short; powers of ten with superscripts.
    void axesReadAtEveryScale_data() {
        QTest::addColumn<char>("separator");
        QTest::newRow("comma") << ',';
        QTest::newRow("point") << '.';
    }
    void axesReadAtEveryScale() {
        QFETCH(char, separator);
        const QString sep(QChar::fromLatin1(separator));
        const auto guard =
            Opened(separator == ',' ? kGuardA : QString(kGuardA).replace(',', '.'),
                   separator == ',' ? kGuardB : QString(kGuardB).replace(',', '.'), 2, separator);
        QCustomPlot& plot = *guard->plotJ;
        guard->GoToStep(1);
        QCOMPARE(plot.xAxis->label(), QStringLiteral("u, ×10¹⁴"));
        QCOMPARE(plot.yAxis->label(), QStringLiteral("J(u), ×10⁷⁰"));
        // x1 and x3, a unit of the last place apart, magnified: the doubles there as ticks
        QCPAxisRect* inset = Inset(plot);
        QVERIFY(inset);
        QCOMPARE(inset->axis(QCPAxis::atBottom)->label(), QStringLiteral("u − 144276194791376"));
        QVERIFY(inset->axis(QCPAxis::atBottom)
                    ->tickVectorLabels()
                    .contains(QStringLiteral("0") + sep + QStringLiteral("0625")));
        for (const int step : {0, 1, 2, 5000, 10001}) {
            guard->GoToStep(step);
            for (QCPAxis* axis : {plot.xAxis, plot.yAxis}) {
                const QVector<QString> labels = axis->tickVectorLabels();
                QVERIFY(labels.size() >= 2);
                for (const QString& label : labels) {
                    QVERIFY2(label.size() <= 8, qPrintable(label));
                    QVERIFY(!label.contains(QLatin1Char('E')) && !label.contains(QLatin1Char('e')));
                }
                QCOMPARE(QSet<QString>(labels.begin(), labels.end()).size(), labels.size());
            }
        }
        // J over [0; 10^6]: a common factor
        const auto wide = Opened(QStringLiteral("0"), QStringLiteral("1e6"), 0, separator);
        wide->fitButton->click();
        QCOMPARE(wide->plotJ->yAxis->label(), QStringLiteral("J(u), ×10³⁰"));
        // the convergence: powers of ten, and between them "1,5·10⁴"
        QCustomPlot& convergence = *wide->convergencePlot;
        convergence.replot();
        QVERIFY(convergence.yAxis->tickVectorLabels().contains(QStringLiteral("10⁰")));
        QVERIFY(convergence.yAxis->tickVectorLabels().contains(QStringLiteral("10⁻²")));
        convergence.yAxis->setRange(1.2e4, 1.8e4);
        convergence.replot();
        const QVector<QString> narrow = convergence.yAxis->tickVectorLabels();
        QVERIFY(narrow.contains(QStringLiteral("1") + sep + QStringLiteral("5·10⁴")));
        for (const QString& label : narrow)
            QVERIFY(!label.contains(QLatin1Char('E')));
    }

    // The error and, dashed, the length L of what each method holds; the counts never below 0;
    // "Вписать график" brings it all back.
    void convergenceDrawsLengthsAndStaysAtCounts() {
        const auto window = Opened(QStringLiteral("0"), QStringLiteral("3"), 1);
        QCustomPlot& plot = *window->convergencePlot;
        QCOMPARE(plot.graphCount(), 13);
        // the golden section's L from [0,44; 3] after its first two evaluations to its last
        const QCPGraph& golden = *plot.graph(7);
        QCOMPARE(golden.data()->at(0)->key, 2.0);
        QCOMPARE(golden.data()->at(0)->value, 2.5600000000000001);
        QCOMPARE(golden.data()->at(golden.dataCount() - 1)->key, 14.0);
        QCOMPARE(golden.data()->at(golden.dataCount() - 1)->value, 0.0079503872387631791);
        QCOMPARE(golden.pen().style(), Qt::DashLine);
        plot.xAxis->setRange(-40, 10);
        QCOMPARE(plot.xAxis->range().lower, 0.0);
        QCOMPARE(plot.xAxis->range().size(), 50.0);
        plot.xAxis->setRange(200, 300);
        window->fitConvergenceButton->click();
        QCOMPARE(plot.xAxis->range().lower, 0.0);
        // the parabola method's 31 evaluations, and the smallest error and the largest L
        QVERIFY(plot.xAxis->range().upper >= 31);
        QVERIFY(plot.yAxis->range().contains(2.56) && plot.yAxis->range().contains(2.484e-4));
        // the wheel over the axes moves the counts alone
        const QCPRange errors = plot.yAxis->range();
        Wheel(&plot, plot.axisRect()->rect().center(), Qt::NoModifier);
        QCOMPARE(plot.yAxis->range(), errors);
    }

    // The legend shows the rate and the theory as the results table gives them.
    void legendShowsTheRateTexts() {
        const auto window = Opened(QStringLiteral("0"), QStringLiteral("3"), 1);
        StudyModel model = window->Model();
        model.methods[StudyIndex(MethodId::Halving)].rateText =
            "сжатие отрезка за вычисление: 0,714";
        model.methods[StudyIndex(MethodId::Halving)].theoryText = "1/√2 ≈ 0,707";
        window->ShowRun(model, 1);
        QCustomPlot& plot = *window->convergencePlot;
        QCOMPARE(static_cast<QCPPlottableLegendItem*>(plot.legend->item(0))->plottable()->name(),
                 QString::fromStdString(model.methods[StudyIndex(MethodId::Halving)].header) +
                     QStringLiteral(": сжатие отрезка за вычисление: 0,714 (теория: 1/√2 ≈ "
                                    "0,707)"));
    }

    // The wheel zooms u inside the axes, the values with Ctrl; a view the user moves is no
    // longer followed.
    void wheelZoomsOneAxis() {
        const auto window = Opened(QStringLiteral("0"), QStringLiteral("3"), 0);
        QCustomPlot& plot = *window->plotJ;
        window->GoToStep(3);
        const QPointF inside = plot.axisRect()->rect().center();
        QCPRange x = plot.xAxis->range();
        QCPRange y = plot.yAxis->range();
        Wheel(&plot, inside, Qt::NoModifier);
        QVERIFY(plot.xAxis->range().size() < x.size());
        QCOMPARE(plot.yAxis->range(), y);
        QVERIFY(!window->followBox->isChecked());
        x = plot.xAxis->range();
        Wheel(&plot, inside, Qt::ControlModifier);
        QCOMPARE(plot.xAxis->range(), x);
        QVERIFY(plot.yAxis->range().size() < y.size());
        window->followBox->setChecked(true);
        QVERIFY(plot.xAxis->range().size() > x.size());
    }
};

} // namespace korvane

QTEST_MAIN(korvane::StudyPlotTest)
#include "StudyPlotTest.moc"
