// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/StudyPlot.h"

#include "files/SaveWhole.h"
#include "plot/AxisTicks.h"
#include "plot/HeldPainter.h"
#include "plot/LabelPlacer.h"
#include "plot/PlotColours.h"
#include "plot/PlotParts.h"
#include "plot/PlotText.h"

#include <QBuffer>
#include <QImage>
#include <QSvgGenerator>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace korvane {

namespace {

// Draws a run's model onto a QCustomPlot and turns a plot into PNG or SVG bytes or a file.
// DrawIterates and DrawConvergence both begin with ResetPlot, which clears what an earlier drawing
// left, so one plot can be drawn again and again; then they add graphs and labels and put the
// legend under the axes. Ranges are gathered in a Span, which skips values that are not finite.
// SavePlot has WritePicture render into memory and passes the bytes to SaveWhole only if that
// succeeded. Failures travel as texts, an empty one meaning success.
constexpr int kCurveSamples = 600;

// The locale whose numbers have the run's separator, for the tick labels.
QLocale SeparatorLocale(char separator) {
    // Every separator but the comma gets the C locale and so a decimal point.
    QLocale locale = separator == ',' ? QLocale(QLocale::Russian, QLocale::Russia) : QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// The range of u: the segment, widened to the method's points where they leave it.
Span USpan(const StudyModel& model) {
    Span span;
    span.Take(model.a);
    span.Take(model.b);
    // The ends are taken one by one, so their order does not matter, and a reach whose ends are
    // not finite leaves the span as it is.
    for (const StudyMethod& method : model.methods) {
        span.Take(method.pointsReach.low);
        span.Take(method.pointsReach.high);
    }
    return span;
}

// Draws the function over the range and fits the value axis to it.
void DrawCurve(QCustomPlot& plot, const StudyModel& model, const FunctionValues& values,
               const QCPRange& range) {
    QVector<double> xs;
    QVector<double> ys;
    Span seen;
    // The bound is inclusive: 601 points for 600 intervals, so that both ends of the range are
    // drawn. Over 0 to 3 the points lie 0.005 apart, and i = 200 gives x = 1.
    for (int i = 0; i <= kCurveSamples; ++i) {
        const double x = range.lower + (range.upper - range.lower) * i / kCurveSamples;
        const std::optional<double> j = values(x);
        xs.push_back(x);
        // A NaN makes QCustomPlot break the line there. Leaving the point out instead would join
        // its neighbours across a place where the function has no value.
        ys.push_back(j ? *j : std::numeric_limits<double>::quiet_NaN());
        if (j)
            seen.Take(*j);
    }
    QCPGraph* curve = plot.addGraph();
    const QString name = Utf8(model.functionName) + QStringLiteral("(u)");
    curve->setName(model.formula ? name + QStringLiteral(" = ") + Utf8(model.formulaText) : name);
    curve->setPen(QPen(kCurveColour, 2));
    // The flag says that the keys are already sorted, which holds because x grows with i;
    // QCustomPlot then skips its own sort.
    curve->setData(xs, ys, true);
    NameAxis(*plot.xAxis, QStringLiteral("u"));
    NameAxis(*plot.yAxis, name);
    plot.xAxis->setRange(range);
    if (!seen.Empty())
        plot.yAxis->setRange(seen.Padded());
}

// The legend in a row of its own under the axes, as wide as the picture: without a frame, which
// would lie on the picture's edges.
void LegendUnderAxes(QCustomPlot& plot) {
    // Only the first call moves the legend: afterwards the layout has two rows, and ResetPlot does
    // not move it back. Adding it here takes it out of the axes' inset layout.
    if (plot.plotLayout()->rowCount() == 1) {
        plot.plotLayout()->addElement(1, 0, plot.legend);
        // A stretch factor must be above 0; one this small leaves nearly all the spare height to
        // the axes.
        plot.plotLayout()->setRowStretchFactor(1, 0.001);
    }
    plot.legend->setBorderPen(Qt::NoPen);
    plot.legend->setVisible(true);
}

// The evaluations axis of the convergence starts at no count: a pan or zoom past 0 stops there.
void KeepCountsPositive(QCPAxis& axis) {
    // Setting the range inside its own signal calls this handler once more, but then the lower end
    // is 0 and it stops. The size is kept: −5 to 20 becomes 0 to 25. Each call adds a connection
    // that lasts as long as the axis, so it must be made once per axis.
    QObject::connect(&axis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), &axis,
                     [&axis](const QCPRange& range) {
                         if (range.lower < 0)
                             axis.setRange(0, range.size());
                     });
}

} // namespace

