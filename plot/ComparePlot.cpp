// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/ComparePlot.h"

#include "plot/AxisTicks.h"
#include "plot/PlotParts.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvane {

namespace {

QColor LineColour(const CompareLine& line) {
    QColor colour(line.red, line.green, line.blue);
    // the theory under the measured lines, faint enough not to hide them
    if (line.theory)
        colour.setAlpha(150);
    return colour;
}

} // namespace

void DrawComparison(QCustomPlot& plot, const CompareModel& model) {
    // the reset of every picture, which takes the separator from the model it is given
    StudyModel numbers;
    numbers.separator = model.separator;
    ResetPlot(plot, numbers);
    const QString name = Utf8(model.functionName);
    // whole powers of ten and whole counts, the largest Eps on the left
    UseReadableTicks(*plot.xAxis, QStringLiteral("lg Eps"), true);
    UseReadableTicks(*plot.yAxis,
                     QStringLiteral("вычисления ") + name + QStringLiteral(" + ") + name +
                         QStringLiteral("′ + ") + name + QStringLiteral("″"),
                     true);
    plot.xAxis->setRangeReversed(true);

    double lowest = std::numeric_limits<double>::infinity();
    double highest = -lowest;
    double most = 0;
    for (const CompareLine& line : model.lines) {
        const QColor colour = LineColour(line);
        QCPGraph* graph = plot.addGraph();
        graph->setName(line.drawnText.empty()
                           ? Utf8(line.name)
                           : Utf8(line.name) + QStringLiteral(" (") + Utf8(line.drawnText) + ')');
        if (line.theory) {
            graph->setPen(QPen(colour, 1.5, Qt::DashLine));
            // under the measured lines, which the legend lists first
            graph->setLayer(QStringLiteral("grid"));
        } else {
            graph->setPen(QPen(colour, 2));
            if (line.points.size() <= kMostDiscs)
                graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, colour, 6));
        }
        for (const ComparePoint& point : line.points) {
            graph->addData(point.lgEps, point.evaluations);
            if (std::isfinite(point.evaluations)) {
                lowest = std::min(lowest, point.lgEps);
                highest = std::max(highest, point.lgEps);
                most = std::max(most, point.evaluations);
            }
        }
    }
    if (lowest <= highest)
        plot.xAxis->setRange(lowest - 0.3, highest + 0.3);
    else
        plot.xAxis->setRange(-7.3, -0.7);
    plot.yAxis->setRange(0, most > 0 ? most * 1.08 : 1);

    // under the axes, two entries a row, as wide as the picture and without a frame
    if (plot.plotLayout()->rowCount() == 1) {
        plot.plotLayout()->addElement(1, 0, plot.legend);
        plot.plotLayout()->setRowStretchFactor(1, 0.001);
    }
    plot.legend->setBorderPen(Qt::NoPen);
    plot.legend->setVisible(true);
    plot.legend->setWrap(2);
    plot.legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
}

} // namespace korvane
