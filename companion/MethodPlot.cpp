// SPDX-License-Identifier: GPL-3.0-or-later
#include "companion/MethodPlot.h"

#include "function/UFunction.h"
#include "platform/FloatingPoint.h"
#include "window/USearchRun.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtSvg/QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace korvane {

namespace {

constexpr int kCurveSamples = 600;

std::optional<double> ValueOfJ(double u) {
    try {
        platform::ClearFloatingPointFaults();
        return FuncJ(u);
    } catch (const platform::FloatingPointFault&) {
        platform::ResetFloatingPoint();
        return std::nullopt;
    }
}

QString Number(double value, char separator) {
    QString text = QString::number(value, 'g', 6);
    return text.replace('.', QChar(separator));
}

QColor ColourOf(const ColumnResult& column) {
    const PlotColour& colour = column.method->colour;
    return QColor(colour.red, colour.green, colour.blue);
}

// A tick spacing of 1, 2 or 5 times a power of ten giving about `count` ticks over the span.
double TickStep(double span, int count) {
    const double raw = span / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0})
        if (raw <= factor * power)
            return factor * power;
    return 10 * power;
}

// The iterates of a method: the point it would return after its start and after each step.
std::vector<QPointF> Iterates(const ColumnResult& column) {
    std::vector<QPointF> points;
    for (const RecordedStep& step : column.trace->records) {
        if (step.phase == Phase::StartUpTest || step.phase == Phase::StartUpSkip)
            continue;
        if (const auto value = ValueOfJ(step.estimate))
            points.emplace_back(step.estimate, *value);
    }
    return points;
}

struct Frame {
    QRectF area; // the plot area in the picture
    double xMin, xMax, yMin, yMax;
    QPointF Map(QPointF p) const {
        return {area.left() + (p.x() - xMin) / (xMax - xMin) * area.width(),
                area.bottom() - (p.y() - yMin) / (yMax - yMin) * area.height()};
    }
    bool HoldsX(double x) const { return x >= xMin && x <= xMax; }
};

