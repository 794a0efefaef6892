// SPDX-License-Identifier: GPL-3.0-or-later
// The plot module, korvane-plot: draws a plot's data with Qt's painter into an SVG generator or
// an image. Only this module loads Qt Gui and Qt Svg, so a table without a plot starts without
// them.

#include "companion/MethodPlot.h"

#include <QtCore/QBuffer>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSvg/QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvane {

namespace {

// the room a tick label takes along each axis
constexpr double kPixelsPerXTick = 72;
// At the default height of 640 the plot area is 530 pixels high, which gives 6 ticks to aim for.
constexpr double kPixelsPerYTick = 88;

QColor ColourOf(const PlotMethod& method) {
    return QColor(method.colour.red, method.colour.green, method.colour.blue);
}

// Six significant digits; the point is replaced after formatting, so the result does not depend on
// the locale.
QString Number(double value, char separator) {
    QString text = QString::number(value, 'g', 6);
    return text.replace('.', QChar(separator));
}

// A tick spacing of 1, 2 or 5 times a power of ten giving about `count` ticks over the span.
double TickStep(double span, int count) {
    // The span must be positive for the logarithm. For a span of 2.12 and 8 ticks, raw is 0.265
    // and power 0.1; 0.1 and 0.2 are too small, so the step is 0.5.
    const double raw = span / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0})
        if (raw <= factor * power)
            return factor * power;
    // Reached when raw lies above 5 times the power: 0.7 gives a step of 1.
    return 10 * power;
}

// At least two, which also keeps the divisor in TickStep above zero on a short axis.
int TickCount(double length, double perTick) {
    return std::max(2, static_cast<int>(length / perTick));
}

// Ties the range of values to a rectangle of the picture. Both spans must be nonzero before Map is
// called, since it divides by them.
struct Frame {
    QRectF area; // the plot area in the picture
    double xMin, xMax, yMin, yMax;
    // The y axis is turned over: pixels grow downwards, so yMin lands on the area's bottom edge.
    QPointF Map(PlotPoint p) const {
        return {area.left() + (p.x - xMin) / (xMax - xMin) * area.width(),
                area.bottom() - (p.y - yMin) / (yMax - yMin) * area.height()};
    }
    bool HoldsX(double x) const { return x >= xMin && x <= xMax; }
};