QFont PlotFont(int pixelSize, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void Span::Take(double x) {
    // One NaN or infinity from a failed evaluation would otherwise spoil the whole range.
    if (std::isfinite(x)) {
        low = std::min(low, x);
        high = std::max(high, x);
    }
}

QCPRange Span::Padded(double share) const {
    const double magnitude = std::max(std::fabs(low), std::fabs(high));
    // The distance to the next larger double, the finest step at the larger end. With low = high =
    // 1 the share gives no room, and two such steps still keep the ends apart.
    const double unit =
        std::nextafter(magnitude, std::numeric_limits<double>::infinity()) - magnitude;
    // The largest of three wins: the share of the width, two rounding steps, and a tiny absolute
    // floor that counts when both ends are 0 or close to it. With 0 to 3 and a share of 0.1 the
    // room is 0.3, so the range is −0.3 to 3.3. The span must not be empty.
    const double room =
        std::max({(high - low) * share, 2 * unit, std::numeric_limits<double>::min() * 1e10});
    return {low - room, high + room};
}

void ResetPlot(QCustomPlot& plot, const StudyModel& model) {
    // The placer's labels are items of the plot, so it is cleared before clearItems deletes them.
    LabelPlacer::Of(plot).Clear();
    plot.clearItems();
    plot.clearPlottables();
    // the magnified views, which stand in the axes' inset layout beside the legend
    QCPLayoutInset* insets = plot.axisRect()->insetLayout();
    // Backwards, since each removal shifts the later indices. The cast passes over the legend, and
    // remove also deletes the view.
    for (int i = insets->elementCount() - 1; i >= 0; --i)
        if (auto* inset = qobject_cast<QCPAxisRect*>(insets->elementAt(i)))
            insets->remove(inset);
    plot.setLocale(SeparatorLocale(model.separator));
    plot.setBackground(Qt::white);
    for (QCPAxis* axis : {plot.xAxis, plot.yAxis}) {
        axis->setTickLabelFont(PlotFont(12));
        axis->setLabelFont(PlotFont(13));
        // DrawConvergence leaves the value axis logarithmic, so a plot used again needs this.
        axis->setScaleType(QCPAxis::stLinear);
        UseReadableTicks(*axis, QString());
    }
    // Hidden until LegendUnderAxes shows it, so a drawing that stops early leaves bare axes
    // without a legend.
    plot.legend->setVisible(false);
    plot.legend->setFont(PlotFont(12));
}

void MarkExactAndBound(QCustomPlot& plot, const StudyModel& model) {
    if (model.formula)
        return;
    for (const auto& [u, name] : {std::pair{1.0, QStringLiteral("u = 1")},
                                  std::pair{std::sqrt(1.0 / 5), QStringLiteral("√(1/5)")}}) {
        // The item belongs to the plot. Two points with the same u define an endless vertical
        // line, so the values 0 and 1 do not limit its height. √(1/5) is about 0.447.
        auto* line = new QCPItemStraightLine(&plot);
        line->point1->setCoords(u, 0);
        line->point2->setCoords(u, 1);
        line->setPen(QPen(kMarkColour, 1, Qt::DashLine));
        QCPItemText* label = LabelPlacer::Of(plot).Add(
            name, kMarkColour, {LabelAnchor::Top, plot.axisRect(), u, 0, 0}, 0);
        label->setFont(PlotFont(12, true));
    }
}

QCPGraph* PointGraph(QCustomPlot& plot, QCPAxisRect* rect, const QColor& colour,
                     QCPScatterStyle::ScatterShape shape, double size, const QBrush& fill) {
    // The axes come from the given rectangle and not from the plot, so that points can also go
    // into an inset view with its own ranges.
    QCPGraph* graph = plot.addGraph(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
    graph->setLineStyle(QCPGraph::lsNone);
    graph->setPen(QPen(colour, 1.5));
    graph->setScatterStyle(QCPScatterStyle(shape, QPen(colour, 1.5), fill, size));
    // The plot enters new graphs in the legend by itself; a caller that wants an entry adds it
    // back, as DrawIterates does for the iterates but not for the result's circle.
    graph->removeFromLegend();
    return graph;
}

QColor MethodColour(const StudyMethod& method) {
    return QColor(method.red, method.green, method.blue);
}

void DrawIterates(QCustomPlot& plot, const StudyModel& model, const FunctionValues& values) {
    ResetPlot(plot, model);
    // Checked after the reset, so that the picture of an earlier run does not stay.
    if (!model.searched)
        return;
    DrawCurve(plot, model, values, USpan(model).Padded());
    MarkExactAndBound(plot, model);
    for (const StudyMethod& method : model.methods) {
        if (!method.ran)
            continue;
        const QColor colour = MethodColour(method);
        QCPGraph* iterates =
            PointGraph(plot, plot.axisRect(), colour, QCPScatterStyle::ssDisc, 6, QBrush(colour));
        iterates->addToLegend();
        iterates->setName(method.drawnText.empty() ? Utf8(method.header)
                                                   : Utf8(method.header) + QStringLiteral(" (") +
                                                         Utf8(method.drawnText) + ')');
        // The drawn indices must point at steps that have a value, since EstimateJ is dereferenced
        // without a check.
        for (const std::size_t i : method.drawn)
            iterates->addData(method.steps.Estimate(i), *method.steps.EstimateJ(i));
        // A method that ended in a fault has no result to circle. The test for no steps also keeps
        // size() - 1 below from wrapping around.
        if (!method.fault.empty() || method.steps.empty())
            continue;
        const double u = method.steps.Estimate(method.steps.size() - 1);
        if (const std::optional<double> j = values(u)) {
            QCPGraph* result = PointGraph(plot, plot.axisRect(), colour, QCPScatterStyle::ssCircle,
                                          14, Qt::NoBrush);
            // Replaces the style from PointGraph only to make the ring's pen thicker; at size 14
            // it stands clear around a disc of 6.
            result->setScatterStyle(
                QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(colour, 2), Qt::NoBrush, 14));
            result->addData(u, *j);
        }
    }
    // under the axes, two entries a row, where it hides neither the curve nor the marks
    LegendUnderAxes(plot);
    plot.legend->setWrap(2);
    plot.legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
}

QString RateText(const StudyMethod& method) {
    return Utf8(method.rateText) + QStringLiteral(" (теория: ") + Utf8(method.theoryText) + ')';
}

void DrawConvergence(QCustomPlot& plot, const StudyModel& model) {
    ResetPlot(plot, model);
    LabelPlacer& labels = LabelPlacer::Of(plot);
    // Must follow ResetPlot, which makes both axes linear.
    plot.yAxis->setScaleType(QCPAxis::stLogarithmic);
    auto powers = QSharedPointer<PowerTicker>::create();
    powers->setSubTickCount(8);
    plot.yAxis->setTicker(powers);
    const QString name = Utf8(model.functionName);
    // evaluations are counted: whole numbers on their axis, none below 0
    UseReadableTicks(*plot.xAxis,
                     QStringLiteral("вычисления ") + name + QStringLiteral(", ") + name +
                         QStringLiteral("′, ") + name + QStringLiteral("″"),
                     true);
    // The property stays on the axis across redraws, so the handler is connected once and not
    // again at each drawing.
    if (!plot.xAxis->property("korvaneCounts").toBool()) {
        plot.xAxis->setProperty("korvaneCounts", true);
        KeepCountsPositive(*plot.xAxis);
    }
    plot.yAxis->setLabel(Utf8(model.errorHeader));
    if (model.searched && !model.convergenceNote.empty())
        labels
            .Add(Utf8(model.convergenceNote), kMarkColour,
                 {LabelAnchor::Corner, plot.axisRect(), 0, 0, 0}, 0)
            ->setFont(PlotFont(12, true));
    int rank = 1;
    for (const StudyMethod& method : model.methods) {
        if (!method.ran)
            continue;
        const QColor colour = MethodColour(method);
        QCPGraph* graph = plot.addGraph();
        graph->setName(Utf8(method.header) + QStringLiteral(": ") + RateText(method) +
                       (method.convergenceText.empty()
                            ? QString()
                            : QStringLiteral("; ") + Utf8(method.convergenceText)));
        graph->setPen(QPen(colour, 2));
        // Discs would run together on a long run, which is drawn as a line alone.
        if (method.convergence.size() <= kMostDiscs)
            graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, colour, 5));
        for (const ConvergencePoint& point : method.convergence)
            graph->addData(point.evaluations, point.error);
        // Below here the points are indexed and back() is called, so there must be at least one. A
        // method skipped here keeps its legend entry but uses up no rank.
        if (method.convergence.empty())
            continue;
        if (method.leavesSegmentAt) {
            const ConvergencePoint& at = method.convergence[*method.leavesSegmentAt];
            labels
                .Add(QStringLiteral("u вне отрезка"), colour,
                     {LabelAnchor::Point, plot.axisRect(), at.evaluations, at.error, 0}, rank)
                ->setFont(PlotFont(12, true));
        }
        // A fault takes precedence over a guard's end; an ordinary end gives an empty text and no
        // label.
        const QString end = !method.fault.empty() ? Utf8(method.fault)
                            : method.guardEnd ? QStringLiteral("конец: ") + Utf8(method.endText)
                                              : QString();
        if (!end.isEmpty()) {
            const ConvergencePoint& last = method.convergence.back();
            labels
                .Add(end, colour,
                     {LabelAnchor::Point, plot.axisRect(), last.evaluations, last.error, 0}, rank)
                ->setFont(PlotFont(12, true));
        }
        ++rank;
    }
    // the lengths of what the methods hold, after the evaluations of each step, dashed
    for (const StudyMethod& method : model.methods) {
        if (!method.ran)
            continue;
        QCPGraph* length = plot.addGraph();
        length->setPen(QPen(MethodColour(method), 1.5, Qt::DashLine));
        length->removeFromLegend();
        for (const LengthPoint& point : method.lengths)
            length->addData(point.evaluations, point.length);
    }
    // Nothing ran, no entry. The graph added here holds no data, so it serves the legend alone and
    // does not affect FitConvergence.
    if (plot.graphCount() > 0) {
        // one entry for the dashed lengths of them all
        QCPGraph* lengths = plot.addGraph();
        lengths->setPen(QPen(kMarkColour, 1.5, Qt::DashLine));
        lengths->setName(QStringLiteral("штрихом — L: b − a, у метода парабол x3 − x1"));
    }
    // After all graphs, since the fit reads their data, the dashed lengths included.
    FitConvergence(plot);
    // the legend's lines are long
    LegendUnderAxes(plot);
}

