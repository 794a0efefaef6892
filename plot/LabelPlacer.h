// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

#include <qcustomplot.h>

namespace korvane {

// Where a label belongs: beside a point of an axis rect, at the top of the rect at an
// abscissa (the name of a vertical line), in the rect's top left corner (a note), or over a
// span of abscissas (the name of a shaded part).
struct LabelAnchor {
    enum Kind { Point, Top, Corner, Span };
    Kind kind = Point;
    QCPAxisRect* rect = nullptr;
    double x = 0;
    double y = 0;  // with Point
    double to = 0; // the span's other end, with Span
};

// Places the labels of a plot each time it is laid out, greedily in the order of their ranks:
// each takes the first place near its anchor, inside its rect, that meets no label placed
// before it, no marked point and no rect kept clear, and covers as little of the curves as it
// can; a label that stands off its point gets a line to it. A label with no such place is not
// shown. One placer per plot; it lives as long as the plot.
class LabelPlacer : public QObject {
public:
    static LabelPlacer& Of(QCustomPlot& plot);

    // Forgets everything, before the plot's items are cleared.
    void Clear();
    QCPItemText* Add(const QString& text, const QColor& colour, const LabelAnchor& anchor,
                     int rank);
    // a point drawn size pixels wide at (x, y) of the rect, which labels keep off
    void MarkPoint(QCPAxisRect* rect, double x, double y, double size);
    // a rect that the labels of other rects keep off, such as an inset
    void KeepClear(QCPAxisRect* rect);
    // a curve that labels would rather not cover
    void Avoid(QCPGraph* graph);

    void Place();

private:
    explicit LabelPlacer(QCustomPlot& plot);

    // the plot owns its items; a label's items may go with the plot's before the placer hears
    struct Label {
        QPointer<QCPItemText> item;
        QPointer<QCPItemLine> leader;
        LabelAnchor anchor;
        int rank;
    };
    struct Mark {
        QPointer<QCPAxisRect> rect;
        double x;
        double y;
        double size;
    };

    QCustomPlot& plot_;
    std::vector<Label> labels_;
    std::vector<Mark> marks_;
    std::vector<QPointer<QCPAxisRect>> clear_;
    std::vector<QPointer<QCPGraph>> curves_;
};

} // namespace korvane
