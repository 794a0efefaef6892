// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/ReportContent.h"
#include "view/StudyModel.h"

#include <QByteArray>
#include <QString>

namespace korvane {

// The report set for print: one XHTML file with the plots inline as SVG, or a PDF on A4 by Qt's
// own QTextDocument and QPdfWriter, the steps tables on landscape pages. The plots are drawn by
// plot/ from the model, with the function's values from the caller, so that this code holds
// none of the program's arithmetic. A QApplication must exist.

// The size the plots are laid out at, before they are scaled to the page's width; the
// comparison's, whose legend names the theory's formulas, wider in the same proportion.
inline constexpr int kReportPlotWidth = 800;
inline constexpr int kReportPlotHeight = 500;
inline constexpr int kReportComparisonWidth = 960;
inline constexpr int kReportComparisonHeight = 600;

// The report as bytes of the format; where it cannot be made, an empty array with what went
// wrong in error.
QByteArray ReportBytes(const ReportContent& content, const StudyModel& model,
                       const FunctionValues& values, ReportFormat format, QString& error);

// Writes the report to path in the format, whole or not at all: where anything fails, a file
// that was there stays as it was. Returns an empty text, or what went wrong with the system's
// reason.
QString SaveReport(const QString& path, ReportFormat format, const ReportContent& content,
                   const StudyModel& model, const FunctionValues& values);

} // namespace korvane
