// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/StudyPlot.h"

#include "plot/SaveWhole.h"

#include <QBuffer>
#include <QImage>
#include <QSvgGenerator>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace korvane {

namespace {

constexpr int kCurveSamples = 600;
const QColor kCurveColour(60, 60, 60);
const QColor kMarkColour(120, 120, 120);

QFont PlotFont(int pixelSize, bool bold = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QString Utf8(const std::string& text) {
    return QString::fromStdString(text);
}

// The locale whose numbers have the run's separator, for the tick labels.
QLocale SeparatorLocale(char separator) {
    QLocale locale = separator == ',' ? QLocale(QLocale::Russian, QLocale::Russia) : QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

void ResetPlot(QCustomPlot& plot, const StudyModel& model) {
    plot.clearItems();
    plot.clearGraphs();
    plot.clearPlottables();
    plot.setLocale(SeparatorLocale(model.separator));
    plot.setBackground(Qt::white);
    for (QCPAxis* axis : {plot.xAxis, plot.yAxis}) {
        axis->setTickLabelFont(PlotFont(12));
        axis->setLabelFont(PlotFont(13));
        axis->setNumberFormat(QStringLiteral("g"));
        axis->setNumberPrecision(6);
        axis->setScaleType(QCPAxis::stLinear);
        axis->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
    }
    plot.legend->setVisible(false);
    plot.legend->setFont(PlotFont(12));
}

struct Span {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    void Take(double x) {
        if (std::isfinite(x)) {
            low = std::min(low, x);
            high = std::max(high, x);
        }
    }
    // a little room on each side, at least a few units of the last place
    QCPRange Padded() const {
        const double room = std::max((high - low) * 0.05,
                                     8 * (std::nextafter(std::max(std::fabs(low), std::fabs(high)),
                                                         std::numeric_limits<double>::infinity()) -
                                          std::max(std::fabs(low), std::fabs(high))));
        return {low - room, high + room};
    }
};

// The range of u: the segment, widened to the method's points where they leave it.
Span USpan(const StudyModel& model, const StudyMethod* only) {
    Span span;
    span.Take(model.a);
    span.Take(model.b);
    for (const StudyMethod& method : model.methods) {
        if (only && &method != only)
            continue;
        for (const StudyStep& step : method.steps) {
            span.Take(step.estimate);
            for (const StudyPoint& point : step.points)
                span.Take(point.x);
        }
    }
    return span;
}

// Draws the function over the range and fits the value axis to it.
void DrawCurve(QCustomPlot& plot, const StudyModel& model, const FunctionValues& values,
               const QCPRange& range, bool fit) {
    QVector<double> xs;
    QVector<double> ys;
    Span seen;
    for (int i = 0; i <= kCurveSamples; ++i) {
        const double x = range.lower + (range.upper - range.lower) * i / kCurveSamples;
        const std::optional<double> j = values(x);
        xs.push_back(x);
        ys.push_back(j ? *j : std::numeric_limits<double>::quiet_NaN());
        if (j)
            seen.Take(*j);
    }
    QCPGraph* curve = plot.addGraph();
    const QString name = Utf8(model.functionName) + QStringLiteral("(u)");
    curve->setName(model.formula ? name + QStringLiteral(" = ") + Utf8(model.formulaText) : name);
    curve->setPen(QPen(kCurveColour, 2));
    curve->setData(xs, ys, true);
    plot.xAxis->setLabel(QStringLiteral("u"));
    plot.yAxis->setLabel(name);
    if (!fit)
        return;
    plot.xAxis->setRange(range);
    if (seen.low <= seen.high)
        plot.yAxis->setRange(seen.Padded());
}

QCPItemText* Note(QCustomPlot& plot, const QString& text, const QColor& colour) {
    auto* note = new QCPItemText(&plot);
    note->setText(text);
    note->setFont(PlotFont(12, true));
    note->setColor(colour);
    note->setClipToAxisRect(true);
    return note;
}

// A vertical line at u with its name at the top of the plot.
void MarkU(QCustomPlot& plot, double u, const QString& name) {
    auto* line = new QCPItemStraightLine(&plot);
    line->point1->setCoords(u, 0);
    line->point2->setCoords(u, 1);
    line->setPen(QPen(kMarkColour, 1, Qt::DashLine));
    QCPItemText* label = Note(plot, name, kMarkColour);
    label->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
    label->position->setCoords(u, 0.02);
    label->setPositionAlignment(Qt::AlignTop | Qt::AlignLeft);
    label->setPadding(QMargins(4, 0, 0, 0));
}

// J's minimiser and the bound of J's segment; a student's function has neither.
void MarkExactAndBound(QCustomPlot& plot, const StudyModel& model) {
    if (model.formula)
        return;
    MarkU(plot, 1, QStringLiteral("u = 1"));
    MarkU(plot, std::sqrt(1.0 / 5), QStringLiteral("√(1/5)"));
}

long long GridCell(double value, const QCPRange& range) {
    constexpr double kCells = 2000;
    const double cell = std::floor((value - range.lower) / range.size() * kCells);
    return static_cast<long long>(std::clamp(cell, -kCells, 2 * kCells));
}

QCPGraph* PointGraph(QCustomPlot& plot, const QColor& colour, QCPScatterStyle::ScatterShape shape,
                     double size, bool filled) {
    QCPGraph* graph = plot.addGraph();
    graph->setLineStyle(QCPGraph::lsNone);
    graph->setPen(QPen(colour, 1.5));
    graph->setScatterStyle(QCPScatterStyle(shape, QPen(colour, 1.5),
                                           filled ? QBrush(colour) : QBrush(Qt::white), size));
    return graph;
}

// The legend in a row of its own under the axes, as wide as the picture: without a frame, which
// would lie on the picture's edges.
void LegendUnderAxes(QCustomPlot& plot) {
    if (plot.plotLayout()->rowCount() == 1) {
        plot.plotLayout()->addElement(1, 0, plot.legend);
        plot.plotLayout()->setRowStretchFactor(1, 0.001);
    }
    plot.legend->setBorderPen(Qt::NoPen);
    plot.legend->setVisible(true);
}

} // namespace

QColor MethodColour(int column) {
    static const QColor colours[] = {QColor(31, 119, 180), QColor(255, 127, 14),
                                     QColor(44, 160, 44), QColor(214, 39, 40)};
    return colours[std::clamp(column, 1, kStudyMethods) - 1];
}

void DrawIterates(QCustomPlot& plot, const StudyModel& model, const FunctionValues& values) {
    ResetPlot(plot, model);
    if (!model.searched)
        return;
    const QCPRange range = USpan(model, nullptr).Padded();
    DrawCurve(plot, model, values, range, true);
    MarkExactAndBound(plot, model);
    for (const StudyMethod& method : model.methods) {
        if (!method.ran)
            continue;
        const QColor colour = MethodColour(method.column);
        QCPGraph* iterates = PointGraph(plot, colour, QCPScatterStyle::ssDisc, 6, true);
        iterates->setName(Utf8(method.header));
        for (const StudyStep& step : method.steps)
            if (step.iterate && step.estimateJ)
                iterates->addData(step.estimate, *step.estimateJ);
        if (!method.fault.empty() || method.steps.empty())
            continue;
        const double u = method.steps.back().estimate;
        if (const std::optional<double> j = values(u)) {
            QCPGraph* result = PointGraph(plot, colour, QCPScatterStyle::ssCircle, 14, false);
            result->setBrush(Qt::NoBrush);
            result->setScatterStyle(
                QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(colour, 2), Qt::NoBrush, 14));
            result->addData(u, *j);
            result->removeFromLegend();
        }
    }
    // under the axes, two entries a row, where it hides neither the curve nor the marks
    LegendUnderAxes(plot);
    plot.legend->setWrap(2);
    plot.legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
}

void DrawMethodAtStep(QCustomPlot& plot, const StudyModel& model, const FunctionValues& values,
                      int methodIndex, std::size_t stepIndex, bool keepView) {
    const QCPRange xView = plot.xAxis->range();
    const QCPRange yView = plot.yAxis->range();
    ResetPlot(plot, model);
    if (!model.searched)
        return;
    const StudyMethod& method = model.methods[static_cast<std::size_t>(methodIndex)];
    const QColor colour = MethodColour(method.column);
    DrawCurve(plot, model, values, USpan(model, &method).Padded(), !keepView);
    if (keepView) {
        plot.xAxis->setRange(xView);
        plot.yAxis->setRange(yView);
    }
    MarkExactAndBound(plot, model);
    if (stepIndex >= method.steps.size())
        return;
    const StudyStep& step = method.steps[stepIndex];

    if (step.kept) {
        auto* kept = new QCPItemRect(&plot);
        kept->topLeft->setTypeY(QCPItemPosition::ptAxisRectRatio);
        kept->bottomRight->setTypeY(QCPItemPosition::ptAxisRectRatio);
        kept->topLeft->setCoords((*step.kept)[0], 0);
        kept->bottomRight->setCoords((*step.kept)[1], 1);
        QColor shade = colour;
        shade.setAlpha(45);
        kept->setBrush(shade);
        kept->setPen(QPen(colour, 1));
        kept->setLayer(QStringLiteral("background"));
    }

    QColor faded = colour;
    faded.setAlpha(70);
    // One disc per cell of a fine grid over the view: thousands of steps on a segment a few
    // doubles long fall on one place, and drawing each would make a step slow.
    QCPGraph* earlier = PointGraph(plot, faded, QCPScatterStyle::ssDisc, 6, true);
    const QCPRange xRange = plot.xAxis->range();
    const QCPRange yRange = plot.yAxis->range();
    std::set<std::pair<long long, long long>> taken;
    for (std::size_t i = 0; i < stepIndex; ++i) {
        const StudyStep& earlierStep = method.steps[i];
        if (!earlierStep.iterate || !earlierStep.estimateJ)
            continue;
        const auto cell = std::pair{GridCell(earlierStep.estimate, xRange),
                                    GridCell(*earlierStep.estimateJ, yRange)};
        if (taken.insert(cell).second)
            earlier->addData(earlierStep.estimate, *earlierStep.estimateJ);
    }

    QCPGraph* held = PointGraph(plot, colour, QCPScatterStyle::ssCircle, 10, false);
    // From left to right, so that the labels of points closer than a label's width can stand
    // one above the other instead of running into one another.
    std::vector<const StudyPoint*> points;
    for (const StudyPoint& point : step.points)
        points.push_back(&point);
    std::stable_sort(
        points.begin(), points.end(),
        [](const StudyPoint* left, const StudyPoint* right) { return left->x < right->x; });
    constexpr double kLabelRoom = 26;
    constexpr int kLabelRise = 14;
    // the width of the axes in pixels, or of the whole plot before it has been laid out
    const double width = plot.axisRect()->width() > 0 ? plot.axisRect()->width() : plot.width();
    std::optional<double> lastPixel;
    int level = 0;
    for (const StudyPoint* point : points) {
        QCPItemText* label = Note(plot, Utf8(point->label), colour);
        if (point->j) {
            held->addData(point->x, *point->j);
            const double pixel = (point->x - xRange.lower) / xRange.size() * width;
            level = lastPixel && pixel - *lastPixel < kLabelRoom ? level + 1 : 0;
            lastPixel = pixel;
            label->position->setCoords(point->x, *point->j);
            label->setPositionAlignment(Qt::AlignBottom | Qt::AlignHCenter);
            label->setPadding(QMargins(0, 0, 0, 8 + level * kLabelRise));
        } else {
            label->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
            label->position->setCoords(point->x, 0.95);
        }
    }
}

QString RateText(const StudyMethod& method) {
    return Utf8(method.rateText) + QStringLiteral(" (теория: ") + Utf8(method.theoryText) + ')';
}

void DrawConvergence(QCustomPlot& plot, const StudyModel& model) {
    ResetPlot(plot, model);
    plot.yAxis->setScaleType(QCPAxis::stLogarithmic);
    auto ticker = QSharedPointer<QCPAxisTickerLog>(new QCPAxisTickerLog);
    plot.yAxis->setTicker(ticker);
    // evaluations are counted: whole numbers on their axis
    auto counts = QSharedPointer<QCPAxisTickerFixed>(new QCPAxisTickerFixed);
    counts->setTickStep(1);
    counts->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
    plot.xAxis->setTicker(counts);
    plot.yAxis->setNumberFormat(QStringLiteral("eb"));
    plot.yAxis->setNumberPrecision(0);
    const QString name = Utf8(model.functionName);
    plot.xAxis->setLabel(QStringLiteral("вычисления ") + name + QStringLiteral(", ") + name +
                         QStringLiteral("′, ") + name + QStringLiteral("″"));
    plot.yAxis->setLabel(Utf8(model.errorHeader));
    if (model.searched && !model.convergenceNote.empty()) {
        QCPItemText* note = Note(plot, Utf8(model.convergenceNote), kMarkColour);
        note->position->setType(QCPItemPosition::ptAxisRectRatio);
        note->position->setCoords(0.5, 0.5);
        note->setPositionAlignment(Qt::AlignCenter);
    }
    Span evaluations;
    Span errors;
    evaluations.Take(0);
    for (const StudyMethod& method : model.methods) {
        if (!method.ran)
            continue;
        const QColor colour = MethodColour(method.column);
        QCPGraph* graph = plot.addGraph();
        graph->setName(Utf8(method.header) + QStringLiteral(": ") + RateText(method));
        graph->setPen(QPen(colour, 2));
        // a disc per point while they can be told apart; the line alone for thousands
        constexpr std::size_t kMostDiscs = 300;
        if (method.convergence.size() <= kMostDiscs)
            graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, colour, 5));
        for (const ConvergencePoint& point : method.convergence) {
            graph->addData(point.evaluations, point.error);
            evaluations.Take(point.evaluations);
            errors.Take(point.error);
        }
        if (method.convergence.empty())
            continue;
        if (method.leavesSegmentAt) {
            const ConvergencePoint& at = method.convergence[*method.leavesSegmentAt];
            QCPItemText* note = Note(plot, QStringLiteral("u вне отрезка"), colour);
            note->position->setCoords(at.evaluations, at.error);
            note->setPositionAlignment(Qt::AlignBottom | Qt::AlignLeft);
            note->setPadding(QMargins(4, 0, 0, 4));
        }
        const QString end = !method.fault.empty() ? Utf8(method.fault)
                            : method.guardEnd ? QStringLiteral("конец: ") + Utf8(method.endText)
                                              : QString();
        if (!end.isEmpty()) {
            const ConvergencePoint& last = method.convergence.back();
            QCPItemText* note = Note(plot, end, colour);
            note->position->setCoords(last.evaluations, last.error);
            note->setPositionAlignment(Qt::AlignTop | Qt::AlignRight);
            note->setPadding(QMargins(0, 4, 4, 0));
        }
    }
    plot.xAxis->setRange(evaluations.low - 0.5, evaluations.high + 0.5);
    if (errors.low <= errors.high)
        plot.yAxis->setRange(errors.low / 3, errors.high * 3);
    else
        plot.yAxis->setRange(1e-4, 1);
    // the legend's lines are long
    LegendUnderAxes(plot);
}

