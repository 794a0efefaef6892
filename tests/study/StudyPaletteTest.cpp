// SPDX-License-Identifier: GPL-3.0-or-later
// The study window in the default palette and in a dark one, with real widgets on the offscreen
// platform: its plots drawn on the palette's base in colours that can be read there, the files
// it writes on white whatever the palette; and at larger fonts and another family, nothing cut.
// The screenshots go to a temporary folder, kept where a test fails.

#include "BoxAnswerer.h"
#include "SettledLayout.h"
#include "plot/PlotColours.h"
#include "run/MethodTable.h"
#include "study/ComparePanel.h"
#include "study/StudyWindow.h"
#include "window/UKorvane.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace korvane {

namespace {

// The relative luminance and the contrast ratio of WCAG 2.
double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Luminance(const QColor& colour) {
    return 0.2126 * Linear(colour.red()) + 0.7152 * Linear(colour.green()) +
           0.0722 * Linear(colour.blue());
}
double Ratio(const QColor& one, const QColor& other) {
    const double a = Luminance(one);
    const double b = Luminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// A palette as qt6ct's "darker" scheme gives it.
QPalette DarkPalette() {
    QPalette palette;
    const QColor light(0xe6, 0xe6, 0xe6);
    palette.setColor(QPalette::Window, QColor(0x2f, 0x2f, 0x2f));
    palette.setColor(QPalette::WindowText, light);
    palette.setColor(QPalette::Base, QColor(0x24, 0x24, 0x24));
    palette.setColor(QPalette::AlternateBase, QColor(0x30, 0x30, 0x30));
    palette.setColor(QPalette::Text, light);
    palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    palette.setColor(QPalette::ButtonText, light);
    palette.setColor(QPalette::Light, QColor(0x5a, 0x5a, 0x5a));
    palette.setColor(QPalette::Midlight, QColor(0x48, 0x48, 0x48));
    palette.setColor(QPalette::Mid, QColor(0x3f, 0x3f, 0x3f));
    palette.setColor(QPalette::Dark, QColor(0x1e, 0x1e, 0x1e));
    palette.setColor(QPalette::Shadow, QColor(0x10, 0x10, 0x10));
    palette.setColor(QPalette::Highlight, QColor(0x12, 0x60, 0x8a));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(0x24, 0x24, 0x24));
    palette.setColor(QPalette::ToolTipText, light);
    palette.setColor(QPalette::PlaceholderText, QColor(0x9a, 0x9a, 0x9a));
    return palette;
}

// The greatest difference of a channel.
int Distance(const QColor& one, const QColor& other) {
    return std::max({std::abs(one.red() - other.red()), std::abs(one.green() - other.green()),
                     std::abs(one.blue() - other.blue())});
}

// The pixel of the part nearest to the colour, as the greatest difference of a channel.
int Nearest(const QImage& image, const QRect& part, const QColor& colour) {
    int nearest = 255;
    const QRect inside = part & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            nearest = std::min(nearest, Distance(image.pixelColor(x, y), colour));
    return nearest;
}

// The greatest contrast of a pixel of the part against the background.
double MostContrast(const QImage& image, const QRect& part, const QColor& background) {
    double most = 1;
    const QRect inside = part & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            most = std::max(most, Ratio(image.pixelColor(x, y), background));
    return most;
}

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class StudyPaletteTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<QTemporaryDir> shots;
    QPalette defaultPalette;
    QFont defaultFont;

