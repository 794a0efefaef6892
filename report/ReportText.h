// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/ReportContent.h"
#include "run/CompareEps.h"
#include "run/USearchRun.h"
#include "view/StudyModel.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

// The texts of a lab report (report/ReportContent.h), made from a run and its view.

// HTML for a name ending in .html or .htm, PDF for .pdf, in any case; nothing for any other name.
std::optional<ReportFormat> ReportFormatOfName(const std::string& path);

// The run of the texts a and b, with the function as typed (none for J's own run), computing
// the methods given.
ReportRun ReportRunOf(const RunResult& run, const std::optional<std::string>& function,
                      const std::string& textA, const std::string& textB, char separator,
                      MethodSet methods);

// Longer steps tables are shortened to their first and last rows, so that a report stays
// printable: a table of 80 rows fills two pages.
inline constexpr std::size_t kMostReportRows = 80;
inline constexpr std::size_t kFirstReportRows = 40;
inline constexpr std::size_t kLastReportRows = 20;

// A method's rows of the comparison across Eps, and the rows of the Eps whose runs ended early:
// every one of a list of a few hundred Eps, else the first and the last few hundred, so that a
// report over thousands stays a few megabytes; the CSV of korvane-table keeps them all.
inline constexpr std::size_t kCompareRowsAtEnds = 300;

// "… 9942 строки пропущены …"
std::string LeftOutRowsText(std::size_t count);

// The report's texts of a run's view, and of the methods compared across Eps where given:
// numbers at the 6 significant digits of "Шаги", with the model's separator.
ReportContent MakeReport(const StudyModel& model, const ReportRun& run,
                         const ReportStudent& student, const EpsComparison* comparison = nullptr);

} // namespace korvane