// Draws in pixels of the size given and knows nothing of the device behind the painter, so the SVG
// and the PNG share one layout. The order matters: later shapes cover earlier ones, and the y
// range must be final before anything is mapped.
void Paint(QPainter& painter, const PlotData& data, QSizeF size) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
    QFont font("DejaVu Sans");
    font.setPixelSize(13);
    painter.setFont(font);
    const auto number = [&data](double value) { return Number(value, data.separator); };

    // the legend takes a column of 300 pixels on the right
    Frame frame{QRectF(80, 50, size.width() - 380, size.height() - 110), data.xMin, data.xMax,
                std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()};
    // The range starts inverted, with the largest double as yMin and the lowest as yMax, so the
    // first point sets both.
    auto widen = [&frame](const std::vector<PlotPoint>& points) {
        for (const PlotPoint& p : points) {
            frame.yMin = std::min(frame.yMin, p.y);
            frame.yMax = std::max(frame.yMax, p.y);
        }
    };
    widen(data.curve);
    for (const PlotMethod& method : data.methods)
        widen(method.iterates);
    // Equal values would make Map divide by zero; if all are 4, the range becomes 3 to 5.
    if (!(frame.yMax > frame.yMin)) {
        frame.yMin -= 1;
        frame.yMax += 1;
    }
    const double yMargin = (frame.yMax - frame.yMin) * 0.05;
    frame.yMin -= yMargin;
    frame.yMax += yMargin;

    painter.setPen(Qt::black);
    painter.drawText(
        QRectF(0, 10, size.width(), 30), Qt::AlignHCenter,
        QString("J(u) = u^5 - (2/3)u^3 - 3u + 6 на [%1; %2]").arg(number(data.a), number(data.b)));

    // axes and ticks
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(frame.area);
    const double xStep =
        TickStep(frame.xMax - frame.xMin, TickCount(frame.area.width(), kPixelsPerXTick));
    // Starts at the first multiple of the step not left of xMin. With xMin = -0.06 and a step of
    // 0.5 the ticks are 0, 0.5, 1 and so on. Rounding up can give a negative zero, and repeated
    // addition can miss zero by a tiny amount, so the label of a value below a millionth of the
    // step is written as plain 0.
    for (double x = std::ceil(frame.xMin / xStep) * xStep; x <= frame.xMax; x += xStep) {
        const QPointF at = frame.Map({x, frame.yMin});
        painter.drawLine(at, at + QPointF(0, 5));
        painter.drawText(QRectF(at.x() - 50, at.y() + 6, 100, 18), Qt::AlignHCenter,
                         number(std::fabs(x) < xStep / 1e6 ? 0 : x));
    }
    const double yStep =
        TickStep(frame.yMax - frame.yMin, TickCount(frame.area.height(), kPixelsPerYTick));
    for (double y = std::ceil(frame.yMin / yStep) * yStep; y <= frame.yMax; y += yStep) {
        const QPointF at = frame.Map({frame.xMin, y});
        painter.drawLine(at, at - QPointF(5, 0));
        // The label's box ends 8 pixels left of the axis, clear of the 5-pixel tick.
        painter.drawText(QRectF(0, at.y() - 9, at.x() - 8, 18), Qt::AlignRight | Qt::AlignVCenter,
                         number(std::fabs(y) < yStep / 1e6 ? 0 : y));
    }
    painter.drawText(QRectF(frame.area.right() - 40, frame.area.bottom() + 24, 40, 18),
                     Qt::AlignRight, "u");
    painter.drawText(QRectF(8, frame.area.top() - 22, 70, 18), Qt::AlignLeft, "J(u)");

    // Keeps curves and markers inside the frame. The clip must come off before the legend, which
    // lies to the right of the area.
    painter.setClipRect(frame.area);
    // the exact minimiser and the unimodality bound
    struct Mark {
        double x;
        Qt::PenStyle style;
        QColor colour;
        QString label;
    };
    const Mark marks[] = {
        {1.0, Qt::DashLine, QColor(90, 90, 90), "u = 1 (точное решение)"},
        {data.bound, Qt::DotLine, QColor(148, 103, 189), "√(1/5) (граница унимодальности)"}};
    // A mark outside the range is not drawn here, but it stays in the legend with a note saying
    // so.
    for (const Mark& mark : marks)
        if (frame.HoldsX(mark.x)) {
            painter.setPen(QPen(mark.colour, 1.5, mark.style));
            painter.drawLine(frame.Map({mark.x, frame.yMin}), frame.Map({mark.x, frame.yMax}));
        }

    // J, then each method's iterates and its returned point
    QPolygonF curveLine;
    // Samples where J could not be computed are absent, so the line runs straight across such a
    // gap.
    for (const PlotPoint& p : data.curve)
        curveLine << frame.Map(p);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawPolyline(curveLine);
    for (const PlotMethod& method : data.methods) {
        const QColor colour = ColourOf(method);
        QPolygonF path;
        for (const PlotPoint& p : method.iterates)
            path << frame.Map(p);
        painter.setPen(QPen(colour, 1.2));
        painter.drawPolyline(path);
        painter.setBrush(colour);
        // The dots also make a lone iterate visible, as a polyline through one point draws
        // nothing.
        for (const QPointF& p : path)
            painter.drawEllipse(p, 2.5, 2.5);
        // A failed method's u and valueAtU hold no result, so no point is marked for it. The brush
        // still has the method's colour, which makes the mark a filled disc with a black outline.
        if (!method.failed) {
            const QPointF result = frame.Map({method.u, method.valueAtU});
            painter.setPen(QPen(Qt::black, 1));
            painter.drawEllipse(result, 6, 6);
        }
        painter.setBrush(Qt::NoBrush);
    }
    painter.setClipping(false);

    // the legend: an entry's second line, indented, says more
    double y = frame.area.top();
    const double x = frame.area.right() + 20;
    // Both lambdas move the shared y down, so the order of the calls is the layout of the legend.
    auto entry = [&](const QPen& pen, const QString& text) {
        painter.setPen(pen);
        painter.drawLine(QPointF(x, y + 9), QPointF(x + 28, y + 9));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(x + 36, y, size.width() - x - 40, 18), Qt::AlignLeft, text);
        y += 24;
    };
    // Must follow an entry, whose black pen it uses. It starts 6 pixels higher, so the pair takes
    // 24 + 18 = 42 pixels. With four methods and both marks off the plot, the legend is 24 + 4 *
    // 42 + 2 * 42 = 276 pixels high; the closing note then ends at 368, within the smallest height
    // of 400.
    auto secondLine = [&](const QString& text) {
        painter.drawText(QRectF(x + 36, y - 6, size.width() - x - 40, 18), Qt::AlignLeft,
                         "   " + text);
        y += 18;
    };
    entry(QPen(Qt::black, 2), "J(u)");
    for (const PlotMethod& method : data.methods) {
        const QString result =
            method.failed ? "сбой вычислений" : QString("u = %1").arg(number(method.u));
        entry(QPen(ColourOf(method), 2), QString::fromStdString(method.header));
        secondLine(result + ", шагов: " + QString::number(method.steps));
    }
    for (const Mark& mark : marks) {
        entry(QPen(mark.colour, 1.5, mark.style), mark.label);
        if (!frame.HoldsX(mark.x))
            secondLine("вне графика");
    }
    painter.setPen(Qt::black);
    painter.drawText(QRectF(x, y + 6, size.width() - x - 4, 36), Qt::AlignLeft | Qt::TextWordWrap,
                     "○ — точка, которую вернул метод");
}