    // The golden section on [0, 3] at its third step, the layout settled.
    StudyWindow& Open() {
        form->edt_a->setText(QStringLiteral("0"));
        form->edt_b->setText(QStringLiteral("3"));
        {
            const BoxAnswerer answerer;
            QTest::mouseClick(form->btnRun, Qt::LeftButton);
        }
        form->OpenStudyWindow(MethodCard(MethodId::Golden).column);
        StudyWindow& study = *form->StudyWindowShown();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(&study)); }();
        study.GoToStep(3);
        Settle(study);
        return study;
    }

    // The widget as it is drawn now, kept in the folder of screenshots.
    QImage Shot(QWidget& widget, const QString& name) {
        const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
        image.save(shots->filePath(name + QStringLiteral(".png")), "PNG");
        return image;
    }

    static void SetPalette(const QPalette& palette, QWidget& window) {
        QApplication::setPalette(palette);
        Settle(window);
    }

    // The plot on its base, the text of its axes readable there, and the lines of the graphs
    // drawn in colours that keep their contrast against the base and the window around it.
    void PlotFollows(QCustomPlot& plot, const QString& name) {
        const QColor base = plot.palette().color(QPalette::Base);
        const QColor window = plot.palette().color(QPalette::Window);
        QTRY_COMPARE(plot.grab().toImage().pixelColor(1, 1), base);
        const QImage image = Shot(plot, name);
        const QRect axes = plot.axisRect()->rect();
        // the numbers under the axes and beside them
        const QRect under(axes.left(), axes.bottom() + 2, axes.width(),
                          image.height() - axes.bottom() - 2);
        const QRect left(0, axes.top(), axes.left() - 2, axes.height());
        QVERIFY2(MostContrast(image, under, base) >= 4.5, qPrintable(name));
        QVERIFY2(MostContrast(image, left, base) >= 4.5, qPrintable(name));
        int shown = 0;
        for (int i = 0; i < plot.graphCount(); ++i) {
            const QCPGraph& graph = *plot.graph(i);
            if (graph.data()->isEmpty() || graph.pen().style() == Qt::NoPen)
                continue;
            const QColor colour = graph.pen().color();
            QVERIFY2(Ratio(colour, base) >= 3 && Ratio(colour, window) >= 3,
                     qPrintable(name + QStringLiteral(": ") + graph.name() + ' ' + colour.name()));
            if (colour.alpha() == 255 && Nearest(image, axes, colour) <= 12)
                ++shown;
        }
        QVERIFY2(shown > 0, qPrintable(name));
        // the legend's entries, where it stands in the plot, in the palette's text colour
        for (int i = 0; i < plot.legend->itemCount(); ++i)
            if (const QCPAbstractLegendItem* entry = plot.legend->item(i))
                QCOMPARE(entry->textColor(), plot.palette().color(QPalette::Text));
        if (plot.legend->visible() && plot.legend->itemCount() > 0)
            QVERIFY2(MostContrast(image, plot.legend->outerRect(), base) >= 4.5, qPrintable(name));
    }