QString WritePicture(QCustomPlot& plot, PictureFormat format, QIODevice& device, int width,
                     int height, double scale) {
    const int w = width > 0 ? width : plot.width();
    const int h = height > 0 ? height : plot.height();
    // the layout's size, rounded up so that the drawing covers the whole picture
    const int layoutWidth = static_cast<int>(std::ceil(w / scale));
    const int layoutHeight = static_cast<int>(std::ceil(h / scale));
    QCPPainter painter;
    QImage image;
    QSvgGenerator svg;
    if (format == PictureFormat::Png) {
        image = QImage(w, h, QImage::Format_RGB32);
        if (image.isNull())
            return QStringLiteral("не хватает памяти для картинки %1x%2").arg(w).arg(h);
        image.fill(Qt::white);
        painter.begin(&image);
    } else {
        svg.setOutputDevice(&device);
        svg.setSize(QSize(w, h));
        svg.setViewBox(QRect(0, 0, w, h));
        // so that a pixel of the picture is a pixel of a browser
        svg.setResolution(96);
        svg.setTitle(QStringLiteral("Korvane"));
        painter.begin(&svg);
    }
    if (!painter.isActive())
        return QStringLiteral("не нарисовать картинку");
    if (scale != 1) {
        // lines and text grow with the picture
        painter.setMode(QCPPainter::pmNonCosmetic);
        painter.scale(scale, scale);
    }
    plot.toPainter(&painter, layoutWidth, layoutHeight);
    painter.end();
    if (format == PictureFormat::Png && !image.save(&device, "PNG"))
        return QStringLiteral("не записать PNG");
    return QString();
}

QString SavePlot(QCustomPlot& plot, const QString& path, int width, int height) {
    const bool png = path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive);
    if (!png && !path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive))
        return QStringLiteral("ожидается файл .png или .svg: ") + path;
    // drawn whole before the file is touched
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString error =
        WritePicture(plot, png ? PictureFormat::Png : PictureFormat::Svg, buffer, width, height, 1);
    if (error.isEmpty())
        error = SaveWhole(path, bytes);
    return error.isEmpty() ? QString()
                           : QStringLiteral("не записать ") + path + QStringLiteral(": ") + error;
}

} // namespace korvane