// Qt's own warnings (a missing runtime directory, a font lookup) say nothing to the user of a
// command-line tool; what matters comes back as the entry point's error.
void DropQtMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

} // namespace korvane

// C linkage keeps the exported symbol equal to kDrawPlotEntryName; a mangled C++ name would not
// match it. Every failure returns before `file` is assigned, so the caller's bytes change only on
// success.
extern "C" __attribute__((visibility("default"))) bool
korvane_draw_plot(const korvane::PlotData& data, korvane::PlotKind kind, korvane::PlotSize size,
                  std::string& file, std::string& error) {
    using namespace korvane;
    // A symbol looked up by name carries no type, so the signature is checked against the header's
    // here, at compile time.
    static_assert(std::is_same_v<decltype(&korvane_draw_plot), DrawPlotEntry>);
    // Installed before the application is created, so that messages from its start are dropped
    // too.
    qInstallMessageHandler(DropQtMessage);
    // drawn off screen: the companion needs no display
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps references to argc and argv, so they are declared before the application and
    // destroyed after it.
    int argc = 1;
    char name[] = "korvane-table";
    char* argv[] = {name, nullptr};
    const QGuiApplication application(argc, argv);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const QSizeF pictureSize(size.width, size.height);
    if (kind == PlotKind::Svg) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(QSize(size.width, size.height));
        svg.setViewBox(QRect(0, 0, size.width, size.height));
        // so that a pixel of the picture is a pixel of a browser
        svg.setResolution(96);
        svg.setTitle("Одномерная минимизация");
        svg.setDescription("J(u) и шаги четырёх методов");
        QPainter painter;
        if (!painter.begin(&svg)) {
            error = "cannot draw the SVG picture";
            return false;
        }
        Paint(painter, data, pictureSize);
        // The generator writes its document to the buffer when painting ends, so this must come
        // before the bytes are read.
        painter.end();
    } else {
        // The format has no transparency and the new pixels are undefined until Paint fills the
        // whole picture with white.
        QImage image(size.width, size.height, QImage::Format_RGB32);
        if (image.isNull()) {
            error = "not enough memory for a picture of " + std::to_string(size.width) + "x" +
                    std::to_string(size.height);
            return false;
        }
        QPainter painter(&image);
        Paint(painter, data, pictureSize);
        painter.end();
        if (!image.save(&buffer, "PNG")) {
            error = "cannot encode the PNG picture";
            return false;
        }
    }
    // The length is passed explicitly because a PNG contains zero bytes.
    file.assign(buffer.data().constData(), static_cast<std::size_t>(buffer.data().size()));
    return true;
}