private slots:

    void initTestCase() {
        defaultPalette = QApplication::palette();
        defaultFont = QApplication::font();
    }

    void init() {
        shots = std::make_unique<QTemporaryDir>();
        QVERIFY(shots->isValid());
        form = std::make_unique<TMainForm>(',');
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void cleanup() {
        form.reset();
        QApplication::setPalette(defaultPalette);
        QApplication::setFont(defaultFont);
        if (QTest::currentTestFailed()) {
            shots->setAutoRemove(false);
            qInfo("the screenshots are kept in %s", qPrintable(shots->path()));
        }
        shots.reset();
    }

    // Published ratios: black on white 21, #777777 4.48, #767676 4.54, the same colour 1.
    void contrastAsWcagMeasuresIt_data() {
        QTest::addColumn<QColor>("one");
        QTest::addColumn<QColor>("other");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("#777777") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
        QTest::newRow("#767676") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
        QTest::newRow("the same") << QColor(0x24, 0x24, 0x24) << QColor(0x24, 0x24, 0x24) << 1.0;
        QTest::newRow("blue on white") << QColor(0, 0, 255) << QColor(Qt::white) << 8.59;
    }
    void contrastAsWcagMeasuresIt() {
        QFETCH(QColor, one);
        QFETCH(QColor, other);
        QFETCH(double, ratio);
        QVERIFY2(std::fabs(Contrast(one, other) - ratio) < 0.005,
                 qPrintable(QString::number(Contrast(one, other))));
    }

    // Every method's colour on a dark, a light and a middle grey background: unchanged where it
    // already reaches the contrast; else of its hue, just reaching it.
    void readableReachesTheContrastJustSo_data() {
        QTest::addColumn<QColor>("base");
        QTest::addColumn<QColor>("window");
        QTest::newRow("darker") << QColor(0x24, 0x24, 0x24) << QColor(0x2f, 0x2f, 0x2f);
        QTest::newRow("white") << QColor(Qt::white) << QColor(0xef, 0xef, 0xef);
        QTest::newRow("dark blue") << QColor(0x10, 0x18, 0x30) << QColor(0x10, 0x18, 0x30);
        QTest::newRow("grey") << QColor(0x80, 0x80, 0x80) << QColor(0x80, 0x80, 0x80);
    }
    void readableReachesTheContrastJustSo() {
        QFETCH(QColor, base);
        QFETCH(QColor, window);
        for (const MethodDescription& card : AllMethods()) {
            const QColor colour(card.colour.red, card.colour.green, card.colour.blue);
            for (const double ratio : {4.5, 3.0}) {
                const QColor shown = Readable(colour, {base, window}, ratio);
                const QString what =
                    QStringLiteral("%1 at %2: %3").arg(colour.name()).arg(ratio).arg(shown.name());
                const double reached = std::min(Ratio(shown, base), Ratio(shown, window));
                if (std::min(Ratio(colour, base), Ratio(colour, window)) >= ratio) {
                    QCOMPARE(shown, colour);
                    continue;
                }
                // the middle grey lets no colour reach 4.5: white or black, whichever goes further
                if (reached < ratio) {
                    QVERIFY2(shown == QColor(Qt::white) || shown == QColor(Qt::black),
                             qPrintable(what));
                    continue;
                }
                QVERIFY2(std::abs(shown.toHsl().hslHue() - colour.toHsl().hslHue()) <= 3,
                         qPrintable(what));
                // lighter on a dark background, darker on a light one, and no further than
                // it takes: a step of lightness moves the ratio by less than a tenth here
                const bool dark = Luminance(base) < 0.18;
                QVERIFY2(dark ? Luminance(shown) > Luminance(colour)
                              : Luminance(shown) < Luminance(colour),
                         qPrintable(what));
                QVERIFY2(reached < ratio + 0.25, qPrintable(what));
            }
        }
    }

    // The paper's greys run from the base (white) to the text (black); on black and white
    // paper they stay as they are.
    void greysRunFromBaseToText() {
        const PlotColours dark{QColor(0x24, 0x24, 0x24), QColor(0x2f, 0x2f, 0x2f),
                               QColor(0xe6, 0xe6, 0xe6)};
        QCOMPARE(OnColours(Qt::white, ColourUse::Fill, dark), dark.base);
        QCOMPARE(OnColours(Qt::black, ColourUse::Text, dark), dark.text);
        // a faint grey stays faint: a fifth of the way from the base to the text, 36 + 38.8
        QCOMPARE(OnColours(QColor(204, 204, 204), ColourUse::Faint, dark), QColor(75, 75, 75));
        // alpha stays
        QCOMPARE(OnColours(QColor(255, 255, 255, 215), ColourUse::Fill, dark).alpha(), 215);
        const PlotColours paper{Qt::white, Qt::white, Qt::black};
        for (int grey = 0; grey <= 255; grey += 5)
            QCOMPARE(OnColours(QColor(grey, grey, grey), ColourUse::Faint, paper),
                     QColor(grey, grey, grey));
        // a grey drawn as text that would be lost on the base is taken towards the text
        const QColor mark = OnColours(QColor(160, 160, 160), ColourUse::Text, dark);
        QVERIFY(Ratio(mark, dark.base) >= 4.5);
    }

    void plotsFollowThePalette_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("whileOpen");
        QTest::newRow("default") << false << false;
        QTest::newRow("dark") << true << false;
        QTest::newRow("dark while open") << true << true;
    }
    // Both plots, the comparison's and the results table, in either palette; the dark one set
    // before the window opens, as a desktop starts a program, or while it is open, as a desktop
    // changes it.
    void plotsFollowThePalette() {
        QFETCH(bool, dark);
        QFETCH(bool, whileOpen);
        if (dark && !whileOpen)
            QApplication::setPalette(DarkPalette());
        StudyWindow& study = Open();
        if (QTest::currentTestFailed())
            return;
        if (dark && whileOpen)
            SetPalette(DarkPalette(), study);
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-') + '-';
        QCOMPARE(study.plotJ->palette().color(QPalette::Base),
                 (dark ? DarkPalette() : defaultPalette).color(QPalette::Base));
        PlotFollows(*study.plotJ, name + QStringLiteral("plot"));
        if (QTest::currentTestFailed())
            return;
        PlotFollows(*study.convergencePlot, name + QStringLiteral("convergence"));
        if (QTest::currentTestFailed())
            return;
        Shot(study, name + QStringLiteral("window"));
        // the samples of the legend under the convergence, in the order of its entries, drawn
        // in the colours of the plot's lines; their discs keep the contrast on the window
        const QColor window = study.convergenceLegend->palette().color(QPalette::Window);
        const QImage legend = Shot(*study.convergenceLegend, name + QStringLiteral("legend"));
        QCPLegend& entries = *study.convergencePlot->legend;
        int samples = 0;
        for (const QLabel* sample : study.convergenceLegend->findChildren<QLabel*>()) {
            if (sample->pixmap().isNull())
                continue;
            QVERIFY(samples < entries.itemCount());
            auto* entry = qobject_cast<QCPPlottableLegendItem*>(entries.item(samples++));
            QVERIFY(entry);
            const auto* graph = qobject_cast<const QCPGraph*>(entry->plottable());
            QVERIFY(graph);
            if (graph->scatterStyle().isNone())
                continue;
            const QRect at(sample->mapTo(study.convergenceLegend, QPoint(0, 0)), sample->size());
            QVERIFY2(Nearest(legend, at, graph->pen().color()) <= 12, qPrintable(graph->name()));
            QVERIFY2(MostContrast(legend, at, window) >= 3, qPrintable(graph->name()));
        }
        QCOMPARE(samples, entries.itemCount());

        // the methods' names in the results, each in a colour readable on the table
        QTableWidget& results = *study.resultsTable;
        const QColor base = results.palette().color(QPalette::Base);
        QTRY_VERIFY(Ratio(results.item(0, 0)->foreground().color(), base) >= 4.5);
        const QImage table = Shot(*results.viewport(), name + QStringLiteral("results"));
        for (int row = 0; row < results.rowCount(); ++row) {
            const QColor colour = results.item(row, 0)->foreground().color();
            const QColor card = MethodColour(study.Model().methods[static_cast<std::size_t>(row)]);
            QVERIFY2(Ratio(colour, base) >= 4.5, qPrintable(colour.name()));
            QVERIFY(std::abs(colour.toHsl().hslHue() - card.toHsl().hslHue()) <= 3);
            // its letters drawn in it
            QVERIFY2(Nearest(table, results.visualItemRect(results.item(row, 0)), colour) <= 40,
                     qPrintable(colour.name()));
        }

        // the comparison across Eps on the same base, its lines as readable
        QTest::mouseClick(study.compareEpsButton, Qt::LeftButton);
        ComparePanel& compare = *study.comparePanel;
        QVERIFY(QTest::qWaitForWindowExposed(&compare));
        compare.epsEdit->setText(QStringLiteral("0,1 0,01 0,001"));
        QSignalSpy finished(&compare, &ComparePanel::Finished);
        QTest::mouseClick(compare.compareButton, Qt::LeftButton);
        QVERIFY(finished.wait(60000));
        QCOMPARE(compare.Comparison().runs.size(), std::size_t{3});
        PlotFollows(*compare.plot, name + QStringLiteral("comparison"));
    }

    // Pictures written to files are the same in either palette: black on white.
    void filesKeepThePaper() {
        StudyWindow& study = Open();
        if (QTest::currentTestFailed())
            return;
        const QString plot = shots->filePath(QStringLiteral("plot-default.png"));
        const QString convergence = shots->filePath(QStringLiteral("convergence-default.svg"));
        QCOMPARE(study.ExportPlot(plot), QString());
        QCOMPARE(study.ExportConvergence(convergence), QString());
        SetPalette(DarkPalette(), study);
        QTRY_COMPARE(study.plotJ->grab().toImage().pixelColor(1, 1),
                     DarkPalette().color(QPalette::Base));
        const QString darkPlot = shots->filePath(QStringLiteral("plot-dark.png"));
        const QString darkConvergence = shots->filePath(QStringLiteral("convergence-dark.svg"));
        QCOMPARE(study.ExportPlot(darkPlot), QString());
        QCOMPARE(study.ExportConvergence(darkConvergence), QString());
        QVERIFY(!Bytes(plot).isEmpty());
        QVERIFY(Bytes(plot) == Bytes(darkPlot));
        QVERIFY(!Bytes(convergence).isEmpty());
        QVERIFY(Bytes(convergence) == Bytes(darkConvergence));
        QCOMPARE(QImage(darkPlot).pixelColor(1, 1), QColor(Qt::white));
        // and the screen has its colours back after the file
        QApplication::processEvents();
        QCOMPARE(study.plotJ->grab().toImage().pixelColor(1, 1),
                 DarkPalette().color(QPalette::Base));
    }

    void nothingClippedWithAnotherFont_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("whileOpen");
        for (const char* family : {"DejaVu Sans", "DejaVu Serif"})
            for (const double scale : {1.0, 1.25, 1.5})
                for (const bool whileOpen : {false, true})
                    QTest::addRow("%s %g%s", family, scale, whileOpen ? " while open" : "")
                        << QString::fromLatin1(family) << scale << whileOpen;
    }
    // "Метод:" whole, and every row of the results whole in the table; the font set before the
    // window opens, or while it is open, as a desktop changes it.
    void nothingClippedWithAnotherFont() {
        QFETCH(QString, family);
        QFETCH(double, scale);
        QFETCH(bool, whileOpen);
        QFont font(family);
        font.setPointSizeF(defaultFont.pointSizeF() * scale);
        if (!whileOpen)
            QApplication::setFont(font);
        StudyWindow& study = Open();
        if (QTest::currentTestFailed())
            return;
        if (whileOpen) {
            QApplication::setFont(font);
            Settle(study);
        }
        study.resize(study.minimumSizeHint());
        Settle(study);
        Shot(study, QStringLiteral("font"));
        const QLabel* method = nullptr;
        for (const QLabel* label : study.findChildren<QLabel*>())
            if (label->text() == QStringLiteral("Метод:"))
                method = label;
        QVERIFY(method);
        QCOMPARE(method->font().family(), QFontInfo(font).family());
        const QFontMetrics metrics = method->fontMetrics();
        QVERIFY2(metrics.horizontalAdvance(method->text()) <= method->contentsRect().width(),
                 qPrintable(QStringLiteral("%1 in %2")
                                .arg(metrics.horizontalAdvance(method->text()))
                                .arg(method->contentsRect().width())));
        QVERIFY(metrics.height() <= method->contentsRect().height());

        QTableWidget& results = *study.resultsTable;
        const QRect viewport = results.viewport()->rect();
        const QFontMetrics cells(results.font());
        for (int row = 0; row < results.rowCount(); ++row) {
            const QRect cell = results.visualItemRect(results.item(row, 0));
            QVERIFY2(viewport.contains(cell), qPrintable(QStringLiteral("row %1 at %2..%3 of %4")
                                                             .arg(row)
                                                             .arg(cell.top())
                                                             .arg(cell.bottom())
                                                             .arg(viewport.height())));
            QVERIFY2(cell.height() >= cells.height(), qPrintable(QString::number(row)));
        }
        const QHeaderView& header = *results.horizontalHeader();
        QVERIFY(header.height() >= header.fontMetrics().height());
        // the steps' rows, and the legend's lines at the width they have
        const QFontMetrics steps(study.stepsTable->font());
        QVERIFY(study.stepsTable->rowHeight(0) >= steps.height());
        for (const QLabel* entry : study.convergenceLegend->findChildren<QLabel*>())
            if (!entry->text().isEmpty()) {
                QVERIFY2(entry->height() >= entry->heightForWidth(entry->width()),
                         qPrintable(entry->text()));
                // and not cut by what holds it
                QVERIFY2(entry->visibleRegion().boundingRect() == entry->rect(),
                         qPrintable(entry->text()));
            }
        QVERIFY2(method->visibleRegion().boundingRect() == method->rect(), "Метод:");
    }
};

} // namespace korvane

QTEST_MAIN(korvane::StudyPaletteTest)
#include "StudyPaletteTest.moc"
