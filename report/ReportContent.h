// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "view/CompareModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

// A lab report of one run, to hand in: who made it, the variant, the results, each method's steps
// in the columns of the study window's "Шаги", and the plots. Plain data: report/ReportText makes
// its texts from a run and its view, and report/ReportDocument sets them as XHTML or PDF where the
// program's arithmetic is not linked (the plot module).

enum class ReportFormat { Html, Pdf };

// Who hands the report in; a blank text is left out of it.
struct ReportStudent {
    std::string name;
    std::string group;
    std::string variant; // the variant's number, as given
};

// What a report takes from a run beyond its view: the variant as it ran and each method's
// numbers. The window keeps it beside the model it shows.
struct ReportResult {
    int column = 0;
    std::optional<double> u;
    std::optional<double> valueAtU;
    std::optional<std::int32_t> steps;
    // the evaluations of the function, its first and its second derivative
    std::int64_t evaluations[3] = {0, 0, 0};
};

struct ReportRun {
    std::string function;   // "J(u) = …", or "f(u) = " and the formula as read
    std::string derivative; // "J′(u) = …" where the grammar writes it, or empty
    std::string second;     // "J″(u) = …", or empty
    std::string typed;      // the segment as typed: "[0; 3]"
    std::string eps;        // as the report's lines write it: "0,01"
    std::string delta;
    std::vector<std::string> reportLines;
    std::string message;
    std::vector<ReportResult> results; // of the methods that ran
    // the columns of the methods the run computes, in their order
    std::vector<int> methods;
};

// A table as the report sets it: its headers and rows of cells. A gap row stands for rows left
// out, its one text across the table.
struct ReportRow {
    std::vector<std::string> cells;
    bool gap = false;
};

struct ReportTable {
    std::vector<std::string> headers;
    std::vector<ReportRow> rows;
    // per column, whether it holds numbers (set to the right)
    std::vector<bool> numeric;
};

struct ReportMethod {
    int column = 0;
    std::string heading;
    ReportTable steps;
    // what the table leaves out, where it is shortened, or why there is none
    std::string note;
    std::string closingLine;
};

// The methods compared across Eps: a row per method and Eps, and the plot of their evaluations
// against lg Eps.
struct ReportComparison {
    ReportTable table;
    // what the table leaves out, where it is shortened
    std::string note;
    CompareModel plot;
    std::string caption;
};

// A labelled line: "Студент: Иванов И. И.".
struct ReportLine {
    std::string label;
    std::string text;
};

struct ReportContent {
    char separator = ',';
    std::string title;
    std::vector<ReportLine> people;
    std::vector<ReportLine> variant;
    std::vector<std::string> reportLines;
    std::string message;
    ReportTable results;
    // the rate each method showed, beside its theory
    ReportTable rates;
    std::string iteratesCaption;
    std::string convergenceCaption;
    // the convergence is not drawn where u* is unknown: why, or empty
    std::string convergenceNote;
    std::vector<ReportMethod> methods;
    std::optional<ReportComparison> comparison;
    // the line at the foot of every page: who, and the page
    std::string footer;
};

} // namespace korvane