void Paint(QPainter& painter, const RunResult& run, QSizeF size, char separator) {
    const auto number = [separator](double value) { return Number(value, separator); };
    const std::vector<ColumnResult>& traces = run.columns;
    const Segment searched = *run.searched;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
    QFont font("DejaVu Sans");
    font.setPixelSize(13);
    painter.setFont(font);

    std::vector<std::vector<QPointF>> iterates;
    double xMin = searched.a;
    double xMax = searched.b;
    for (const ColumnResult& trace : traces) {
        iterates.push_back(Iterates(trace));
        for (const QPointF& p : iterates.back()) {
            xMin = std::min(xMin, p.x());
            xMax = std::max(xMax, p.x());
        }
    }
    const double xMargin = (xMax - xMin) * 0.03;
    Frame frame{QRectF(80, 50, size.width() - 380, size.height() - 110), xMin - xMargin,
                xMax + xMargin, std::numeric_limits<double>::max(),
                std::numeric_limits<double>::lowest()};
    std::vector<QPointF> curve;
    for (int i = 0; i <= kCurveSamples; ++i) {
        const double u = frame.xMin + (frame.xMax - frame.xMin) * i / kCurveSamples;
        if (const auto value = ValueOfJ(u))
            curve.emplace_back(u, *value);
    }
    auto widen = [&frame](const std::vector<QPointF>& points) {
        for (const QPointF& p : points) {
            frame.yMin = std::min(frame.yMin, p.y());
            frame.yMax = std::max(frame.yMax, p.y());
        }
    };
    widen(curve);
    for (const auto& points : iterates)
        widen(points);
    if (!(frame.yMax > frame.yMin)) {
        frame.yMin -= 1;
        frame.yMax += 1;
    }
    const double yMargin = (frame.yMax - frame.yMin) * 0.05;
    frame.yMin -= yMargin;
    frame.yMax += yMargin;

    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, 10, size.width(), 30), Qt::AlignHCenter,
                     QString("J(u) = u^5 - (2/3)u^3 - 3u + 6 на [%1; %2]")
                         .arg(number(searched.a), number(searched.b)));

    // axes and ticks
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(frame.area);
    const double xStep = TickStep(frame.xMax - frame.xMin, 8);
    for (double x = std::ceil(frame.xMin / xStep) * xStep; x <= frame.xMax; x += xStep) {
        const QPointF at = frame.Map({x, frame.yMin});
        painter.drawLine(at, at + QPointF(0, 5));
        painter.drawText(QRectF(at.x() - 50, at.y() + 6, 100, 18), Qt::AlignHCenter,
                         number(std::fabs(x) < xStep / 1e6 ? 0 : x));
    }
    const double yStep = TickStep(frame.yMax - frame.yMin, 6);
    for (double y = std::ceil(frame.yMin / yStep) * yStep; y <= frame.yMax; y += yStep) {
        const QPointF at = frame.Map({frame.xMin, y});
        painter.drawLine(at, at - QPointF(5, 0));
        painter.drawText(QRectF(0, at.y() - 9, at.x() - 8, 18), Qt::AlignRight | Qt::AlignVCenter,
                         number(std::fabs(y) < yStep / 1e6 ? 0 : y));
    }
    painter.drawText(QRectF(frame.area.right() - 40, frame.area.bottom() + 24, 40, 18),
                     Qt::AlignRight, "u");
    painter.drawText(QRectF(8, frame.area.top() - 22, 70, 18), Qt::AlignLeft, "J(u)");

    painter.setClipRect(frame.area);
    // the exact minimiser and the unimodality bound
    const double bound = static_cast<double>(UnimodalityBound());
    struct Mark {
        double x;
        Qt::PenStyle style;
        QColor colour;
        QString label;
    };
    const Mark marks[] = {
        {1.0, Qt::DashLine, QColor(90, 90, 90), "u = 1 (точное решение)"},
        {bound, Qt::DotLine, QColor(148, 103, 189), "√(1/5) (граница унимодальности)"}};
    for (const Mark& mark : marks)
        if (frame.HoldsX(mark.x)) {
            painter.setPen(QPen(mark.colour, 1.5, mark.style));
            painter.drawLine(frame.Map({mark.x, frame.yMin}), frame.Map({mark.x, frame.yMax}));
        }

    // J, then each method's iterates and its returned point
    QPolygonF curveLine;
    for (const QPointF& p : curve)
        curveLine << frame.Map(p);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawPolyline(curveLine);
    for (std::size_t i = 0; i < traces.size(); ++i) {
        const QColor colour = ColourOf(traces[i]);
        QPolygonF path;
        for (const QPointF& p : iterates[i])
            path << frame.Map(p);
        painter.setPen(QPen(colour, 1.2));
        painter.drawPolyline(path);
        painter.setBrush(colour);
        for (const QPointF& p : path)
            painter.drawEllipse(p, 2.5, 2.5);
        if (!traces[i].failedAt) {
            const QPointF result = frame.Map({*traces[i].u, *traces[i].valueAtU});
            painter.setPen(QPen(Qt::black, 1));
            painter.drawEllipse(result, 6, 6);
        }
        painter.setBrush(Qt::NoBrush);
    }
    painter.setClipping(false);

    // the legend
    double y = frame.area.top();
    const double x = frame.area.right() + 20;
    auto entry = [&](const QPen& pen, const QString& text) {
        painter.setPen(pen);
        painter.drawLine(QPointF(x, y + 9), QPointF(x + 28, y + 9));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(x + 36, y, size.width() - x - 40, 18), Qt::AlignLeft, text);
        y += 24;
    };
    entry(QPen(Qt::black, 2), "J(u)");
    for (const ColumnResult& trace : traces) {
        const QString result =
            trace.failedAt ? "сбой вычислений" : QString("u = %1").arg(number(*trace.u));
        entry(QPen(ColourOf(trace), 2), QString::fromUtf8(trace.method->header));
        painter.drawText(QRectF(x + 36, y - 6, size.width() - x - 40, 18), Qt::AlignLeft,
                         "   " + result + ", шагов: " + QString::number(trace.trace->steps));
        y += 18;
    }
    for (const Mark& mark : marks)
        entry(QPen(mark.colour, 1.5, mark.style),
              mark.label + (frame.HoldsX(mark.x) ? "" : " — вне графика"));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(x, y + 6, size.width() - x - 4, 36), Qt::AlignLeft | Qt::TextWordWrap,
                     "○ — точка, которую вернул метод");
}

} // namespace

std::string WritePlot(const RunResult& run, const std::string& path, PlotSize size,
                      char separator) {
    if (run.columns.empty())
        return "nothing to plot: no method ran";
    const QString name = QString::fromStdString(path);
    if (name.endsWith(".svg", Qt::CaseInsensitive)) {
        QSvgGenerator svg;
        svg.setFileName(name);
        svg.setSize(QSize(size.width, size.height));
        svg.setViewBox(QRect(0, 0, size.width, size.height));
        svg.setTitle("Одномерная минимизация");
        svg.setDescription("J(u) и шаги четырёх методов");
        QPainter painter;
        if (!painter.begin(&svg))
            return "cannot write " + path;
        Paint(painter, run, QSizeF(size.width, size.height), separator);
        painter.end();
        return "";
    }
    if (name.endsWith(".png", Qt::CaseInsensitive)) {
        QImage image(size.width, size.height, QImage::Format_RGB32);
        QPainter painter(&image);
        Paint(painter, run, QSizeF(size.width, size.height), separator);
        painter.end();
        return image.save(name, "PNG") ? "" : "cannot write " + path;
    }
    return "the plot's name must end in .svg or .png";
}

} // namespace korvane