void FitConvergence(QCustomPlot& plot) {
    Span evaluations;
    Span values;
    // Makes the upper end finite even without a point; the range is then 0 to 1.
    evaluations.Take(0);
    for (int i = 0; i < plot.graphCount(); ++i)
        for (const QCPGraphData& point : *plot.graph(i)->data()) {
            evaluations.Take(point.key);
            // A logarithmic axis cannot show 0 or less, so such a value does not count for the
            // value range, though its evaluations do for the other axis.
            if (point.value > 0)
                values.Take(point.value);
        }
    // The added 1 keeps the range from being empty: 50 evaluations give 0 to 53. The values get a
    // factor of 3 on either side, an even margin on a logarithmic axis: 0.003 to 3 becomes 0.001
    // to 9.
    plot.xAxis->setRange(0, evaluations.high * 1.04 + 1);
    if (!values.Empty())
        plot.yAxis->setRange(values.low / 3, values.high * 3);
    else
        plot.yAxis->setRange(1e-4, 1);
}

QString WritePicture(QCustomPlot& plot, PictureFormat format, QIODevice& device, int width,
                     int height, double scale) {
    // a file has the paper's colours, whatever the screen's
    const OnPaper paper(plot);
    const int w = width > 0 ? width : plot.width();
    const int h = height > 0 ? height : plot.height();
    // the layout's size, rounded up so that the drawing covers the whole picture
    const int layoutWidth = static_cast<int>(std::ceil(w / scale));
    // A height of 1001 at scale 3 gives 333.67, so 334, which covers 1002 pixels once magnified;
    // 333 would leave two rows bare.
    const int layoutHeight = static_cast<int>(std::ceil(h / scale));
    QImage image;
    QSvgGenerator svg;
    // after its devices, so that it ends before they go
    const HeldPainter<QCPPainter> painter;
    if (format == PictureFormat::Png) {
        // QImage does not throw when it cannot allocate but becomes null, hence the test before
        // anything is painted.
        image = QImage(w, h, QImage::Format_RGB32);
        if (image.isNull())
            return QStringLiteral("не хватает памяти для картинки %1x%2").arg(w).arg(h);
        // A new QImage holds uninitialised pixels.
        image.fill(Qt::white);
        painter->begin(&image);
    } else {
        svg.setOutputDevice(&device);
        // Size and view box agree, so one drawing unit is one pixel of the picture.
        svg.setSize(QSize(w, h));
        svg.setViewBox(QRect(0, 0, w, h));
        // so that a pixel of the picture is a pixel of a browser
        svg.setResolution(96);
        svg.setTitle(QStringLiteral("Korvane"));
        painter->begin(&svg);
    }
    if (!painter->isActive())
        return QStringLiteral("не нарисовать картинку");
    if (scale != 1) {
        // lines and text grow with the picture
        painter->setMode(QCPPainter::pmNonCosmetic);
        // Undoes the division above: the plot is laid out small and drawn at the size asked for.
        painter->scale(scale, scale);
    }
    plot.toPainter(&*painter, layoutWidth, layoutHeight);
    // The SVG generator writes its document to the device when painting ends, and the PNG is
    // encoded from the finished image, so this must come before both the save and the return.
    painter->end();
    if (format == PictureFormat::Png && !image.save(&device, "PNG"))
        return QStringLiteral("не записать PNG");
    return QString();
}

QString SavePlot(QCustomPlot& plot, const QString& path, int width, int height) {
    const bool png = path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive);
    // The ending alone chooses the format, in either case of letters; any other name is refused
    // before anything is drawn.
    if (!png && !path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive))
        return QStringLiteral("ожидается файл .png или .svg: ") + path;
    // drawn whole before the file is touched
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString error;
    // Running out of memory becomes a text like every other failure, so the caller needs no
    // handler and an existing file stays untouched.
    try {
        error = WritePicture(plot, png ? PictureFormat::Png : PictureFormat::Svg, buffer, width,
                             height, 1);
    } catch (const std::bad_alloc&) {
        error = QStringLiteral("не хватает памяти");
    }
    if (error.isEmpty())
        error = SaveWhole(path, bytes);
    return error.isEmpty() ? QString()
                           : QStringLiteral("не записать ") + path + QStringLiteral(": ") + error;
}

} // namespace korvane
