// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "view/StudyModel.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <qcustomplot.h>

#include <cstddef>
#include <limits>
#include <string>

// The parts that the pictures of plot/ share; not for use outside it.

namespace korvane {

inline const QColor kCurveColour(60, 60, 60);
inline const QColor kMarkColour(110, 110, 110);

QFont PlotFont(int pixelSize, bool bold = false);

// A disc per point of a line while they can be told apart; the line alone for thousands.
inline constexpr std::size_t kMostDiscs = 300;

inline QString Utf8(const std::string& text) {
    return QString::fromStdString(text);
}

// Empties the plot for a new picture of the model: no items, graphs, insets or labels; plain
// axes with readable ticks.
void ResetPlot(QCustomPlot& plot, const StudyModel& model);

struct Span {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    void Take(double x);
    bool Empty() const { return !(low <= high); }
    // room on each side, a share of the width, and at least two units of the last place
    QCPRange Padded(double share = 0.05) const;
};

// The vertical lines at J's minimiser 1 and at √(1/5), their names placed as labels; a student's
// function has neither.
void MarkExactAndBound(QCustomPlot& plot, const StudyModel& model);

QCPGraph* PointGraph(QCustomPlot& plot, QCPAxisRect* rect, const QColor& colour,
                     QCPScatterStyle::ScatterShape shape, double size, const QBrush& fill);

} // namespace korvane
