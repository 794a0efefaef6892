// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "view/StudyModel.h"

#include <QColor>
#include <QString>

#include <cstddef>
#include <optional>

class QCustomPlot;
class QIODevice;

namespace korvane {

// The pictures of a run, drawn on QCustomPlot: the function (J or a student's f) with the
// methods' iterates, one method at one of its steps, and the convergence of all that ran. A model
// of a run that never reached the methods draws empty axes. The same code draws into the study
// window's plots and, off screen, into PNG or SVG files (a QApplication must exist).

QColor MethodColour(const StudyMethod& method);

// The function's values come from the caller (FunctionValues), so that the plots hold none of the
// program's arithmetic and can be drawn where the core is not linked.

// The function over the segment, or over the range the iterates cover where they leave it, with
// every method's iterates in its colour and its returned point circled.
void DrawIterates(QCustomPlot& plot, const StudyModel& model, const FunctionValues& values);

// What the view of a step shows: the step itself (what the method holds, every point the step
// uses, the value axis scaled on the values there), the whole range (the segment as typed, the
// part the check cut off and every point of the method), or the ranges the axes have, so that
// zoom and pan survive a step.
enum class StepView { Follow, Whole, Keep };

// The method at the step (a row of its steps table): the kept segment shaded and what the step
// dropped hatched, the points it used with their values and the construction it made (the
// parabola and its vertex, Newton's model and the new iterate, the trial points), the earlier
// iterates faded, the segment as typed and the part the check cut off, and for J u = 1 and
// √(1/5) marked. Where the values the step compared lie too close to be told apart, a magnified
// view of them stands in a corner. Labels never overlap nor leave the plot.
void DrawMethodAtStep(QCustomPlot& plot, const StudyModel& model, const FunctionValues& values,
                      int methodIndex, std::size_t step, StepView view);

// The wheel zooms u alone inside the axes, the values alone with Ctrl, and either axis alone
// over it; the magnified views do not move.
void ZoomAxesApart(QCustomPlot& plot);

// |u_k - 1| (|u_k - u*| for a student's function) against the evaluations so far for the
// methods that ran, and beside each error, dashed, the length L_k of what the method holds, on a
// logarithmic axis; the rates in the legend (the model's texts where it has them) and notes
// where u leaves the segment or a method ends by a guard; where u* is unknown, a note says so
// instead.
void DrawConvergence(QCustomPlot& plot, const StudyModel& model);

// The whole convergence in view again. Its evaluations axis never shows negative counts.
void FitConvergence(QCustomPlot& plot);

// The legend text of a method's rate: "сжатие отрезка за вычисление: 0,714 (теория: 1/√2 ≈
// 0,707)".
QString RateText(const StudyMethod& method);

enum class PictureFormat { Svg, Png };

// Writes what the plot shows to the device as a picture of width x height pixels (0: the
// widget's size), laid out for the size divided by scale and magnified by it, so that a large
// picture looks like a smaller one and not like its corner. An SVG is declared at 96 pixels per
// inch. Returns an empty text, or what went wrong.
QString WritePicture(QCustomPlot& plot, PictureFormat format, QIODevice& device, int width,
                     int height, double scale);

// Writes what the plot shows to path, SVG for a name ending in .svg, PNG for .png, at the size
// given (0: the widget's), whole or not at all: where anything fails, a file that was there stays
// as it was. Returns an empty text, or what went wrong with the system's reason.
QString SavePlot(QCustomPlot& plot, const QString& path, int width, int height);

} // namespace korvane
