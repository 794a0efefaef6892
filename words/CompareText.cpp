// SPDX-License-Identifier: GPL-3.0-or-later
#include "words/CompareText.h"

#include "platform/NumberText.h"
#include "words/TeachingText.h"

namespace korvane {

// The eleven names, kCompareCsvFields in number, stand in the order in which CompareCsvRows writes
// its fields.
std::string CompareCsvHeader() {
    return "method,Eps,steps,J evaluations,J' evaluations,J'' evaluations,u,J(u),error,end,message";
}

platform::StringList CompareCsvRows(const EpsComparison& comparison) {
    platform::StringList rows;
    for (const EpsRun& run : comparison.runs) {
        const RunResult& result = run.result;
        const std::string eps = CsvField(run.epsText);
        const std::string message = result.message.value_or("");
        if (!result.searched) {
            // The run's message takes precedence. Without one, the second report line gives the
            // outcome, and a shorter report gives an empty field.
            const std::string outcome = result.message             ? message
                                        : result.report.size() > 1 ? result.report[1]
                                                                   : "";
            platform::StringList fields{"", eps};
            // Two fields are padded with empty ones to ten, so the outcome lands in the eleventh,
            // under "message".
            fields.resize(kCompareCsvFields - 1);
            fields.push_back(CsvField(outcome));
            rows.push_back(Joined(fields));
            continue;
        }
        for (const ColumnResult& column : result.columns) {
            // The trace is read without a test, so each column of a searched run must carry one.
            const Evaluations& evaluations = column.trace->evaluations;
            const std::optional<double> error = run.Error(column);
            // Missing optional values become empty fields, which keeps the later ones under their
            // names. The message goes to the failed method's row alone.
            rows.push_back(Joined(
                {CsvField(column.method->header), eps,
                 column.steps ? platform::IntToText(*column.steps) : "",
                 std::to_string(evaluations.j), std::to_string(evaluations.dj),
                 std::to_string(evaluations.d2j), column.u ? ExactText(*column.u) : "",
                 column.valueAtU ? ExactText(*column.valueAtU) : "", error ? ExactText(*error) : "",
                 CsvField(EndText(column)), column.failedAt ? CsvField(message) : ""}));
        }
    }
    return rows;
}

} // namespace korvane
